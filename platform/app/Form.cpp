#include "platform/app/Form.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/app/App.h"

namespace platform {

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
  if (SDL_Window* w = Window()) {
    ApplyGeometry();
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
