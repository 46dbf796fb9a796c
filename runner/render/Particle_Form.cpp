/*
 * The pictures of the built-in particle shapes are computed here instead of loaded. The
 * constructor samples ShapeIntensity at the centre of every texel, writes the result as a grey
 * level, and keeps the images behind a white one at index 0. The grain of explosion, cloud and
 * smoke comes from Noise, which blends the fixed values of Lattice. Pointers from GetImage reach
 * into the vector and end with FreeImages.
 */
#include "runner/render/Particle_Form.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv {


namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double CENTRE = PARTICLE_IMAGE_SIZE / 2.0;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A fixed lattice of pseudo-random values, so that the shapes come out the same on every
// run without touching the game's random generator.
double Lattice(int32_t x, int32_t y, uint32_t salt) {
  // Unsigned arithmetic wraps by definition, so the hash is the same everywhere, also for negative
  // cells. Its low 16 bits give a value from 0 to 1, both included.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFu) / 65535.0;
}

// Smooth value noise in 0..1 with cells of the given size, plus one octave of half size.
double Noise(double x, double y, double cell, uint32_t salt) {
  auto layer = [&](double c, uint32_t s) {
    const double fx = x / c, fy = y / c;
    // Rounding down, not toward zero, keeps the fraction in 0..1 for negative coordinates too.
    const int32_t ix = static_cast<int32_t>(std::floor(fx)), iy = static_cast<int32_t>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Smoothing flattens the blend at cell borders so that no creases show: 0.25 becomes 0.0625 *
    // 2.5 = 0.156, while 0, 0.5 and 1 stay.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy, s), b = Lattice(ix + 1, iy, s);
    const double c0 = Lattice(ix, iy + 1, s), d = Lattice(ix + 1, iy + 1, s);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c0 * (1 - tx) + d * tx) * ty;
  };
  // The weights add up to 1, which keeps the sum in 0..1; another salt keeps the finer layer from
  // repeating the coarse one.
  return layer(cell, salt) * 0.65 + layer(cell / 2, salt + 1) * 0.35;
}

// Intensity 0..1 of each shape at (dx, dy) from the centre.
double ShapeIntensity(int32_t shape, double dx, double dy) {
  const double r = std::sqrt(dx * dx + dy * dy);
  const double theta = std::atan2(dy, dx);
  switch (shape) {
    case 0:  // pixel
      // Texel centres lie at half steps, so the four texels with dx and dy of 0.5 or -0.5 are lit.
      return (std::fabs(dx) < 1 && std::fabs(dy) < 1) ? 1.0 : 0.0;
    case 1:  // disk
      // The edge fades over one texel: full up to r = 29.5, half at 30, nothing from 30.5.
      return Clamp01(30.5 - r);
    case 2:  // square
      return 1.0;
    case 3:  // line
      return Clamp01(2.5 - std::fabs(dy)) * Clamp01((CENTRE - std::fabs(dx)) / 8);
    case 4: {  // star
      // The cosine peaks every 72 degrees, first straight up, which gives five points reaching 30
      // with valleys at 8.
      const double limit = 8 + 22 * std::pow(std::fabs(std::cos(2.5 * (theta + PI / 2))), 3);
      return Clamp01(limit - r + 0.5);
    }
    case 5:  // circle
      return Clamp01(1.5 - std::fabs(r - 29));
    case 6:  // ring
      return std::exp(-((r - 24) / 5) * ((r - 24) / 5));
    case 7:  // sphere
      return r < 30 ? std::sqrt(1 - (r / 30) * (r / 30)) : Clamp01(30.5 - r);
    case 8:  // flare
      return Clamp01(std::pow(std::max(0.0, 1 - r / 32), 3) + Clamp01(4 - r) * 0.5);
    case 9: {  // spark
      const double h = std::exp(-std::fabs(dy) * 0.8) * Clamp01(1 - std::fabs(dx) / 32);
      const double v = std::exp(-std::fabs(dx) * 0.8) * Clamp01(1 - std::fabs(dy) / 32);
      return Clamp01(std::max(h, v) + std::exp(-r * r / 18));
    }
    case 10:  // explosion
      // Adding 40 keeps the noise coordinates positive, from 8.5 to 71.5. Past r = 30 the first
      // factor is negative and the clamp makes it 0.
      return Clamp01((1 - r / 30) * (0.55 + 0.6 * Noise(dx + 40, dy + 40, 10, 1)) * 1.4);
    case 11:  // cloud
      return Clamp01(std::exp(-(r / 20) * (r / 20)) * (0.6 + 0.5 * Noise(dx + 40, dy + 40, 14, 2)));
    case 12:  // smoke
      return Clamp01(std::exp(-(r / 17) * (r / 17)) * (0.35 + 0.65 * Noise(dx + 40, dy + 40, 9, 3)));
    case 13: {  // snow: six arms and a small centre
      double best = Clamp01(3.5 - r);
      for (int32_t k = 0; k < 6; ++k) {
        const double a = k * PI / 3;
        const double along = dx * std::cos(a) + dy * std::sin(a);
        const double across = -dx * std::sin(a) + dy * std::cos(a);
        // Each of the six angles stands for one arm from the centre outward, so points behind the
        // centre are left to the opposite arm.
        if (along < 0 || along > 28) continue;
        best = std::max(best, Clamp01(1.6 - std::fabs(across)));
      }
      return best;
    }
    default:
      return 0.0;
  }
}

platform::ImageBitmap MakeImage(const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  platform::ImageBitmap image;
  image.SetSize(PARTICLE_IMAGE_SIZE, PARTICLE_IMAGE_SIZE);
  image.SetBitsPerPixel(24);
  for (int32_t y = 0; y < PARTICLE_IMAGE_SIZE; ++y) {
    uint32_t* row = image.Scanline(y);
    // The masked top byte stays 0, as the images are marked as 24 bits a pixel.
    for (int32_t x = 0; x < PARTICLE_IMAGE_SIZE; ++x) row[x] = pixel(x, y) & 0x00FFFFFFu;
  }
  return image;
}

}  // namespace

TParticleForm::TParticleForm() {
  PartImages2.reserve(PARTICLE_IMAGE_COUNT);
  PartImages2.push_back(MakeImage([](int32_t, int32_t) { return 0xFFFFFFu; }));
  for (int32_t shape = 0; shape < PARTICLE_IMAGE_COUNT - 1; ++shape) {
    PartImages2.push_back(MakeImage([shape](int32_t x, int32_t y) {
      // Half a texel is added so that the samples lie evenly about the centre, from -31.5 to 31.5.
      const double v = ShapeIntensity(shape, x + 0.5 - CENTRE, y + 0.5 - CENTRE);
      const uint32_t g = static_cast<uint32_t>(std::lround(Clamp01(v) * 255));
      return g << 16 | g << 8 | g;
    }));
  }
}

const platform::ImageBitmap* TParticleForm::GetImage(int32_t i) const {
  if (i < 0 || i >= static_cast<int32_t>(PartImages2.size())) return nullptr;
  return &PartImages2[static_cast<size_t>(i)];
}

void TParticleForm::FreeImages() {
  // Clearing alone would keep the vector's storage; the second call asks for that to be given back
  // as well.
  PartImages2.clear();
  PartImages2.shrink_to_fit();
}

}  // namespace qv
