#include "runner/windows/Support_Cover.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/ui/RichText.h"
#include "platform/ui/RichTextLayout.h"
#include "runner/render/Graphics_D3D.h"
#include "runner/render/Graphics_Window.h"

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


// The bar beside a scrolled text: the thumb shows which part of the text is seen.
std::vector<uint32_t> ScrollBarPicture(const RCoverPage& page) {
  const int32_t h = std::max(page.height, 1);
  const int64_t total = std::max(page.picture.height, 1);
  std::vector<uint32_t> p(static_cast<size_t>(kCoverScrollBarWidth) * static_cast<size_t>(h), kScrollTrack);
  const auto thumb_h = static_cast<int32_t>(std::clamp<int64_t>(int64_t{h} * h / total, kScrollThumbLeast, h));
  const auto thumb_top = static_cast<int32_t>(std::min<int64_t>(int64_t{page.scroll} * h / total, h - thumb_h));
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

bool ScrollCoverPage(RCoverPage& page, int32_t notches) {
  if (!page.scrolled) return false;
  const int64_t wanted = int64_t{page.scroll} - int64_t{notches} * kCoverWheelStep;
  const auto scroll = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::max(page.picture.height - page.height, 0)));
  if (scroll == page.scroll) return false;
  page.scroll = scroll;
  return true;
}

}  // namespace qv
