/*
 * Keeps an image and the texture made from it in step. The loaders and fills that replace the
 * picture first clear the old one, then set the pixels, apply any effects and make the texture
 * last, so that it shows the finished image. Loading from the game data stops before the texture,
 * which MakeTexture has to add later. Drawing goes through the table that ImageTextures gives,
 * using the stored texture number.
 */
#include "runner/model/Background_Class.h"

#include <numbers>

#include "platform/image/ImageBitmap.h"

#include "runner/support/BM32_Color.h"
#include "runner/support/BM32_Effect.h"
#include "runner/support/BM32_Misc.h"
#include "runner/model/Image_Texture.h"
#include "runner/model/Sprite_Class.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {
constexpr int32_t BACKGROUND_VERSION = 710;
constexpr double DEGREES = std::numbers::pi / 180.0;
}  // namespace

void CBackground::Clear() {
  image_.FreePixels();
  FreeTexture();
}

void CBackground::Assign(const CBackground& other) {
  // Copying onto itself must skip this step, since Clear would free the very pixels to be copied.
  // The texture is made anew in either case.
  if (&other != this) {
    Clear();
    image_.Assign(&other.image_);
  }
  MakeTexture();
}

void CBackground::MakeTexture() {
  // The old texture is released first, so calling this again does not leave one behind.
  FreeTexture();
  texture_ = ImageTextures().from_bitmap(&image_);
}

void CBackground::FreeTexture() {
  // A negative number means there is no texture. Resetting it to -1 makes a second call harmless
  // and lets the destructor run without touching the texture table when none was made.
  if (texture_ >= 0) ImageTextures().free(texture_);
  texture_ = -1;
}

std::unique_ptr<platform::ImageBitmap> CBackground::MakeImageBitmap() const { return image_.MakeBitmap(); }

bool CBackground::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != BACKGROUND_VERSION) return false;
  image_.LoadFromStream(stream);  // its own result does not decide
  return true;
}

bool CBackground::LoadFromSavedFile(const std::string& file_name) {
  std::unique_ptr<CStream> body;
  try {
    // The file is read before Clear, so a failure up to this point leaves the present image and
    // texture in place.
    body = ReadSavedResourceFile(file_name);
  } catch (const std::exception&) {
    return false;  // a block cut short or not inflating: the background is untouched
  }
  if (!body) return false;
  Clear();
  try {
    if (body->ReadInteger() != BACKGROUND_VERSION) return false;
    body->ReadBoolean();
    // These values are not used, but they must be read to bring the stream to the bitmap record. A
    // body that ends here throws, and the background stays empty.
    for (int i = 0; i < 6; ++i) body->ReadInteger();
  } catch (const EStreamReadError&) {
    return false;
  }
  image_.LoadFromStream(*body);  // checks its stored size against the body itself
  BleedColors(&image_);
  MakeTexture();
  return true;
}

bool CBackground::LoadFromImageFile(const std::string& file_name, bool remove_background, bool smooth) {
  // Clearing comes before the load, so a file that cannot be read leaves the background empty and
  // without a texture.
  Clear();
  if (!image_.LoadFromFile(file_name)) return false;
  ApplyLoadEffects(&image_, remove_background, smooth);
  MakeTexture();
  return true;
}

void CBackground::SetFromBitmap(const platform::ImageBitmap* bitmap, bool remove_background, bool smooth) {
  Clear();
  image_.AssignFromBitmap(bitmap);
  ApplyLoadEffects(&image_, remove_background, smooth);
  MakeTexture();
}

void CBackground::FillWithColor(int32_t w, int32_t h, uint32_t colour) {
  Clear();
  // Alpha 255 makes the fill opaque.
  if (w >= 1 && h >= 1) image_.SetSizeFilled(w, h, ColorToColor32(colour, 255));
  MakeTexture();
}

void CBackground::FillWithGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind) {
  Clear();
  // A null result leaves the image empty; MakeTexture is still called on it.
  if (auto g = MakeGradientBitmap(w, h, colour1, colour2, kind)) image_ = std::move(*g);
  MakeTexture();
}

// There is no Clear here: the present pixels are the input, and only the texture has to be rebuilt
// to show their new alpha.
void CBackground::SetAlphaFromBackground(const CBackground& other) {
  SetAlphaFromIntensity(&image_, &other.image_);
  MakeTexture();
}

void CBackground::Draw(double x, double y) const { ImageTextures().draw(texture_, x, y); }

void CBackground::DrawExt(int32_t colour, double x, double y, double xscale, double yscale,
                          double angle, double alpha) const {
  // The two zeros are the origin. The texture table takes radians, so 90 degrees is passed as
  // about 1.571.
  ImageTextures().draw_ext(texture_, colour, 0, 0, x, y, xscale, yscale, angle * DEGREES, alpha);
}

void CBackground::DrawStretched(int32_t colour, double x, double y, double w, double h,
                                double alpha) const {
  // Also keeps the divisions below from dividing by zero when the image is empty. An image 64 wide
  // drawn at a width of 320 gets a scale of 5.
  if (w <= 0 || h <= 0 || GetWidth() <= 0 || GetHeight() <= 0) return;
  ImageTextures().draw_ext(texture_, colour, 0, 0, x, y, w / GetWidth(), h / GetHeight(), 0, alpha);
}

void CBackground::DrawPart(int32_t colour, double left, double top, double width, double height,
                           double x, double y, double xscale, double yscale, double alpha) const {
  ImageTextures().draw_part(texture_, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha);
}

void CBackground::DrawGeneral(int32_t colour1, int32_t colour2, double left, double top,
                              double width, double height, double x, double y, double xscale,
                              double yscale, double angle, int32_t colour3, int32_t colour4,
                              double alpha) const {
  ImageTextures().draw_general(texture_, colour1, colour2, left, top, width, height, x, y, xscale, yscale,
                               angle * DEGREES, colour3, colour4, alpha);
}

void CBackground::DrawTiled(bool htiled, bool vtiled, double x, double y, double xscale,
                            double yscale, double area_left, double area_top, double area_width,
                            double area_height, int32_t colour, double alpha) const {
  ImageTextures().draw_tiled(texture_, htiled, vtiled, 0, 0, x, y, xscale, yscale, area_left, area_top,
                             area_width, area_height, colour, alpha);
}

}  // namespace qv
