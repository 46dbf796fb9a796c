// A form: a top-level window with the properties the runner's forms set (place, client
// size, border, colour, caption, cursor, opacity, a transparent key colour). The SDL
// window is made when it is first needed, so forms that are never shown cost nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform {

enum class CursorKind { Default, None, Hourglass };

// A piece of a form's face, drawn in list order: a picture in a rectangle (drawn at its
// own size or stretched), or a text label (black 8-point face-font text, 8-bit
// Windows-1252, from the left edge and centred vertically, clipped to the rectangle and
// drawn over what lies below). Pictures are rows of
// 0xAARRGGBB words, top row first, owned by the caller.
struct FormPart {
  enum Kind { Picture, Label } kind = Picture;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  bool stretch = false;
  const uint32_t* pixels = nullptr;  // may be null: nothing drawn
  int picture_width = 0, picture_height = 0;
  std::string text;
};

class Form {
 public:
  // opengl: the window can carry an OpenGL context (the game window).
  explicit Form(std::string name, bool opengl = false);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  void SetBounds(int left, int top, int width, int height);
  void SetClientSize(int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBorderless(bool borderless);
  bool Borderless() const { return borderless_; }
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetColor(uint32_t rgb) { color_ = rgb; }  // 0x00BBGGRR
  uint32_t Color() const { return color_; }
  void SetCursor(CursorKind cursor);
  CursorKind Cursor() const { return cursor_; }
  // Opacity 0..255; 255 turns blending off.
  void SetAlpha(int alpha);
  int Alpha() const { return alpha_; }
  bool AlphaBlended() const { return alpha_ < 255; }
  // Pixels of this colour (0x00BBGGRR) show what lies behind the window.
  void SetTransparentKey(bool on, uint32_t rgb = 0);
  bool Transparent() const { return transparent_; }
  uint32_t TransparentKey() const { return transparent_key_; }

  void Show();
  void Hide();
  bool Visible() const { return visible_; }

  // The face of the form over its colour; repainted at once when visible.
  void SetParts(std::vector<FormPart> parts);
  const std::vector<FormPart>& Parts() const { return parts_; }

  // The SDL window, made on first use (hidden until Show).
  SDL_Window* Window();
  bool HasWindow() const { return window_ != nullptr; }
  // The system's own handle of the window (the X11 window id, or SDL's window id on
  // other video drivers); 0 without a window.
  uint64_t NativeHandle() const;
  // Redraws the form's client area (Paint) now.
  void Repaint();

 protected:
  // Draws the client area; the default fills it with the form's colour. Called with the
  // form's window; forms with pictures override it.
  virtual void Paint(SDL_Window* window);
  // Window events for this form (close button, focus, size).
  virtual void HandleEvent(const SDL_Event& event) {}

 private:
  friend class Application;
  void ApplyGeometry();
  std::string name_;
  bool opengl_;
  SDL_Window* window_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool borderless_ = false;
  std::string caption_;
  uint32_t color_ = 0;
  CursorKind cursor_ = CursorKind::Default;
  int alpha_ = 255;
  bool transparent_ = false;
  uint32_t transparent_key_ = 0;
  bool visible_ = false;
  std::vector<FormPart> parts_;
};

}  // namespace platform

