// Surfaces: off-screen images the game draws into and draws from. Each is a render-target
// texture of the texture table with the size asked for. Drawing can be redirected into
// one surface at a time and back to the back buffer; surfaces are drawn like textures,
// read back into bitmaps and copied between. The id handed to scripts is the slot index.
//
// Render-target textures do not survive a device reset, so every surface is freed before
// one (FreeAllSurfaces); a kept id then names no surface.
//
// Colours are BGR, alphas 0..1, angles in degrees. Draws and copies with a surface that
// does not exist do nothing; reads give -1, none or 0.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"
#include "platform/image/ImageBitmap.h"

namespace qv {

// The table of surfaces (of RSurface slots) and the drawing target are the device's
// (RDeviceState, Graphics_D3D.h).

// The first free slot (else a new one) with a render-target texture of width x height;
// -1 when the texture cannot be made, the slot then staying free. Sizes below 0 or
// beyond the device's largest texture are refused.
int32_t CreateSurface(int32_t width, int32_t height);
bool SurfaceExists(int32_t id);
void FreeSurface(int32_t id);
void FreeAllSurfaces();
// Makes the device let the surfaces go before a reset and before it goes, and the
// textures when it is made and before it goes (SetDeviceResources). Done once at program
// start (InstallSeams).
void InstallDeviceResources();
int32_t GetSurfaceWidth(int32_t id);
int32_t GetSurfaceHeight(int32_t id);
int32_t GetSurfaceTexture(int32_t id);

// The surface drawing goes into, -1 for the back buffer.
int32_t GetSurfaceTarget();
// Drawing goes into the surface, with surface pixels as coordinates; false without a
// device, for a missing surface or when the device refuses (the target then unchanged).
bool SetSurfaceTarget(int32_t id);
// Drawing goes back to the back buffer, with the whole drawing area as coordinates;
// false when no surface is the target.
bool ResetSurfaceTarget();

void DrawSurface(int32_t id, double x, double y);
void DrawSurfaceExt(int32_t id, double x, double y, double xscale, double yscale, double angle, int32_t colour,
                    double alpha);
void DrawSurfaceStretchedExt(int32_t id, double x, double y, double width, double height, int32_t colour,
                             double alpha);
void DrawSurfacePartExt(int32_t id, double left, double top, double width, double height, double x, double y,
                        double xscale, double yscale, int32_t colour, double alpha);
void DrawSurfaceGeneral(int32_t id, int32_t colour1, int32_t colour2, double left, double top, double width,
                        double height, double x, double y, double xscale, double yscale, double angle,
                        int32_t colour3, int32_t colour4, double alpha);
void DrawSurfaceTiledExt(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                         double areaLeft, double areaTop, double areaWidth, double areaHeight, int32_t colour,
                         double alpha);

// A new 32-bit bitmap of the part, its words 0xAARRGGBB as drawn; x and y below 0 count as
// 0 (w and h are not reduced for it), w and h are cut to the surface. None without a
// device, for a missing surface or an empty part. The caller owns the bitmap.
std::unique_ptr<platform::ImageBitmap> CaptureSurfacePart(int32_t id, int32_t x, int32_t y, int32_t width,
                                                          int32_t height);
std::unique_ptr<platform::ImageBitmap> CaptureSurface(int32_t id);
// The BGR colour at (x, y); 0 when nothing can be read.
int32_t GetSurfacePixel(int32_t id, int32_t x, int32_t y);

// Plain pixel copies (no blending, no scaling), clipped to both surfaces. A surface
// copied onto itself copies nothing.
void CopySurfacePart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys,
                     int32_t ws, int32_t hs);
void CopySurface(int32_t destination, int32_t x, int32_t y, int32_t source);

}  // namespace qv
