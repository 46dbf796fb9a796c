/*
 * Keeps a table of off-screen render targets in DeviceState, each slot pairing a texture of the
 * texture table with its size, and the slot index serves as the id. Most functions turn an id into
 * a slot through Find, which filters out bad and freed ids, then pass the slot's texture to the
 * texture drawing code or its pixel surface to the device. Redirected drawing rests on two shared
 * fields: CurrentTarget names the active surface, and KeptRenderTarget holds what the device drew
 * into before. Both are set by SetSurfaceTarget and cleared by ResetSurfaceTarget or
 * FreeAllSurfaces. Captures and copies clip their rectangles before the device sees them.
 */
#include "runner/device/Graphics_Surface.h"

#include <cstring>
#include <numbers>

#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Texture.h"

namespace qv {

namespace pg = platform::gfx;


namespace {

constexpr double DEGREES = std::numbers::pi / 180.0;

// The result points into the table itself, so don't hold it across CreateSurface, which may grow
// the table.
const RSurface* Find(int32_t id) { return SurfaceExists(id) ? &DeviceState.Surfaces[static_cast<size_t>(id)] : nullptr; }

// Can be null, so callers test the result before handing it to the device.
pg::Surface* LevelOf(const RSurface& s) { return GetTextureSurface(s.texture); }

}  // namespace

int32_t CreateSurface(int32_t width, int32_t height) {
  size_t i = 0;
  while (i < DeviceState.Surfaces.size() && DeviceState.Surfaces[i].used) ++i;
  // The table grows before the checks below. If one of them fails, the new slot stays with used
  // unset and the next call picks it up.
  if (i == DeviceState.Surfaces.size()) DeviceState.Surfaces.emplace_back();
  pg::Device* device = GetDirect3DDevice();
  if (!device || width < 0 || height < 0) return -1;
  // A render target larger than the device's textures would be cut to their size and
  // leave most of the surface outside it.
  const pg::Caps& caps = device->GetCaps();
  if (static_cast<uint32_t>(width) > caps.maxTextureWidth || static_cast<uint32_t>(height) > caps.maxTextureHeight)
    return -1;
  const int32_t texture = AllocateTexture(width, height, true);
  if (texture < 0) return -1;
  // The slot is filled only once the texture exists, so a failed creation leaves nothing marked as
  // used.
  RSurface& slot = DeviceState.Surfaces[i];
  slot.texture = texture;
  slot.width = width;
  slot.height = height;
  slot.used = true;
  return static_cast<int32_t>(i);
}

// The range test comes first, so the table is never indexed with a bad id. A freed slot stays in
// the table and is told apart only by its used flag.
bool SurfaceExists(int32_t id) { return id >= 0 && id < static_cast<int32_t>(DeviceState.Surfaces.size()) && DeviceState.Surfaces[static_cast<size_t>(id)].used; }

void FreeSurface(int32_t id) {
  if (!SurfaceExists(id)) return;
  // Drawing must leave the surface before its texture is freed, or the device would still be aimed
  // at it.
  if (DeviceState.CurrentTarget == id) ResetSurfaceTarget();
  RSurface& s = DeviceState.Surfaces[static_cast<size_t>(id)];
  FreeTexture(s.texture);
  s.texture = -1;
  s.used = false;
}

void FreeAllSurfaces() {
  // Slots are marked free rather than removed, so later surfaces take ids from 0 upwards again.
  for (size_t i = 0; i < DeviceState.Surfaces.size(); ++i) FreeSurface(static_cast<int32_t>(i));
  // Without a device the target cannot be reset; the reset device targets its back
  // buffer again anyway.
  DeviceState.CurrentTarget = -1;
  DeviceState.KeptRenderTarget = nullptr;
}

void InstallDeviceResources() { SetDeviceResources({FreeAllSurfaces, ClearTextures}); }

int32_t GetSurfaceWidth(int32_t id) {
  const RSurface* s = Find(id);
  return s ? s->width : -1;
}

int32_t GetSurfaceHeight(int32_t id) {
  const RSurface* s = Find(id);
  return s ? s->height : -1;
}

int32_t GetSurfaceTexture(int32_t id) {
  const RSurface* s = Find(id);
  return s ? s->texture : -1;
}

int32_t GetSurfaceTarget() { return DeviceState.CurrentTarget; }

bool SetSurfaceTarget(int32_t id) {
  pg::Device* device = GetDirect3DDevice();
  const RSurface* s = Find(id);
  if (!device || !s) return false;
  // Selecting the active surface again changes nothing: viewport and projection stay as the game
  // last set them.
  if (DeviceState.CurrentTarget == id) return true;
  pg::Surface* level = LevelOf(*s);
  if (!level) return false;
  // Going back first makes the GetRenderTarget below return the original target. Without it,
  // switching straight from surface 1 to surface 2 would keep surface 1 as the target to return
  // to.
  if (DeviceState.CurrentTarget >= 0) ResetSurfaceTarget();
  pg::Surface* back = device->GetRenderTarget();
  if (!back) return false;
  if (!device->SetRenderTarget(level, false)) return false;
  DeviceState.KeptRenderTarget = back;
  SetDrawingViewport(0, 0, s->width, s->height);
  SetProjection2D(0, 0, s->width, s->height, 0);
  DeviceState.CurrentTarget = id;
  return true;
}

bool ResetSurfaceTarget() {
  pg::Device* device = GetDirect3DDevice();
  // A null KeptRenderTarget doubles as the sign that no surface is active.
  if (!device || !DeviceState.KeptRenderTarget) return false;
  // The kept target is forgotten only after the device accepts the switch, so a refused reset can
  // be tried again.
  if (!device->SetRenderTarget(DeviceState.KeptRenderTarget, false)) return false;
  int32_t w = 0, h = 0;
  GetDrawingAreaSize(w, h);
  SetDrawingViewport(0, 0, w, h);
  SetProjection2D(0, 0, w, h, 0);
  DeviceState.KeptRenderTarget = nullptr;
  DeviceState.CurrentTarget = -1;
  return true;
}

void DrawSurface(int32_t id, double x, double y) {
  if (const RSurface* s = Find(id)) DrawTexture(s->texture, x, y);
}

void DrawSurfaceExt(int32_t id, double x, double y, double xscale, double yscale, double angle, int32_t colour,
                    double alpha) {
  if (const RSurface* s = Find(id))
    DrawTextureExt(s->texture, colour, 0, 0, x, y, xscale, yscale, angle * DEGREES, alpha);
}

void DrawSurfaceStretchedExt(int32_t id, double x, double y, double width, double height, int32_t colour,
                             double alpha) {
  const RSurface* s = Find(id);
  // The size tests also guard the divisions below. A surface 64 wide stretched to 160 is drawn
  // with a horizontal scale of 2.5.
  if (!s || width <= 0 || height <= 0 || s->width < 1 || s->height < 1) return;
  DrawTextureExt(s->texture, colour, 0, 0, x, y, width / s->width, height / s->height, 0, alpha);
}

void DrawSurfacePartExt(int32_t id, double left, double top, double width, double height, double x, double y,
                        double xscale, double yscale, int32_t colour, double alpha) {
  if (const RSurface* s = Find(id))
    DrawTexturePart(s->texture, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha);
}

void DrawSurfaceGeneral(int32_t id, int32_t colour1, int32_t colour2, double left, double top, double width,
                        double height, double x, double y, double xscale, double yscale, double angle,
                        int32_t colour3, int32_t colour4, double alpha) {
  if (const RSurface* s = Find(id))
    DrawTextureGeneral(s->texture, colour1, colour2, left, top, width, height, x, y, xscale, yscale,
                       angle * DEGREES, colour3, colour4, alpha);
}

void DrawSurfaceTiledExt(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                         double areaLeft, double areaTop, double areaWidth, double areaHeight, int32_t colour,
                         double alpha) {
  if (const RSurface* s = Find(id))
    DrawTextureTiled(s->texture, htiled, vtiled, 0, 0, x, y, xscale, yscale, areaLeft, areaTop, areaWidth,
                     areaHeight, colour, alpha);
}

std::unique_ptr<platform::ImageBitmap> CaptureSurfacePart(int32_t id, int32_t x, int32_t y, int32_t width,
                                                          int32_t height) {
  pg::Device* device = GetDirect3DDevice();
  const RSurface* s = Find(id);
  if (!device || !s) return nullptr;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Added in 64 bits, as x + width could overflow 32. A start past the edge gives a negative
  // width: x = 120 and width = 10 on a surface 100 wide leave -20, which the next test rejects.
  if (static_cast<int64_t>(x) + width > s->width) width = s->width - x;
  if (static_cast<int64_t>(y) + height > s->height) height = s->height - y;
  if (width < 1 || height < 1) return nullptr;
  pg::Surface* level = LevelOf(*s);
  if (!level) return nullptr;
  // The pixels are copied to an image surface first, and that one is locked for reading. Its
  // 32-bit format matches the 4 bytes per pixel copied below.
  auto image = device->CreateImageSurface(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                          pg::FMT_A8R8G8B8);
  if (!image) return nullptr;
  // Right and bottom are exclusive, so the rectangle covers exactly width x height pixels.
  const pg::Rect rect{x, y, x + width, y + height};
  const pg::Point origin{0, 0};
  if (!device->CopyRects(level, &rect, image.get(), &origin)) return nullptr;
  auto bitmap = std::make_unique<platform::ImageBitmap>();
  if (!bitmap->SetSize(width, height)) return nullptr;
  bitmap->SetBitsPerPixel(32);
  const uint8_t* pixels = image->Lock();
  if (!pixels) return nullptr;
  // Copied row by row because the image's pitch may be larger than width * 4.
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(bitmap->Scanline(row), pixels + static_cast<size_t>(row) * image->Pitch(),
                static_cast<size_t>(width) * 4);
  image->Unlock();
  return bitmap;
}

std::unique_ptr<platform::ImageBitmap> CaptureSurface(int32_t id) {
  if (!GetDirect3DDevice()) return nullptr;
  return CaptureSurfacePart(id, 0, 0, GetSurfaceWidth(id), GetSurfaceHeight(id));
}

// Goes through a full 1 x 1 capture, so each call costs a device copy and a lock. A negative x or
// y reads column or row 0, and a result of 0 can also be a black pixel.
int32_t GetSurfacePixel(int32_t id, int32_t x, int32_t y) {
  auto bitmap = CaptureSurfacePart(id, x, y, 1, 1);
  if (!bitmap) return 0;
  const uint32_t p = bitmap->Scanline(0)[0];
  // Swaps red and blue and drops alpha: 0xFF112233 becomes 0x332211.
  return static_cast<int32_t>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

void CopySurfacePart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys,
                     int32_t ws, int32_t hs) {
  pg::Device* device = GetDirect3DDevice();
  const RSurface* d = Find(destination);
  const RSurface* s = Find(source);
  if (!device || !d || !s) return;
  // 64-bit arithmetic: the clipping moves positions by sizes that the game chose.
  int64_t X = x, Y = y, XS = xs, YS = ys, WS = ws, HS = hs;
  // Cutting the source's left or top edge moves the destination by the same amount, so the
  // remaining pixels land where they would have: XS = -5, X = 20, WS = 30 become 0, 25, 25.
  if (XS < 0) { X -= XS; WS += XS; XS = 0; }
  if (YS < 0) { Y -= YS; HS += YS; YS = 0; }
  if (XS + WS > s->width) WS = s->width - XS;
  if (YS + HS > s->height) HS = s->height - YS;
  // The same cut from the destination's side: X = -10, XS = 0, WS = 50 become 0, 10, 40. XS + WS
  // is unchanged by it, so the source limit applied above still holds.
  if (X < 0) { XS -= X; WS += X; X = 0; }
  if (Y < 0) { YS -= Y; HS += Y; Y = 0; }
  if (X + WS > d->width) WS = d->width - X;
  if (Y + HS > d->height) HS = d->height - Y;
  if (WS < 1 || HS < 1) return;
  pg::Surface* from = LevelOf(*s);
  pg::Surface* to = LevelOf(*d);
  if (!from || !to) return;
  const pg::Rect rect{static_cast<int32_t>(XS), static_cast<int32_t>(YS), static_cast<int32_t>(XS + WS),
                      static_cast<int32_t>(YS + HS)};
  const pg::Point at{static_cast<int32_t>(X), static_cast<int32_t>(Y)};
  device->CopyRects(from, &rect, to, &at);
}

// Checked here because a missing source would otherwise pass on sizes of -1.
void CopySurface(int32_t destination, int32_t x, int32_t y, int32_t source) {
  if (!GetDirect3DDevice() || !SurfaceExists(destination) || !SurfaceExists(source)) return;
  CopySurfacePart(destination, x, y, source, 0, 0, GetSurfaceWidth(source), GetSurfaceHeight(source));
}

}  // namespace qv
