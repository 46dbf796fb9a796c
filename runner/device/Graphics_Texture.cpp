/*
 * Keeps the game's textures in the slots of DeviceState.Textures and draws them as two-triangle
 * quads. Pixels become a texture through AllocateTexture, FillTexture and PreloadTexture, and the
 * slot index is the id handed back. A draw by id looks its slot up with Find, works out corner
 * positions and texture fractions, then goes through PrepareQuads, which sets the device state, to
 * SendQuad, which draws at once. A texture may be larger than its image, so the slot stores both
 * sizes and the fractions are taken from them.
 */
#include "runner/device/Graphics_Texture.h"

#include <algorithm>
#include <cmath>

#include "runner/model/Image_Texture.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Draw.h"

namespace qv {

namespace pg = platform::gfx;


namespace {

// One corner as the device reads it. The order and size of the members must agree with
// kQuadFormat, and sizeof(QuadVertex) is the stride given to DrawPrimitiveUP.
struct QuadVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

// Tells the device how a QuadVertex is laid out; change the two together.
constexpr uint32_t kQuadFormat = 0x142;

// The pointer goes into the table itself, so do not hold it across AllocateTexture or
// ClearTextures, which can grow or empty the table.
RTexture* Find(int32_t id) {
  if (!TextureExists(id)) return nullptr;
  return &DeviceState.Textures[static_cast<size_t>(id)];
}

// Clamp addressing, the texture on stage 0 and the quad vertex format.
bool PrepareQuads(pg::Texture* texture) {
  // SendQuad uses the device without testing it, so a caller must stop when this returns false.
  pg::Device* d = GetDirect3DDevice();
  if (!d) return false;
  // Clamping keeps filtered sampling at one edge from wrapping round to the texels of the opposite
  // edge.
  d->SetTextureStageState(0, pg::TSS_ADDRESSU, pg::TADDRESS_CLAMP);
  d->SetTextureStageState(0, pg::TSS_ADDRESSV, pg::TADDRESS_CLAMP);
  d->SetTexture(0, texture);
  d->SetVertexShader(kQuadFormat);
  return true;
}

// Corners and colours run clockwise from the top left: top left, top right, bottom right, bottom
// left. The fan makes triangles 0-1-2 and 0-2-3 of them, so another order would fold the quad.
// PrepareQuads must have succeeded first.
void SendQuad(const uint32_t colors[4], const RQuadCorner corners[4], double tu1, double tv1, double tu2,
              double tv2) {
  pg::Device* d = GetDirect3DDevice();
  // All four corners lie at the current draw depth.
  float z = static_cast<float>(GetDrawDepth());
  float u1 = static_cast<float>(tu1), v1 = static_cast<float>(tv1);
  float u2 = static_cast<float>(tu2), v2 = static_cast<float>(tv2);
  QuadVertex v[4] = {
      {static_cast<float>(corners[0].x), static_cast<float>(corners[0].y), z, colors[0], u1, v1},
      {static_cast<float>(corners[1].x), static_cast<float>(corners[1].y), z, colors[1], u2, v1},
      {static_cast<float>(corners[2].x), static_cast<float>(corners[2].y), z, colors[2], u2, v2},
      {static_cast<float>(corners[3].x), static_cast<float>(corners[3].y), z, colors[3], u1, v2},
  };
  d->DrawPrimitiveUP(pg::PT_TRIANGLEFAN, 2, v, sizeof(QuadVertex));
}

// The quad of an image rectangle with corner offsets from the anchor (x, y), axis-aligned
// when the angle is negligible, else turned counter-clockwise on the screen.
void DrawImageQuad(const RTexture& t, const uint32_t colors[4], double x, double y, double left, double top,
                   double right, double bottom, double tu1, double tv1, double tu2, double tv2, double angle) {
  if (!PrepareQuads(t.texture.get())) return;
  RQuadCorner c[4];
  // The angle is in radians; below this limit a corner 500 pixels from the anchor would move by
  // less than half a pixel, so the turn is left out and the edges stay exactly straight.
  if (std::fabs(angle) < 0.001) {
    c[0] = {x + left, y + top};
    c[1] = {x + right, y + top};
    c[2] = {x + right, y + bottom};
    c[3] = {x + left, y + bottom};
  } else {
    double cs = std::cos(angle), sn = std::sin(angle);
    // Screen y grows downwards, hence the signs: with an angle of pi/2 the offset (10, 0) lands at
    // (x, y - 10), so what pointed right now points up.
    auto turn = [&](double dx, double dy) { return RQuadCorner{x + dx * cs + dy * sn, y - dx * sn + dy * cs}; };
    c[0] = turn(left, top);
    c[1] = turn(right, top);
    c[2] = turn(right, bottom);
    c[3] = turn(left, bottom);
  }
  SendQuad(colors, c, tu1, tv1, tu2, tv2);
}

}  // namespace

// Takes the first unused slot, or adds one at the end, and gives it an empty texture. On failure
// the result is -1 and the slot stays unused, so the next call can take it.
int32_t AllocateTexture(int32_t width, int32_t height, bool renderTarget) {
  size_t i = 0;
  while (i < DeviceState.Textures.size() && DeviceState.Textures[i].used) ++i;
  if (i == DeviceState.Textures.size()) DeviceState.Textures.emplace_back();
  // A negative size becomes 0. DrawTextureExtWithin relies on this, as std::clamp needs an upper
  // bound not below the lower one.
  width = std::max(width, 0);
  height = std::max(height, 0);
  uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height), levels = 1;
  pg::Format format = pg::FMT_A8R8G8B8;
  uint32_t usage = renderTarget ? uint32_t{pg::USAGE_RENDERTARGET} : 0u;
  // Direct3D accepts render targets only in the default pool, whose contents are lost when the
  // device is reset; managed textures are restored by the runtime.
  pg::Pool pool = renderTarget ? pg::POOL_DEFAULT : pg::POOL_MANAGED;
  pg::Device* device = GetDirect3DDevice();
  // Changes w and h to a size the device can make. Where only powers of two are allowed, 100 x 60
  // becomes 128 x 64.
  if (!D3DX8.D3DXCheckTextureRequirements(device, &w, &h, &levels, usage, &format, pool)) return -1;
  RTexture& slot = DeviceState.Textures[i];
  slot.texture.reset();
  slot.texture = D3DX8.D3DXCreateTexture(device, w, h, 1, usage, pg::FMT_A8R8G8B8, pool);
  if (!slot.texture) return -1;
  // Set only once the texture exists: the functions that go through Find use the texture pointer
  // of a used slot without testing it.
  slot.used = true;
  // The requested size is kept beside the real one, because draws need their quotient to leave out
  // the spare texels.
  slot.imageWidth = width;
  slot.imageHeight = height;
  slot.textureWidth = static_cast<int32_t>(w);
  slot.textureHeight = static_cast<int32_t>(h);
  return static_cast<int32_t>(i);
}

// Loads the image into the top left of the texture, then the repeated edge strips where there is
// room. When a later load fails, the parts already loaded remain and the result is false.
bool FillTexture(int32_t id, const uint32_t* pixels) {
  RTexture* t = Find(id);
  if (!t || !pixels || t->imageWidth < 1 || t->imageHeight < 1) return false;
  pg::Surface* surface = t->texture->GetSurfaceLevel(0);
  if (!surface) return false;
  int32_t iw = t->imageWidth, ih = t->imageHeight;
  // The filled area including the strips. An image of 100 x 60 in a 128 x 64 texture gives 101 x
  // 61; one that fills its texture exactly gives its own size and gets no strips.
  int32_t cw = std::min(iw + 1, t->textureWidth), ch = std::min(ih + 1, t->textureHeight);
  // The pitch is that of the whole source row, even when the rectangle below takes only part of
  // it, so each row starts at the right pixel.
  const uint32_t pitch = static_cast<uint32_t>(iw) * 4;
  // A picture larger than the largest texture keeps its top-left part.
  const pg::Rect image{0, 0, std::min(iw, t->textureWidth), std::min(ih, t->textureHeight)};
  if (!D3DX8.D3DXLoadSurfaceFromMemory(surface, &image, pixels, pg::FMT_A8R8G8B8, pitch, &image)) return false;
  // One extra column and row repeat the image's last ones, so that filtered sampling at
  // the right and bottom edges does not blend in spare texels; each goes in as a strip of
  // its own, the image itself straight from the pixels.
  if (iw < cw) {
    const int32_t rows = image.bottom;
    std::vector<uint32_t> column(static_cast<size_t>(rows));
    // The last pixel of row r: with a width of 100, row 2 gives index 299.
    for (int32_t r = 0; r < rows; ++r) column[static_cast<size_t>(r)] = pixels[static_cast<size_t>(r) * iw + iw - 1];
    const pg::Rect to{iw, 0, iw + 1, rows}, from{0, 0, 1, rows};
    // The strip is one pixel wide, so its pitch is the 4 bytes of a single pixel.
    if (!D3DX8.D3DXLoadSurfaceFromMemory(surface, &to, column.data(), pg::FMT_A8R8G8B8, 4, &from)) return false;
  }
  if (ih < ch) {
    std::vector<uint32_t> row(pixels + static_cast<size_t>(ih - 1) * iw, pixels + static_cast<size_t>(ih) * iw);
    // Repeats the corner pixel too, so the row covers the extra column and has the cw pixels that
    // the load reads.
    if (iw < cw) row.push_back(row.back());
    const pg::Rect to{0, ih, cw, ih + 1}, from{0, 0, cw, 1};
    if (!D3DX8.D3DXLoadSurfaceFromMemory(surface, &to, row.data(), pg::FMT_A8R8G8B8,
                                         static_cast<uint32_t>(cw) * 4, &from))
      return false;
  }
  return true;
}

int32_t CreateTextureFromPixels(int32_t width, int32_t height, const uint32_t* pixels) {
  if (width < 1 || height < 1 || !pixels) return -1;
  int32_t id = AllocateTexture(width, height, false);
  if (id < 0) return -1;
  if (!FillTexture(id, pixels)) {
    // Gives the slot back; otherwise it would stay used with no caller knowing its id.
    FreeTexture(id);
    return -1;
  }
  // Asks for the managed texture to be moved to device memory now, instead of during the first
  // draw that uses it.
  PreloadTexture(id);
  return id;
}

int32_t CreateTextureFromBitmap32(const TBitmap32* bitmap) {
  if (!bitmap) return -1;
  return CreateTextureFromPixels(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->Pixels());
}

int32_t CreateTextureFromAlphaMap(int32_t width, int32_t height, const uint8_t* alpha) {
  if (width < 1 || height < 1 || !alpha) return -1;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // Each texel is white with the given alpha, so 0x80 becomes 0x80FFFFFF and the colour can come
  // from the quad's corners.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint32_t{alpha[i]} << 24) | 0xFFFFFFu;
  return CreateTextureFromPixels(width, height, pixels.data());
}

// The slot stays in the table so that other ids keep their index. AllocateTexture may hand this id
// out again, so callers must forget it. Freeing an unknown or already freed id does nothing.
void FreeTexture(int32_t id) {
  RTexture* t = Find(id);
  if (!t) return;
  t->texture.reset();
  t->used = false;
}

// Makes all ids invalid at once; the next texture gets id 0.
void ClearTextures() { DeviceState.Textures.clear(); }

bool TextureExists(int32_t id) {
  // The test for a negative id comes first, since the cast to size_t would turn it into a huge
  // index.
  return id >= 0 && static_cast<size_t>(id) < DeviceState.Textures.size() && DeviceState.Textures[static_cast<size_t>(id)].used;
}

// The share of the texture's width that the image covers, not a width in pixels: 100 in 128 gives
// 0.78125. An unknown id gives 1.0.
double GetTextureWidth(int32_t id) {
  RTexture* t = Find(id);
  if (!t || t->textureWidth == 0) return 1.0;
  return static_cast<double>(t->imageWidth) / t->textureWidth;
}

double GetTextureHeight(int32_t id) {
  RTexture* t = Find(id);
  if (!t || t->textureHeight == 0) return 1.0;
  return static_cast<double>(t->imageHeight) / t->textureHeight;
}

void PreloadTexture(int32_t id) {
  if (RTexture* t = Find(id)) t->texture->PreLoad();
}

void SetTexturePriority(int32_t id, int32_t priority) {
  if (RTexture* t = Find(id)) t->texture->SetPriority(static_cast<uint32_t>(priority));
}

void BindTexture(int32_t id) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  RTexture* t = Find(id);
  // An unknown id unbinds stage 0, so the texture bound before does not stay in use.
  d->SetTexture(0, t ? t->texture.get() : nullptr);
}

pg::Surface* GetTextureSurface(int32_t id) {
  RTexture* t = Find(id);
  return t ? t->texture->GetSurfaceLevel(0) : nullptr;
}

// The corners are used as given; the half-pixel shift of the draws by id is left to the caller.
void DrawTexturedRect(pg::Texture* texture, uint32_t color, double x1, double y1, double x2, double y2,
                      double tu1, double tv1, double tu2, double tv2) {
  if (!PrepareQuads(texture)) return;
  uint32_t colors[4] = {color, color, color, color};
  RQuadCorner c[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  SendQuad(colors, c, tu1, tv1, tu2, tv2);
}

void DrawTexturedQuad(pg::Texture* texture, uint32_t color, const RQuadCorner corners[4], double tu1,
                      double tv1, double tu2, double tv2) {
  uint32_t colors[4] = {color, color, color, color};
  DrawTexturedQuadColors(texture, colors, corners, tu1, tv1, tu2, tv2);
}

void DrawTexturedQuadColors(pg::Texture* texture, const uint32_t colors[4], const RQuadCorner corners[4],
                            double tu1, double tv1, double tu2, double tv2) {
  if (!PrepareQuads(texture)) return;
  SendQuad(colors, corners, tu1, tv1, tu2, tv2);
}

void DrawTexture(int32_t id, double x, double y) {
  RTexture* t = Find(id);
  if (!t) return;
  uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // Direct3D of this kind puts pixel centres on whole coordinates, so the quad moves by half a
  // pixel to lay texels exactly on pixels. A 32-pixel image at x = 10 spans 9.5 to 41.5.
  DrawImageQuad(*t, white, x, y, -0.5, -0.5, t->imageWidth - 0.5, t->imageHeight - 0.5, 0, 0,
                static_cast<double>(t->imageWidth) / t->textureWidth,
                static_cast<double>(t->imageHeight) / t->textureHeight, 0);
}

void DrawTextureExt(int32_t id, int32_t color, double xorig, double yorig, double x, double y, double xscale,
                    double yscale, double angle, double alpha) {
  RTexture* t = Find(id);
  if (!t) return;
  uint32_t c = ColorToARGB(color, alpha);
  uint32_t colors[4] = {c, c, c, c};
  // The origin is in unscaled image pixels and lands on (x, y), about which the quad turns. With
  // xorig 16, xscale 2 and a width of 32 the edges are -32.5 and 31.5. A negative scale puts right
  // before left and so mirrors the image.
  double left = -xscale * xorig - 0.5, top = -yscale * yorig - 0.5;
  DrawImageQuad(*t, colors, x, y, left, top, left + t->imageWidth * xscale, top + t->imageHeight * yscale, 0, 0,
                static_cast<double>(t->imageWidth) / t->textureWidth,
                static_cast<double>(t->imageHeight) / t->textureHeight, angle);
}

void DrawTextureExtWithin(int32_t id, const RTexelRect& within, int32_t color, double xorig, double yorig,
                          double x, double y, double xscale, double yscale, double angle, double alpha) {
  RTexture* t = Find(id);
  if (!t) return;
  // The far edge is clamped from the near one, so a reversed rectangle comes out empty: left 40
  // and right 10 in a width of 64 give l = r = 40.
  const int32_t l = std::clamp(within.left, 0, t->imageWidth), r = std::clamp(within.right, l, t->imageWidth);
  const int32_t u = std::clamp(within.top, 0, t->imageHeight), b = std::clamp(within.bottom, u, t->imageHeight);
  if (r == l || b == u) return;
  uint32_t c = ColorToARGB(color, alpha);
  uint32_t colors[4] = {c, c, c, c};
  const double left = -xscale * xorig - 0.5, top = -yscale * yorig - 0.5;
  const double tw = t->textureWidth, th = t->textureHeight;
  // Positions and texture fractions are cut at the same texels, so the part lies where
  // DrawTextureExt would put it. With l = 25, r = 75, scale 2 and origin 0 it spans 49.5 to 149.5.
  DrawImageQuad(*t, colors, x, y, left + l * xscale, top + u * yscale, left + r * xscale, top + b * yscale, l / tw,
                u / th, r / tw, b / th, angle);
}

void DrawTexturePart(int32_t id, int32_t color, double left, double top, double width, double height, double x,
                     double y, double xscale, double yscale, double angle, double alpha) {
  DrawTextureGeneral(id, color, color, left, top, width, height, x, y, xscale, yscale, angle, color, color, alpha);
}

// color1 to color4 run clockwise from the top left corner. The anchor is the part's own top left,
// about which it turns. The part is not clamped to the image.
void DrawTextureGeneral(int32_t id, int32_t color1, int32_t color2, double left, double top, double width,
                        double height, double x, double y, double xscale, double yscale, double angle,
                        int32_t color3, int32_t color4, double alpha) {
  RTexture* t = Find(id);
  if (!t) return;
  uint32_t colors[4] = {ColorToARGB(color1, alpha), ColorToARGB(color2, alpha), ColorToARGB(color3, alpha),
                        ColorToARGB(color4, alpha)};
  double tw = t->textureWidth, th = t->textureHeight;
  DrawImageQuad(*t, colors, x, y, -0.5, -0.5, width * xscale - 0.5, height * yscale - 0.5, left / tw, top / th,
                (left + width) / tw, (top + height) / th, angle);
}

void DrawTextureTiled(int32_t id, bool htiled, bool vtiled, double xorig, double yorig, double x, double y,
                      double xscale, double yscale, double areaLeft, double areaTop, double areaWidth,
                      double areaHeight, int32_t color, double alpha) {
  RTexture* t = Find(id);
  if (!t) return;
  // Tiles advance by whole pixels while each quad keeps its unrounded size: a width of 10 at scale
  // 1.26 steps by 13.
  int64_t sw = RoundToInt(t->imageWidth * xscale), sh = RoundToInt(t->imageHeight * yscale);
  // A step below 1 would divide by zero in start or keep the loops from advancing; negative scales
  // end here too.
  if (sw < 1 || sh < 1) return;
  // Done once for all tiles, which share texture and state, so the loops can call SendQuad
  // directly.
  if (!PrepareQuads(t->texture.get())) return;
  uint32_t c = ColorToARGB(color, alpha);
  uint32_t colors[4] = {c, c, c, c};
  double left = -xscale * xorig - 0.5, top = -yscale * yorig - 0.5;
  double right = xscale * t->imageWidth + left, bottom = yscale * t->imageHeight + top;
  double tu2 = static_cast<double>(t->imageWidth) / t->textureWidth;
  double tv2 = static_cast<double>(t->imageHeight) / t->textureHeight;
  // The first anchor at or before the area's near edge, on the grid of steps through
  // the rounded position.
  auto start = [](int64_t p, int64_t step, double nearEdge) {
    // With p = 70 and step 32 the remainder is 6, which moves back to -26. A near edge of 0 keeps
    // -26; a near edge of 100 advances it to 70, as 102 would lie past the edge.
    p -= (p / step) * step;
    if (p > 0) p -= step;
    while (static_cast<double>(p + step) < nearEdge) p += step;
    return p;
  };
  int64_t cx = RoundToInt(x);
  if (htiled) cx = start(cx, sw, areaLeft);
  while (static_cast<double>(cx) < areaLeft + areaWidth) {
    // Each column starts again from the same row position.
    int64_t cy = RoundToInt(y);
    if (vtiled) cy = start(cy, sh, areaTop);
    while (static_cast<double>(cy) < areaTop + areaHeight) {
      RQuadCorner q[4] = {{cx + left, cy + top}, {cx + right, cy + top}, {cx + right, cy + bottom},
                          {cx + left, cy + bottom}};
      SendQuad(colors, q, 0, 0, tu2, tv2);
      // Without tiling in a direction a single pass is made at the rounded position, and only if
      // that lies before the area's far edge.
      if (!vtiled) break;
      cy += sh;
    }
    if (!htiled) break;
    cx += sw;
  }
}

// DrawTextureExtWithin is not among the functions handed over.
void InstallImageTextures() {
  RImageTextures& textures = ImageTextures();
  textures.from_bitmap = CreateTextureFromBitmap32;
  textures.from_alpha_map = CreateTextureFromAlphaMap;
  textures.free = FreeTexture;
  textures.draw = DrawTexture;
  textures.draw_ext = DrawTextureExt;
  textures.draw_part = DrawTexturePart;
  textures.draw_general = DrawTextureGeneral;
  textures.draw_tiled = DrawTextureTiled;
}

}  // namespace qv
