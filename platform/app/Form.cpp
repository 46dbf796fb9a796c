#include "platform/app/Form.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/app/App.h"
#include "platform/image/Font.h"
#include "platform/image/ImageBitmap.h"

namespace platform {

namespace {

// The face font of forms: 8-point "MS Sans Serif", through the substitution table. Made
// once; null where no font is installed (labels then paint nothing).
const Font* FaceFont() {
  static const std::unique_ptr<Font> font = Font::Create("MS Sans Serif", 8, false, false);
  return font.get();
}

// A transparent label: black text from the label's left edge, centred vertically in
// its rectangle and clipped to it, over what is already painted there. The text is
// 8-bit (Windows-1252).
void PaintLabel(SDL_Surface* surface, const FormPart& part) {
  const Font* font = FaceFont();
  if (!font || part.text.empty() || part.width < 1 || part.height < 1) return;
  SDL_Surface* area = SDL_CreateRGBSurfaceWithFormat(0, part.width, part.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!area) return;
  SDL_Rect place{part.left, part.top, part.width, part.height};
  SDL_SetSurfaceBlendMode(area, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(surface, &place, area, nullptr);
  // ARGB8888 words hold blue, green, red and alpha bytes in memory, as the canvas does.
  ImageBitmap canvas;
  if (canvas.SetSize(part.width, part.height)) {
    for (int y = 0; y < part.height; ++y)
      std::copy_n(static_cast<const uint32_t*>(area->pixels) + static_cast<size_t>(y) * (area->pitch / 4),
                  part.width, canvas.Scanline(y));
    int x = 0;
    const int y = (part.height - font->TextHeight()) / 2;
    for (char c : part.text) {
      const auto ch = static_cast<uint8_t>(c);
      font->DrawChar(canvas, x, y, ch, 0x000000);
      x += font->TextWidth(ch);
      if (x >= part.width) break;
    }
    for (int y2 = 0; y2 < part.height; ++y2)
      std::copy_n(canvas.Scanline(y2), part.width,
                  static_cast<uint32_t*>(area->pixels) + static_cast<size_t>(y2) * (area->pitch / 4));
    SDL_BlitSurface(area, nullptr, surface, &place);
  }
  SDL_FreeSurface(area);
}

}  // namespace

Form::Form(std::string name, bool opengl) : name_(std::move(name)), opengl_(opengl) {
  App().forms_.push_back(this);
}

Form::~Form() {
  auto& forms = App().forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (window_) SDL_DestroyWindow(window_);
}

SDL_Window* Form::Window() {
  if (window_ || !App().Initialized()) return window_;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (opengl_) flags |= SDL_WINDOW_OPENGL;
  if (borderless_) flags |= SDL_WINDOW_BORDERLESS;
  window_ = SDL_CreateWindow(caption_.c_str(), left_, top_, std::max(width_, 1), std::max(height_, 1), flags);
  if (window_ && alpha_ < 255) SDL_SetWindowOpacity(window_, static_cast<float>(alpha_) / 255.0f);
  return window_;
}

void Form::ApplyGeometry() {
  if (!window_) return;
  SDL_SetWindowPosition(window_, left_, top_);
  SDL_SetWindowSize(window_, std::max(width_, 1), std::max(height_, 1));
}

void Form::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  ApplyGeometry();
}

void Form::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

void Form::SetBorderless(bool borderless) {
  borderless_ = borderless;
  if (window_) SDL_SetWindowBordered(window_, borderless ? SDL_FALSE : SDL_TRUE);
}

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
}

void Form::SetCursor(CursorKind cursor) { cursor_ = cursor; }

void Form::SetAlpha(int alpha) {
  alpha_ = std::clamp(alpha, 0, 255);
  if (window_) SDL_SetWindowOpacity(window_, static_cast<float>(alpha_) / 255.0f);
}

void Form::SetTransparentKey(bool on, uint32_t rgb) {
  // Recorded for the form's face; SDL offers no colour-keyed top-level windows outside
  // its shaped windows, so the key colour is painted like any other here.
  transparent_ = on;
  transparent_key_ = rgb;
}

void Form::SetParts(std::vector<FormPart> parts) {
  parts_ = std::move(parts);
  if (visible_) Repaint();
}

void Form::Show() {
  visible_ = true;
  // The window is made with the bounds, and later bounds reach it as they are set; the
  // owner may also have placed the window itself (the game window is placed by the
  // window unit), so the recorded bounds are not applied again here.
  if (SDL_Window* w = Window()) {
    SDL_ShowWindow(w);
    Repaint();
  }
}

void Form::Hide() {
  visible_ = false;
  if (window_) SDL_HideWindow(window_);
}

void Form::Repaint() {
  if (visible_ && window_) Paint(window_);
}

void Form::Paint(SDL_Window* window) {
  if (opengl_) return;  // the graphics device draws into OpenGL windows
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr,
               SDL_MapRGB(surface->format, color_ & 255, (color_ >> 8) & 255, (color_ >> 16) & 255));
  for (const FormPart& part : parts_) {
    if (part.visible && part.kind == FormPart::Label) PaintLabel(surface, part);
    if (!part.visible || part.kind != FormPart::Picture || !part.pixels || part.picture_width < 1 ||
        part.picture_height < 1)
      continue;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(part.pixels), part.picture_width, part.picture_height, 32,
        part.picture_width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!image) continue;
    SDL_Rect target{part.left, part.top, part.width, part.height};
    if (part.stretch) {
      SDL_BlitScaled(image, nullptr, surface, &target);
    } else {
      SDL_Rect source{0, 0, std::min(image->w, part.width), std::min(image->h, part.height)};
      SDL_BlitSurface(image, &source, surface, &target);
    }
    SDL_FreeSurface(image);
  }
  SDL_UpdateWindowSurface(window);
}

}  // namespace platform
