// The sprite resource: equally sized subimages, an origin, the collision masks with the
// sprite's bounding box, and a texture per subimage. Instances reach its box, origin and
// mask tests through CInstanceSprite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Sprite_Mask.h"

namespace platform {
class ImageBitmap;
}

namespace qv {

class CStream;
class CCompressedReader;

class CSprite : public CInstanceSprite {
 public:
  CSprite() = default;
  ~CSprite() override { Clear(); }
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Frees images, textures and masks; origin and box (0, 0, 0, 0), masks shared.
  void Clear();
  // A deep copy of other (itself included: copying a sprite onto itself keeps it), then
  // the textures.
  void Assign(const CSprite& other);

  int32_t GetCount() const { return static_cast<int32_t>(bitmaps_.size()); }
  // Of the first subimage; 1 without subimages.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  int32_t GetXOrigin() const { return xorig_; }
  int32_t GetYOrigin() const { return yorig_; }
  void SetOrigin(int32_t x, int32_t y) { xorig_ = x; yorig_ = y; }
  const TRect& GetBox() const { return box_; }
  bool SeparateMasks() const { return separate_; }
  int32_t GetMaskCount() const { return static_cast<int32_t>(masks_.size()); }
  const TMask* GetMask(int32_t i) const;
  const TBitmap32* GetSubimage(int32_t n) const;  // null out of range

  // Rebuilds the masks (the engine of sprite_collision_mask and the default masks).
  void BuildMasks(bool separate, int32_t box_kind, const TRect& manual, int32_t shape,
                  int32_t tolerance);
  void FreeMasks() {
    masks_.clear();
    default_masks_ = false;
  }
  void ComputeBoundingBox();
  // The alpha bounds (tolerance 0) of subimage n; (0, 0, 0, 0) out of range.
  TRect GetSubimageBounds(int32_t n) const;
  std::unique_ptr<platform::ImageBitmap> MakeSubimageBitmap(int32_t n) const;
  std::unique_ptr<TBitmap32> CopySubimage(int32_t n) const;

  void MakeTextures();
  void FreeTextures();
  // -1 without subimages; else the texture of subimage n wrapped to the count.
  int32_t GetTexture(int32_t n) const;

  // The game-data form (version 800). A bitmap or mask record of another version stays
  // empty and reading goes on; a damaged count throws EStreamReadError.
  bool LoadFromStream(CStream& stream);
  // The same from a compressed block read as it inflates: the subimages' words inflate
  // straight into their bitmaps, with no inflated copy of the whole record beside them.
  bool LoadFromStream(CCompressedReader& stream);
  // sprite_add / sprite_replace: a GIF animation by the ".gif" extension, else an image
  // strip of count frames; the origin, textures and default masks follow.
  bool LoadFromFile(const std::string& file_name, int32_t count, bool remove_background, bool smooth,
                    int32_t xorig, int32_t yorig);
  bool LoadFromGIF(const std::string& file_name, bool remove_background, bool smooth);
  bool LoadFromStrip(const std::string& file_name, int32_t count, bool remove_background, bool smooth);
  // A single sprite file; its masks are rebuilt from the stored settings.
  bool LoadFromSpriteFile(const std::string& file_name);
  void SetFromBitmap(const platform::ImageBitmap* bitmap, bool remove_background, bool smooth,
                     int32_t xorig, int32_t yorig);
  void AddFromBitmap(const platform::ImageBitmap* bitmap, bool remove_background, bool smooth);
  void Merge(const CSprite& other);
  void SetAlphaFromSprite(const CSprite& other);

  // Drawing; nothing without subimages; n wraps to the count; angles in degrees.
  void Draw(int32_t n, double x, double y) const;
  void DrawExt(int32_t n, int32_t colour, double x, double y, double xscale, double yscale,
               double angle, double alpha) const;
  void DrawStretched(int32_t n, int32_t colour, double x, double y, double w, double h,
                     double alpha) const;
  void DrawPart(int32_t n, int32_t colour, double left, double top, double width, double height,
                double x, double y, double xscale, double yscale, double alpha) const;
  void DrawGeneral(int32_t n, int32_t colour1, double left, double top, double width, double height,
                   double x, double y, double xscale, double yscale, double angle, int32_t colour2,
                   int32_t colour3, int32_t colour4, double alpha) const;
  void DrawTiled(int32_t n, bool htiled, bool vtiled, double x, double y, double xscale,
                 double yscale, double area_left, double area_top, double area_width,
                 double area_height, int32_t colour, double alpha) const;

  // CInstanceSprite.
  int32_t SubimageCount() const override { return GetCount(); }
  RBox Box() const override { return RBox{box_.left, box_.top, box_.right, box_.bottom}; }
  int32_t XOrigin() const override { return xorig_; }
  int32_t YOrigin() const override { return yorig_; }
  int32_t Width() const override { return GetWidth(); }
  int32_t Height() const override { return GetHeight(); }
  bool MaskContainsPoint(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                         double yscale, double angle, int32_t px, int32_t py) const override;
  bool MaskOverlapsRectangle(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                             double yscale, double angle, const RBox& rect) const override;
  bool MaskOverlapsEllipse(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                           double yscale, double angle, const RBox& rect) const override;
  bool MaskOverlapsLine(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                        double yscale, double angle, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2) const override;
  bool MasksOverlap(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale, double yscale,
                    double angle, const CInstanceSprite& other, int32_t n2, const RBox& box2,
                    int32_t x2, int32_t y2, double xscale2, double yscale2,
                    double angle2) const override;

 private:
  template <typename Reader>
  bool LoadRecord(Reader& stream);
  int32_t Wrap(int32_t n) const;
  // The mask for subimage n (wrapped when separate, else the shared one); null when none.
  const TMask* MaskFor(int32_t n) const;
  RMaskPlacement Placement(int32_t x, int32_t y, double xscale, double yscale, double angle) const {
    return RMaskPlacement{x, y, xorig_, yorig_, xscale, yscale, angle};
  }
  void DefaultMasks(bool separate) { BuildMasks(separate, MASK_BOX_AUTOMATIC, TRect{}, MASK_PRECISE, 0); }
  // Widens the box of separate masks to take in one mask's box.
  void JoinBox(const TRect& mask_box);

  std::vector<std::unique_ptr<TBitmap32>> bitmaps_;  // never null
  int32_t xorig_ = 0;
  int32_t yorig_ = 0;
  TRect box_{};
  std::vector<std::unique_ptr<TMask>> masks_;
  bool separate_ = false;
  // The masks are what BuildMasks makes of the subimages as they are with the default
  // settings (separate or shared), so that an added subimage only needs its own part.
  bool default_masks_ = false;
  std::vector<int32_t> textures_;
};

// What loading an image does when asked: background removal keyed on the bottom-left
// pixel, smoothing, then colour bleeding (sprites and backgrounds alike).
void ApplyLoadEffects(TBitmap32* image, bool remove_background, bool smooth);

// The magic number that starts single sprite and background files.
constexpr int32_t SAVED_RESOURCE_MAGIC = 1234321;
// Reads a single sprite or background file: the magic number, then the compressed body
// returned at position 0. Null when the file cannot be read or does not start with the
// magic number; a damaged block throws like any block.
std::unique_ptr<CStream> ReadSavedResourceFile(const std::string& file_name);

}  // namespace qv
