// The hidden form that carries the pictures of the built-in particle shapes: image 0 is
// the colour every shape shares (white), images 1..14 the intensity that becomes the
// alpha of shapes 0..13 (pixel, disk, square, line, star, circle, ring, sphere, flare,
// spark, explosion, cloud, smoke, snow). Every image is 64 x 64.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image/ImageBitmap.h"

namespace qv {

constexpr int32_t PARTICLE_IMAGE_SIZE = 64;
constexpr int32_t PARTICLE_IMAGE_COUNT = 15;

class TParticleForm {
 public:
  TParticleForm();

  // Image i (0..14) while the images are held; null afterwards or out of range.
  const platform::ImageBitmap* GetImage(int32_t i) const;
  // The images are needed once, when the shape sprites are built.
  void FreeImages();

 private:
  std::vector<platform::ImageBitmap> PartImages2;
};

// The runner makes one at start-up with the other forms and hands it to the particle
// state (SetParticleForm, Particle_Main).

}  // namespace qv
