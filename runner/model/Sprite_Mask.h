// The collision shape of a sprite subimage (or of all subimages when they share one):
// a grid of solid cells as large as the image and the bounding box of the solid part,
// with the precise tests that map world pixels of a transformed instance onto it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Instance_Class.h"

namespace qv {

class CStream;
class CCompressedReader;

// Box kinds and shapes of mask creation.
enum : int32_t { MASK_BOX_AUTOMATIC = 0, MASK_BOX_FULL = 1, MASK_BOX_MANUAL = 2 };
enum : int32_t { MASK_PRECISE = 0, MASK_RECTANGLE = 1, MASK_ELLIPSE = 2, MASK_DIAMOND = 3 };

// How a mask sits in the world: the instance position (rounded), the sprite origin, the
// scales and the angle in degrees.
struct RMaskPlacement {
  int32_t x = 0, y = 0, xorig = 0, yorig = 0;
  double xscale = 1.0, yscale = 1.0, angle = 0.0;
};

class TMask {
 public:
  // An empty mask: 0 x 0 and the box (0, 0, 0, 0).
  TMask() = default;
  static std::unique_ptr<TMask> Create() { return std::make_unique<TMask>(); }
  static std::unique_ptr<TMask> CreateCopy(const TMask& mask) { return std::make_unique<TMask>(mask); }
  // The mask of one image. box_kind: 0 from the alpha channel, 1 the full image, other
  // values the manual rectangle (clipped to the image); shape: 0 precise (alpha above
  // tolerance), 1 rectangle, 2 ellipse, 3 diamond, other codes no solid cell. A null
  // bitmap gives the empty mask.
  static std::unique_ptr<TMask> CreateFromBitmap(const TBitmap32* bitmap, int32_t box_kind,
                                                 const TRect& manual, int32_t shape,
                                                 int32_t tolerance);
  // Merges the mask of another image made with the same parameters (a shared mask): the
  // box becomes the union; precise cells are OR-ed, ellipse and diamond are computed
  // afresh on the union box, rectangles and other codes fill it.
  void AddBitmap(const TBitmap32* bitmap, int32_t box_kind, const TRect& manual, int32_t shape,
                 int32_t tolerance);
  // The stored form: version 800, width, height, the box as left, right, bottom, top,
  // then width * height int32 booleans row by row. Another version reads nothing more and
  // leaves the mask unchanged (false). A size that is negative or larger than the rest
  // of the stream throws EStreamReadError before anything is allocated. A side beyond
  // what an image may have passes over the cells and leaves the mask empty (false).
  bool LoadFromStream(CStream& stream);
  // The same from a compressed block read as it inflates; the cells are allocated only
  // once they have all inflated, so a size the data cannot hold throws EStreamReadError
  // having allocated no more than the data.
  bool LoadFromStream(CCompressedReader& stream);

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  const TRect& GetBox() const { return box_; }
  // False outside the grid.
  bool Cell(int32_t x, int32_t y) const;

  // The tests. box: the instance's bounding box in world pixels (inclusive); all
  // rectangles are inclusive world coordinates. True at the first solid hit.
  bool ContainsPoint(const RBox& box, const RMaskPlacement& at, int32_t px, int32_t py) const;
  bool OverlapsRectangle(const RBox& box, const RMaskPlacement& at, const RBox& rect) const;
  // The ellipse inscribed in rect (left < right and top < bottom), border included.
  bool OverlapsEllipse(const RBox& box, const RMaskPlacement& at, const RBox& rect) const;
  // The segment from (x1, y1) to (x2, y2).
  bool OverlapsLine(const RBox& box, const RMaskPlacement& at, int32_t x1, int32_t y1, int32_t x2,
                    int32_t y2) const;
  bool OverlapsMask(const RBox& box1, const RMaskPlacement& at1, const TMask& mask2,
                    const RBox& box2, const RMaskPlacement& at2) const;

 private:
  void Allocate(int32_t w, int32_t h);
  void Set(int32_t x, int32_t y, bool v) {
    cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)] = v;
  }
  // Fills the cells of box (clipped to the grid) by shape; precise reads the bitmap.
  void FillShape(const TRect& box, int32_t shape, const TBitmap32* bitmap, int32_t tolerance);

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> cells_;  // column by column: cells_[x * height + y]
  TRect box_{};
};

}  // namespace qv
