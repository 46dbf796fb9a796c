// The texture table that every image of the game is drawn from, texture creation from
// 32-bit pixels and alpha maps, and the drawing of textured quads: plain, scaled and
// rotated, partial, with a colour per corner, and tiled. A texture's id is its slot index.
//
// Colours given to the Draw operations are BGR, alpha is 0..1, angles are radians. The
// Draw operations do nothing for an id that does not exist.
#pragma once

#include <cstdint>

#include "platform/gfx/Device.h"

namespace qv {

class TBitmap32;

// The table is the device's (RDeviceState::Textures, of RTexture slots, Graphics_D3D.h);
// its size is the count of slots.

int32_t AllocateTexture(int32_t width, int32_t height, bool renderTarget);
// pixels: image width x image height 0xAARRGGBB words, top row first.
bool FillTexture(int32_t id, const uint32_t* pixels);
// A texture of the bitmap's picture; -1 for none, an empty bitmap, or when the texture
// cannot be made or filled.
int32_t CreateTextureFromBitmap32(const TBitmap32* bitmap);
// A texture holding width x height pixels; -1 when it cannot be made or filled.
int32_t CreateTextureFromPixels(int32_t width, int32_t height, const uint32_t* pixels);
int32_t CreateTextureFromAlphaMap(int32_t width, int32_t height, const uint8_t* alpha);
void FreeTexture(int32_t id);
void ClearTextures();
bool TextureExists(int32_t id);
double GetTextureWidth(int32_t id);
double GetTextureHeight(int32_t id);
void PreloadTexture(int32_t id);
void SetTexturePriority(int32_t id, int32_t priority);
void BindTexture(int32_t id);
platform::gfx::Surface* GetTextureSurface(int32_t id);

// Quads (ARGB colours, texture coordinates as fractions of the texture).
struct RQuadCorner {
  double x, y;
};
void DrawTexturedRect(platform::gfx::Texture* texture, uint32_t color, double x1, double y1, double x2,
                      double y2, double tu1, double tv1, double tu2, double tv2);
void DrawTexturedQuad(platform::gfx::Texture* texture, uint32_t color, const RQuadCorner corners[4],
                      double tu1, double tv1, double tu2, double tv2);
void DrawTexturedQuadColors(platform::gfx::Texture* texture, const uint32_t colors[4],
                            const RQuadCorner corners[4], double tu1, double tv1, double tu2, double tv2);

void DrawTexture(int32_t id, double x, double y);
void DrawTextureExt(int32_t id, int32_t color, double xorig, double yorig, double x, double y,
                    double xscale, double yscale, double angle, double alpha);
void DrawTexturePart(int32_t id, int32_t color, double left, double top, double width, double height,
                     double x, double y, double xscale, double yscale, double angle, double alpha);
// A rectangle of an image in texels, right and bottom exclusive.
struct RTexelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// DrawTextureExt covering only the part of the image within (the rest is not drawn):
// the picture is the same wherever the pixels left out would have changed nothing
// (TransparentPixelsChangeNothing with every texel outside the part, and its neighbours
// a filter reads, of alpha 0).
void DrawTextureExtWithin(int32_t id, const RTexelRect& within, int32_t color, double xorig, double yorig,
                          double x, double y, double xscale, double yscale, double angle, double alpha);
void DrawTextureGeneral(int32_t id, int32_t color1, int32_t color2, double left, double top, double width,
                        double height, double x, double y, double xscale, double yscale, double angle,
                        int32_t color3, int32_t color4, double alpha);
void DrawTextureTiled(int32_t id, bool htiled, bool vtiled, double xorig, double yorig, double x, double y,
                      double xscale, double yscale, double areaLeft, double areaTop, double areaWidth,
                      double areaHeight, int32_t color, double alpha);

// Makes the model's images (sprites, backgrounds, fonts) make, free and draw their
// textures here (ImageTextures, model/Image_Texture.h). Done once at program start
// (InstallSeams).
void InstallImageTextures();

}  // namespace qv
