// The textures of the model's images: sprites, backgrounds and fonts keep the ids of
// their textures and make, free and draw them through these routines, which the
// drawing device installs (InstallImageTextures, device/Graphics_Texture.h) at program
// start. Until then every routine is there and does nothing: no texture is made (an id
// stays -1) and nothing is drawn, which is all the packer needs of images it reads and
// never draws.
//
// An id, and the colours (BGR), alphas (0..1) and angles (radians) of the drawing, are
// the device's (Graphics_Texture.h); a draw does nothing for an id that does not exist.
#pragma once

#include <cstdint>

namespace qv {

class TBitmap32;

struct RImageTextures {
  // A texture of the bitmap's picture, ready to draw; -1 for none.
  int32_t (*from_bitmap)(const TBitmap32* bitmap) = [](auto...) { return int32_t{-1}; };
  // A texture of white pixels with the width x height bytes as alpha; -1 for none.
  int32_t (*from_alpha_map)(int32_t width, int32_t height, const uint8_t* alpha) = [](auto...) {
    return int32_t{-1};
  };
  void (*free)(int32_t id) = [](auto...) {};
  // The whole image with its top-left at (x, y), untinted.
  void (*draw)(int32_t id, double x, double y) = [](auto...) {};
  // The whole image, its origin (xorig, yorig) at (x, y), scaled and rotated about it.
  void (*draw_ext)(int32_t id, int32_t colour, double xorig, double yorig, double x, double y, double xscale,
                   double yscale, double angle, double alpha) = [](auto...) {};
  // The part (left, top, width, height) of the image with its top-left at (x, y).
  void (*draw_part)(int32_t id, int32_t colour, double left, double top, double width, double height, double x,
                    double y, double xscale, double yscale, double angle, double alpha) = [](auto...) {};
  // The same with a colour per corner (top-left, top-right, bottom-right, bottom-left).
  void (*draw_general)(int32_t id, int32_t colour1, int32_t colour2, double left, double top, double width,
                       double height, double x, double y, double xscale, double yscale, double angle,
                       int32_t colour3, int32_t colour4, double alpha) = [](auto...) {};
  // The image repeated across the area, horizontally and/or vertically from (x, y).
  void (*draw_tiled)(int32_t id, bool htiled, bool vtiled, double xorig, double yorig, double x, double y,
                     double xscale, double yscale, double area_left, double area_top, double area_width,
                     double area_height, int32_t colour, double alpha) = [](auto...) {};
};
RImageTextures& ImageTextures();

}  // namespace qv
