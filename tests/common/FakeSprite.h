// Sprites for the instance tests, without images: a box of a size from an origin whose
// mask is either the whole box (full) or empty, so that only the box tests meet it.
#pragma once

#include <cstdint>
#include <map>

#include "runner/model/Instance_Class.h"

namespace qvtest {

class FakeSprite : public qv::CInstanceSprite {
 public:
  FakeSprite(int32_t width = 32, int32_t height = 32, bool full = true, int32_t xOrigin = 0, int32_t yOrigin = 0)
      : width_(width), height_(height), full_(full), x_origin_(xOrigin), y_origin_(yOrigin) {}
  int32_t SubimageCount() const override { return 1; }
  qv::RBox Box() const override { return {0, 0, width_ - 1, height_ - 1}; }
  int32_t XOrigin() const override { return x_origin_; }
  int32_t YOrigin() const override { return y_origin_; }
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  bool MaskContainsPoint(int32_t, const qv::RBox&, int32_t, int32_t, double, double, double, int32_t,
                         int32_t) const override {
    return full_;
  }
  bool MaskOverlapsRectangle(int32_t, const qv::RBox&, int32_t, int32_t, double, double, double,
                             const qv::RBox&) const override {
    return full_;
  }
  bool MaskOverlapsEllipse(int32_t, const qv::RBox&, int32_t, int32_t, double, double, double,
                           const qv::RBox&) const override {
    return full_;
  }
  bool MaskOverlapsLine(int32_t, const qv::RBox&, int32_t, int32_t, double, double, double, int32_t, int32_t,
                        int32_t, int32_t) const override {
    return full_;
  }
  // Two masks meet when both are full (another kind of sprite counts as full).
  bool MasksOverlap(int32_t, const qv::RBox&, int32_t, int32_t, double, double, double,
                    const qv::CInstanceSprite& other, int32_t, const qv::RBox&, int32_t, int32_t, double, double,
                    double) const override {
    const auto* fake = dynamic_cast<const FakeSprite*>(&other);
    return full_ && (fake == nullptr || fake->full_);
  }

 private:
  int32_t width_, height_;
  bool full_;
  int32_t x_origin_, y_origin_;
};

// The sprites by index, and no paths.
class FakeSprites : public qv::CInstanceResources {
 public:
  std::map<int32_t, FakeSprite> sprites;
  const qv::CInstanceSprite* GetSprite(int32_t index) const override {
    auto it = sprites.find(index);
    return it == sprites.end() ? nullptr : &it->second;
  }
  const qv::CInstancePath* GetPath(int32_t) const override { return nullptr; }
};

}  // namespace qvtest
