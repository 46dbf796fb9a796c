#include "runner/windows/Support_Cover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/ui/RichText.h"
#include "platform/ui/RichTextLayout.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Window.h"

namespace qv {

namespace {

namespace pg = platform::gfx;

constexpr uint32_t kButtonFace = 0xFFC8C8C8u;
constexpr uint32_t kButtonMark = 0xFF000000u;
constexpr uint32_t kScrollTrack = 0xFFF0F0F0u;
constexpr uint32_t kScrollThumb = 0xFFA0A0A0u;
constexpr int32_t kScrollThumbLeast = 8;

// A grey square with a black cross.
const std::vector<uint32_t>& CloseButtonPicture() {
  static const std::vector<uint32_t> pixels = [] {
    constexpr int n = kCoverCloseButtonSize;
    std::vector<uint32_t> p(static_cast<size_t>(n * n), kButtonFace);
    for (int i = 6; i < n - 6; ++i) {  // two pixels wide
      for (int x : {i, i + 1, n - 1 - i, n - 2 - i}) p[static_cast<size_t>(i * n + x)] = kButtonMark;
    }
    return p;
  }();
  return pixels;
}

uint32_t ToRgb(int32_t bgr) {
  const auto c = static_cast<uint32_t>(bgr);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}


// The thumb of the bar beside a scrolled text, in rows from the top of the track: its
// length is to the track's as the page's height is to the text's (at least a few rows),
// and it moves along the rest of the track as the text scrolls from its beginning to
// its end.
struct RThumb {
  int32_t top = 0, height = 0;
  int32_t travel = 0;  // the rows of the track it moves along
  int32_t range = 0;   // the rows the text scrolls along
};

RThumb ThumbOf(const RCoverPage& page) {
  const int32_t h = std::max(page.height, 1);
  const int64_t total = std::max(page.picture.height, 1);
  RThumb t;
  t.height = static_cast<int32_t>(std::clamp<int64_t>(int64_t{h} * h / total, kScrollThumbLeast, h));
  t.travel = h - t.height;
  t.range = std::max(page.picture.height - page.height, 0);
  const int32_t scroll = std::clamp(page.scroll, 0, t.range);
  t.top = t.range > 0 ? static_cast<int32_t>(int64_t{scroll} * t.travel / t.range) : 0;
  return t;
}

// Scrolls to the row, within the text; false when it did not move.
bool ScrollCoverPageTo(RCoverPage& page, int64_t row) {
  const auto scroll = static_cast<int32_t>(std::clamp<int64_t>(row, 0, std::max(page.picture.height - page.height, 0)));
  if (scroll == page.scroll) return false;
  page.scroll = scroll;
  return true;
}

// A press at (x, y) on the bar: on the thumb it takes hold of it, above or below it the
// text moves by a page; false when the text did not move.
bool PressCoverScrollBar(RCoverPage& page, int32_t x, int32_t y) {
  if (!OnCoverScrollBar(page, x, y)) return false;
  const RThumb thumb = ThumbOf(page);
  const int32_t row = y - page.top;
  if (row < thumb.top) return ScrollCoverPageTo(page, int64_t{page.scroll} - page.height);
  if (row >= thumb.top + thumb.height) return ScrollCoverPageTo(page, int64_t{page.scroll} + page.height);
  page.grip = row - thumb.top;
  return false;
}

// The bar beside a scrolled text: the thumb shows which part of the text is seen.
std::vector<uint32_t> ScrollBarPicture(const RCoverPage& page) {
  const int32_t h = std::max(page.height, 1);
  std::vector<uint32_t> p(static_cast<size_t>(kCoverScrollBarWidth) * static_cast<size_t>(h), kScrollTrack);
  const RThumb thumb = ThumbOf(page);
  const int32_t thumb_top = thumb.top, thumb_h = thumb.height;
  for (int32_t y = thumb_top; y < thumb_top + thumb_h; ++y)
    for (int32_t x = 2; x < kCoverScrollBarWidth - 2; ++x)
      p[static_cast<size_t>(y) * kCoverScrollBarWidth + static_cast<size_t>(x)] = kScrollThumb;
  return p;
}

}  // namespace

bool PresentCoverPage(const RCoverPage& page) {
  pg::Device* device = GetDirect3DDevice();
  if (!device) return false;
  pg::Device::WindowPicture pictures[3];
  size_t count = 0;
  const platform::RDialogPicture& p = page.picture;
  if (p.width > 0 && p.height > 0 && p.pixels.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height)) {
    if (page.scrolled) {
      // The rows in view, at their size.
      const int32_t first = std::clamp(page.scroll, 0, p.height - 1);
      const int32_t rows = std::min(page.height, p.height - first);
      pictures[count++] = {p.pixels.data() + static_cast<size_t>(first) * static_cast<size_t>(p.width), p.width, rows,
                           pg::Rect{page.left, page.top, page.left + p.width, page.top + rows}};
    } else {
      pictures[count++] = {p.pixels.data(), p.width, p.height,
                           pg::Rect{page.left, page.top, page.left + page.width, page.top + page.height}, page.smooth};
    }
  }
  std::vector<uint32_t> bar;
  if (page.scrolled) {
    bar = ScrollBarPicture(page);
    const int32_t right = page.left + page.width;
    pictures[count++] = {bar.data(), kCoverScrollBarWidth, std::max(page.height, 1),
                         pg::Rect{right - kCoverScrollBarWidth, page.top, right, page.top + std::max(page.height, 1)}};
  }
  if (page.close_button) {
    const int32_t w = GetWindowWidth();
    pictures[count++] = {CloseButtonPicture().data(), kCoverCloseButtonSize, kCoverCloseButtonSize,
                         pg::Rect{w - kCoverCloseButtonSize, 0, w, kCoverCloseButtonSize}};
  }
  return device->PresentPictures(pictures, count, ToRgb(page.color));
}

bool OnCoverCloseButton(const RCoverPage& page, int32_t x, int32_t y) {
  const int32_t w = GetWindowWidth();
  return page.close_button && x >= w - kCoverCloseButtonSize && x < w && y >= 0 && y < kCoverCloseButtonSize;
}

void SetCoverText(RCoverPage& page, const std::string& text, int32_t width, int32_t height, int32_t color) {
  page.text = text;
  page.area_width = width;
  page.area_height = height;
  width = std::max(width, 1);
  height = std::max(height, 1);
  const platform::RRichDocument document = platform::ReadRichText(text);
  platform::RDialogPicture laid = platform::RenderRichText(document, width, static_cast<uint32_t>(color));
  page.scrolled = laid.height > height && width > kCoverScrollBarWidth;
  if (page.scrolled)  // laid out again beside the scroll bar
    laid = platform::RenderRichText(document, width - kCoverScrollBarWidth, static_cast<uint32_t>(color));
  page.color = color;
  page.left = page.top = 0;
  page.width = width;
  page.height = page.scrolled ? height : laid.height;
  page.scroll = 0;
  page.picture = std::move(laid);
}

bool FitCoverText(RCoverPage& page, int32_t width, int32_t height) {
  if (page.text.empty() || (width == page.area_width && height == page.area_height)) return false;
  // Where the view starts, as a share of the text's height.
  const double start = page.scrolled && page.picture.height > 0
                           ? static_cast<double>(page.scroll) / page.picture.height
                           : 0.0;
  const std::string text = std::move(page.text);
  SetCoverText(page, text, width, height, page.color);
  page.grip = -1;
  if (page.scrolled) ScrollCoverPageTo(page, std::llround(start * page.picture.height));
  return true;
}

bool ScrollCoverPage(RCoverPage& page, int32_t notches) {
  if (!page.scrolled) return false;
  return ScrollCoverPageTo(page, int64_t{page.scroll} - int64_t{notches} * kCoverWheelStep);
}

bool OnCoverScrollBar(const RCoverPage& page, int32_t x, int32_t y) {
  const int32_t right = page.left + page.width;
  return page.scrolled && x >= right - kCoverScrollBarWidth && x < right && y >= page.top &&
         y < page.top + page.height;
}

bool DragCoverScrollBar(RCoverPage& page, int32_t y) {
  if (page.grip < 0 || !page.scrolled) return false;
  const RThumb thumb = ThumbOf(page);
  if (thumb.travel <= 0) return false;
  const int64_t top = std::clamp<int64_t>(int64_t{y} - page.top - page.grip, 0, thumb.travel);
  // The row of the text whose thumb lies nearest the mouse's.
  return ScrollCoverPageTo(page, (top * thumb.range + thumb.travel / 2) / thumb.travel);
}

bool HandleCoverMouse(RCoverPage& page, int32_t button, bool down, int32_t x, int32_t y) {
  constexpr int32_t kLeftButton = 1;
  if (!down) {
    if (button == kLeftButton) page.grip = -1;  // the thumb let go
    return page.scrolled;
  }
  if (!OnCoverScrollBar(page, x, y)) return false;
  if (button == kLeftButton && PressCoverScrollBar(page, x, y)) PresentCoverPage(page);
  return true;
}

void MoveCoverMouse(RCoverPage& page, int32_t y) {
  if (DragCoverScrollBar(page, y)) PresentCoverPage(page);
}

}  // namespace qv
