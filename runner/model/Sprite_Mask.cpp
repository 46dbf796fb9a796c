#include "runner/model/Sprite_Mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/image/ImageBitmap.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

constexpr int32_t STORED_VERSION = 800;

enum class EMapForm { Integer, Unrotated, Rotated };

EMapForm FormOf(const RMaskPlacement& at) {
  if (at.angle != 0.0) return EMapForm::Rotated;
  if (at.xscale == 1.0 && at.yscale == 1.0) return EMapForm::Integer;
  return EMapForm::Unrotated;
}

// World pixels onto the cells of one mask; the sine and cosine are taken once.
class CMaskMapper {
 public:
  CMaskMapper(const TMask& mask, const RMaskPlacement& at, EMapForm form)
      : mask_(mask), at_(at), form_(form) {
    const double a = -at.angle * std::numbers::pi / 180.0;
    c_ = std::cos(a);
    s_ = std::sin(a);
  }

  bool Solid(int32_t px, int32_t py) const {
    switch (form_) {
      case EMapForm::Integer:
        return SolidWhole(static_cast<int64_t>(px) - at_.x + at_.xorig,
                          static_cast<int64_t>(py) - at_.y + at_.yorig);
      case EMapForm::Unrotated:
        return SolidCell((static_cast<double>(px) - at_.x) / at_.xscale + at_.xorig,
                         (static_cast<double>(py) - at_.y) / at_.yscale + at_.yorig);
      case EMapForm::Rotated:
        break;
    }
    return SolidReal(px, py);
  }

  // The rotated formula, for points with real coordinates.
  bool SolidReal(double px, double py) const {
    const double dx = px - at_.x;
    const double dy = py - at_.y;
    return SolidCell((dx * c_ + dy * s_) / at_.xscale + at_.xorig,
                     (dy * c_ - dx * s_) / at_.yscale + at_.yorig);
  }

 private:
  bool SolidWhole(int64_t column, int64_t row) const {
    if (column < 0 || row < 0 || column >= mask_.GetWidth() || row >= mask_.GetHeight()) return false;
    return mask_.Cell(static_cast<int32_t>(column), static_cast<int32_t>(row));
  }

  // A scale of 0 gives infinities or NaN here: they fall outside the grid.
  bool SolidCell(double column, double row) const {
    column = std::floor(column);
    row = std::floor(row);
    if (!(column >= 0.0 && column < mask_.GetWidth() && row >= 0.0 && row < mask_.GetHeight()))
      return false;
    return mask_.Cell(static_cast<int32_t>(column), static_cast<int32_t>(row));
  }

  const TMask& mask_;
  const RMaskPlacement& at_;
  EMapForm form_;
  double c_ = 1.0;
  double s_ = 0.0;
};

}  // namespace

void TMask::Allocate(int32_t w, int32_t h) {
  width_ = std::max(w, 0);
  height_ = std::max(h, 0);
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

bool TMask::Cell(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)] != 0;
}

void TMask::FillShape(const TRect& box, int32_t shape, const TBitmap32* bitmap, int32_t tolerance) {
  // The box may reach outside the grid (the automatic box of an image without a row or
  // column is (w - 1, h - 1, 0, 0)); only cells of the grid are written.
  const int32_t x0 = std::max(box.left, 0), x1 = std::min(box.right, width_ - 1);
  const int32_t y0 = std::max(box.top, 0), y1 = std::min(box.bottom, height_ - 1);
  const double cx = (box.left + static_cast<double>(box.right)) / 2.0;
  const double rx = cx - box.left + 0.5;
  const double cy = (box.top + static_cast<double>(box.bottom)) / 2.0;
  const double ry = cy - box.top + 0.5;
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t y = y0; y <= y1; ++y) {
      bool v = false;
      switch (shape) {
        case MASK_PRECISE:
          v = bitmap != nullptr && static_cast<int32_t>(bitmap->GetPixel(x, y) >> 24) > tolerance;
          break;
        case MASK_RECTANGLE:
          v = true;
          break;
        case MASK_ELLIPSE:
          if (rx > 0 && ry > 0) {
            const double u = (x - cx) / rx, w = (y - cy) / ry;
            v = u * u + w * w < 1.0;
          }
          break;
        case MASK_DIAMOND:
          if (rx > 0 && ry > 0) v = std::fabs(x - cx) / rx + std::fabs(y - cy) / ry < 1.0;
          break;
        default:
          break;  // codes outside 0..3: no solid cell
      }
      Set(x, y, v);
    }
  }
}

std::unique_ptr<TMask> TMask::CreateFromBitmap(const TBitmap32* bitmap, int32_t box_kind,
                                               const TRect& manual, int32_t shape,
                                               int32_t tolerance) {
  auto mask = Create();
  if (bitmap == nullptr) return mask;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  mask->Allocate(w, h);
  if (box_kind == MASK_BOX_AUTOMATIC) {
    mask->box_ = bitmap->GetAlphaBounds(tolerance);
  } else if (box_kind == MASK_BOX_FULL) {
    mask->box_ = TRect{0, 0, w - 1, h - 1};
  } else {
    mask->box_ = TRect{std::max(manual.left, 0), std::max(manual.top, 0),
                       std::min(manual.right, w - 1), std::min(manual.bottom, h - 1)};
  }
  mask->FillShape(mask->box_, shape, bitmap, tolerance);
  return mask;
}

void TMask::AddBitmap(const TBitmap32* bitmap, int32_t box_kind, const TRect& manual,
                      int32_t shape, int32_t tolerance) {
  const std::unique_ptr<TMask> other = CreateFromBitmap(bitmap, box_kind, manual, shape, tolerance);
  box_.left = std::min(box_.left, other->box_.left);
  box_.top = std::min(box_.top, other->box_.top);
  box_.right = std::max(box_.right, other->box_.right);
  box_.bottom = std::max(box_.bottom, other->box_.bottom);
  switch (shape) {
    case MASK_PRECISE: {
      const int32_t w = std::min(width_, other->width_), h = std::min(height_, other->height_);
      for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
          if (other->Cell(x, y)) Set(x, y, true);
      break;
    }
    case MASK_ELLIPSE:
    case MASK_DIAMOND:
      FillShape(box_, shape, nullptr, tolerance);
      break;
    default:
      FillShape(box_, MASK_RECTANGLE, nullptr, tolerance);
      break;
  }
}

namespace {

// A stored mask's header, read alike from a whole record and from a compressed block:
// the version (false when it is another), the size and the box.
template <class Stream>
bool ReadStoredHeader(Stream& stream, int32_t& w, int32_t& h, TRect& box) {
  if (stream.ReadInteger() != STORED_VERSION) return false;
  w = stream.ReadInteger();
  h = stream.ReadInteger();
  box.left = stream.ReadInteger();
  box.right = stream.ReadInteger();
  box.bottom = stream.ReadInteger();
  box.top = stream.ReadInteger();
  return true;
}

// A stored cell: one little-endian int32, set when above 0.
bool StoredCellSet(const uint8_t* c) {
  const uint32_t word = c[0] | (uint32_t{c[1]} << 8) | (uint32_t{c[2]} << 16) | (uint32_t{c[3]} << 24);
  return static_cast<int32_t>(word) > 0;
}

}  // namespace

bool TMask::LoadFromStream(CStream& stream) {
  int32_t w = 0, h = 0;
  TRect box;
  if (!ReadStoredHeader(stream, w, h, box)) return false;
  // Each side is checked on its own: 0 x 2^31-1 holds no cell, yet would be walked row
  // by row.
  const int64_t count = static_cast<int64_t>(w) * h;
  if (w < 0 || h < 0 || count > stream.Remaining() / 4) throw EStreamReadError("mask size larger than its record");
  // A side beyond what an image may have leaves the mask empty; its cells are passed
  // over so that the records after it are read.
  if (w > platform::kMaxImageSide || h > platform::kMaxImageSide) {
    stream.Skip(count * 4);
    return false;
  }
  Allocate(w, h);
  box_ = box;
  // Row by row from the stream's own bytes (the size check above put them all there):
  // one int32 a cell, set when above 0.
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = stream.Memory() + stream.Position();
    stream.Skip(static_cast<int64_t>(row_bytes));
    for (int32_t x = 0; x < w; ++x) {
      Set(x, y, StoredCellSet(row + static_cast<size_t>(x) * 4));
    }
  }
  return true;
}

bool TMask::LoadFromStream(CCompressedReader& stream) {
  int32_t w = 0, h = 0;
  TRect box;
  if (!ReadStoredHeader(stream, w, h, box)) return false;
  // No block holds more bytes than a 64-bit count of them: so many cells are a record
  // cut short (and their bytes would overflow the count).
  const int64_t count = static_cast<int64_t>(w) * h;
  if (w < 0 || h < 0 || count > INT64_MAX / 4) throw EStreamReadError("mask size larger than its record");
  if (w > platform::kMaxImageSide || h > platform::kMaxImageSide) {
    stream.Skip(count * 4);
    return false;
  }
  // The rows come first into a row-major buffer that grows row by row with the data;
  // the column-major cells follow once every row is there. The buffer is reserved for
  // the stated size when that is one a real sprite has (reserving touches no memory),
  // so that it is not copied as it grows; a larger stated size grows with the data.
  constexpr size_t kReservedCells = size_t{1} << 26;
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> raw(row_bytes);
  std::vector<uint8_t> rows;
  rows.reserve(std::min(static_cast<size_t>(w) * static_cast<size_t>(h), kReservedCells));
  for (int32_t y = 0; y < h; ++y) {
    stream.ReadBytes(raw.data(), static_cast<int64_t>(row_bytes));
    for (int32_t x = 0; x < w; ++x) {
      rows.push_back(StoredCellSet(raw.data() + static_cast<size_t>(x) * 4) ? 1 : 0);
    }
  }
  Allocate(w, h);
  box_ = box;
  // Turned from rows into columns a tile at a time, so that both sides stay in the cache.
  constexpr int32_t kTile = 64;
  for (int32_t y0 = 0; y0 < h; y0 += kTile)
    for (int32_t x0 = 0; x0 < w; x0 += kTile) {
      const int32_t y1 = std::min(y0 + kTile, h), x1 = std::min(x0 + kTile, w);
      for (int32_t x = x0; x < x1; ++x)
        for (int32_t y = y0; y < y1; ++y)
          Set(x, y, rows[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] != 0);
    }
  return true;
}

bool TMask::ContainsPoint(const RBox&, const RMaskPlacement& at, int32_t px, int32_t py) const {
  return CMaskMapper(*this, at, FormOf(at)).Solid(px, py);
}

bool TMask::OverlapsRectangle(const RBox& box, const RMaskPlacement& at, const RBox& rect) const {
  const CMaskMapper map(*this, at, FormOf(at));
  const int32_t x1 = std::min(rect.right, box.right), y1 = std::min(rect.bottom, box.bottom);
  for (int32_t x = std::max(rect.left, box.left); x <= x1; ++x)
    for (int32_t y = std::max(rect.top, box.top); y <= y1; ++y)
      if (map.Solid(x, y)) return true;
  return false;
}

bool TMask::OverlapsEllipse(const RBox& box, const RMaskPlacement& at, const RBox& rect) const {
  const CMaskMapper map(*this, at, FormOf(at));
  const double cx = (rect.left + static_cast<double>(rect.right)) / 2.0;
  const double rx = (rect.right - static_cast<double>(rect.left)) / 2.0;
  const double cy = (rect.top + static_cast<double>(rect.bottom)) / 2.0;
  const double ry = (rect.bottom - static_cast<double>(rect.top)) / 2.0;
  const int32_t x1 = std::min(rect.right, box.right), y1 = std::min(rect.bottom, box.bottom);
  for (int32_t x = std::max(rect.left, box.left); x <= x1; ++x) {
    for (int32_t y = std::max(rect.top, box.top); y <= y1; ++y) {
      const double u = (x - cx) / rx, v = (y - cy) / ry;
      if (u * u + v * v <= 1.0 && map.Solid(x, y)) return true;
    }
  }
  return false;
}

bool TMask::OverlapsLine(const RBox& box, const RMaskPlacement& at, int32_t x1, int32_t y1,
                         int32_t x2, int32_t y2) const {
  if (x1 == x2 || y1 == y2)
    return OverlapsRectangle(box, at, RBox{x1, std::min(y1, y2), x2, std::max(y1, y2)});
  const CMaskMapper map(*this, at, EMapForm::Rotated);
  if (std::abs(static_cast<int64_t>(x2) - x1) >= std::abs(static_cast<int64_t>(y2) - y1)) {
    if (x2 < x1) { std::swap(x1, x2); std::swap(y1, y2); }
    const double k = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
    const int32_t last = std::min(box.right, x2);
    for (int32_t x = std::max(box.left, x1); x <= last; ++x)
      if (map.SolidReal(x, y1 + (static_cast<double>(x) - x1) * k)) return true;
  } else {
    if (y2 < y1) { std::swap(x1, x2); std::swap(y1, y2); }
    const double k = (static_cast<double>(x2) - x1) / (static_cast<double>(y2) - y1);
    const int32_t last = std::min(box.bottom, y2);
    for (int32_t y = std::max(box.top, y1); y <= last; ++y)
      if (map.SolidReal(x1 + (static_cast<double>(y) - y1) * k, y)) return true;
  }
  return false;
}

bool TMask::OverlapsMask(const RBox& box1, const RMaskPlacement& at1, const TMask& mask2,
                         const RBox& box2, const RMaskPlacement& at2) const {
  EMapForm form = EMapForm::Rotated;
  if (at1.angle == 0.0 && at2.angle == 0.0) {
    form = (at1.xscale == 1.0 && at1.yscale == 1.0 && at2.xscale == 1.0 && at2.yscale == 1.0)
               ? EMapForm::Integer
               : EMapForm::Unrotated;
  }
  const CMaskMapper map1(*this, at1, form), map2(mask2, at2, form);
  const int32_t x1 = std::min(box1.right, box2.right), y1 = std::min(box1.bottom, box2.bottom);
  for (int32_t x = std::max(box1.left, box2.left); x <= x1; ++x)
    for (int32_t y = std::max(box1.top, box2.top); y <= y1; ++y)
      if (map1.Solid(x, y) && map2.Solid(x, y)) return true;
  return false;
}

}  // namespace qv
