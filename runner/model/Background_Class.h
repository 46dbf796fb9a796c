// The background resource: one image and the texture made from it, drawn behind or in
// front of rooms, tiled or stretched, and used as the tile set of room tiles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/support/BM32_Bitmap.h"

namespace platform {
class ImageBitmap;
}

namespace qv {

class CStream;

class CBackground {
 public:
  CBackground() = default;
  ~CBackground() { Clear(); }
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Frees the image's pixels and the texture.
  void Clear();
  // A copy of other's image (itself included: copying onto itself keeps it), then the
  // texture.
  void Assign(const CBackground& other);
  int32_t GetWidth() const { return image_.GetWidth(); }
  int32_t GetHeight() const { return image_.GetHeight(); }
  const TBitmap32& GetImage() const { return image_; }

  void MakeTexture();
  void FreeTexture();
  int32_t GetTexture() const { return texture_; }
  std::unique_ptr<platform::ImageBitmap> MakeImageBitmap() const;
  std::unique_ptr<TBitmap32> CopyImage() const { return TBitmap32::CreateCopy(&image_); }

  // The game-data form: version 710 and a bitmap record. No texture is made here.
  bool LoadFromStream(CStream& stream);
  // A single background file: untouched when it cannot be read or lacks the magic
  // number, empty after a bad version or damaged body.
  bool LoadFromSavedFile(const std::string& file_name);
  bool LoadFromImageFile(const std::string& file_name, bool remove_background, bool smooth);
  void SetFromBitmap(const platform::ImageBitmap* bitmap, bool remove_background, bool smooth);
  // With w or h below 1 the image stays empty.
  void FillWithColor(int32_t w, int32_t h, uint32_t colour);
  void FillWithGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind);
  void SetAlphaFromBackground(const CBackground& other);

  // Drawing; a background has no origin; angles in degrees.
  void Draw(double x, double y) const;
  void DrawExt(int32_t colour, double x, double y, double xscale, double yscale, double angle,
               double alpha) const;
  void DrawStretched(int32_t colour, double x, double y, double w, double h, double alpha) const;
  void DrawPart(int32_t colour, double left, double top, double width, double height, double x,
                double y, double xscale, double yscale, double alpha) const;
  void DrawGeneral(int32_t colour1, int32_t colour2, double left, double top, double width,
                   double height, double x, double y, double xscale, double yscale, double angle,
                   int32_t colour3, int32_t colour4, double alpha) const;
  void DrawTiled(bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                 double area_left, double area_top, double area_width, double area_height,
                 int32_t colour, double alpha) const;

 private:
  TBitmap32 image_;
  int32_t texture_ = -1;
};

}  // namespace qv
