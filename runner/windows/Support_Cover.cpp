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

}  // namespace

bool PresentCoverPage(const RCoverPage& page) {
  pg::Device* device = GetDirect3DDevice();
  if (!device) return false;
  pg::Device::WindowPicture pictures[2];
  size_t count = 0;
  const platform::RDialogPicture& p = page.picture;
  if (p.width > 0 && p.height > 0 && p.pixels.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height)) {
    pictures[count++] = {p.pixels.data(), p.width, p.height,
                         pg::Rect{page.left, page.top, page.left + page.width, page.top + page.height}, page.smooth};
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
  platform::RDialogPicture laid =
      platform::RenderRichText(platform::ReadRichText(text), width, static_cast<uint32_t>(color));
  // Only the beginning shows; the rest would lie below the window.
  laid.height = std::min(laid.height, height);
  laid.pixels.resize(static_cast<size_t>(laid.width) * static_cast<size_t>(laid.height));
  page.color = color;
  page.left = page.top = 0;
  page.width = laid.width;
  page.height = laid.height;
  page.picture = std::move(laid);
}

}  // namespace qv
