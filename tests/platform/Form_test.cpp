/*
 * Shows a white form with one visible and one hidden label, then counts dark pixels in the
 * window's surface to see where text landed. The form must be shown before counting, and the
 * regions around the visible label must count zero.
 */
#include "platform/app/Form.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/app/App.h"

namespace platform {
namespace {

// The dark pixels of the window's face inside the rectangle.
int DarkPixels(Form& form, int left, int top, int width, int height) {
  SDL_Surface* surface = SDL_GetWindowSurface(form.Window());
  // -1 cannot pass for a count: it fails both the "more than 20" and the "equals 0" checks.
  if (!surface) return -1;
  int dark = 0;
  SDL_LockSurface(surface);
  for (int y = top; y < top + height && y < surface->h; ++y)
    for (int x = left; x < left + width && x < surface->w; ++x) {
      // Zeroed first because the copy fills just BytesPerPixel bytes, which may be fewer than
      // four.
      Uint32 pixel = 0;
      std::memcpy(&pixel, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
                  surface->format->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(pixel, surface->format, &r, &g, &b);
      dark += r < 128 && g < 128 && b < 128;
    }
  SDL_UnlockSurface(surface);
  return dark;
}

TEST(Form, LabelsDrawTheirTextInsideTheirRectangle) {
  ASSERT_TRUE(App().Initialize());
  Form form("LabelForm");
  form.SetBorderless(true);
  form.SetColor(0xFFFFFF);
  form.SetClientSize(200, 60);
  FormPart label;
  label.kind = FormPart::Label;
  label.left = 10;
  label.top = 20;
  label.width = 120;
  label.height = 17;
  label.text = "Loading sprites";
  FormPart hidden = label;
  // Rows 40 to 56, inside the band from row 37 (20 + 17) that must stay white.
  hidden.top = 40;
  hidden.visible = false;
  form.SetParts({label, hidden});
  form.Show();
  if (!SDL_GetWindowSurface(form.Window())) GTEST_SKIP() << "no window surface under this video driver";
  EXPECT_GT(DarkPixels(form, 10, 20, 120, 17), 20);  // the text is there, in black
  EXPECT_EQ(DarkPixels(form, 0, 0, 200, 20), 0);     // and nothing outside its rectangle
  EXPECT_EQ(DarkPixels(form, 0, 37, 200, 23), 0);    // the hidden label draws nothing
  // The strip right of the label, from x = 10 + 120, over the full height.
  EXPECT_EQ(DarkPixels(form, 130, 0, 70, 60), 0);
}

}  // namespace
}  // namespace platform
