// The vocabulary of the graphics device: the numbers of its render states, texture-stage
// states, blend factors, vertex-format bits, pixel formats and primitive kinds, and the
// small records (matrix, vector, rectangle, viewport, light, material) it takes.
// The numbers are the classic Direct3D 8 ones, so game-facing code can pass them through
// unchanged.
#pragma once

#include <cstdint>

namespace platform::gfx {

// Render states (the subset the device implements; any other number is stored only).
enum RenderState : uint32_t {
  RS_ZENABLE = 7,
  RS_FILLMODE = 8,
  RS_SHADEMODE = 9,
  RS_ZWRITEENABLE = 14,
  RS_ALPHATESTENABLE = 15,
  RS_SRCBLEND = 19,
  RS_DESTBLEND = 20,
  RS_CULLMODE = 22,
  RS_ZFUNC = 23,
  RS_ALPHAREF = 24,
  RS_ALPHAFUNC = 25,
  RS_DITHERENABLE = 26,
  RS_ALPHABLENDENABLE = 27,
  RS_FOGENABLE = 28,
  RS_FOGCOLOR = 34,
  RS_FOGTABLEMODE = 35,
  RS_FOGSTART = 36,
  RS_FOGEND = 37,
  RS_FOGDENSITY = 38,
  RS_RANGEFOGENABLE = 48,
  RS_TEXTUREFACTOR = 60,
  RS_LIGHTING = 137,
  RS_AMBIENT = 139,
  RS_FOGVERTEXMODE = 140,
  RS_COLORVERTEX = 141,
  RS_LOCALVIEWER = 142,
  RS_NORMALIZENORMALS = 143,
  RS_POINTSIZE = 154,
  RS_COLORWRITEENABLE = 168,
  RS_BLENDOP = 171,
  RS_COUNT = 256,
};

// Texture-stage states of stage 0 (and the others, which are stored but not used).
enum TextureStageState : uint32_t {
  TSS_COLOROP = 1,
  TSS_COLORARG1 = 2,
  TSS_COLORARG2 = 3,
  TSS_ALPHAOP = 4,
  TSS_ALPHAARG1 = 5,
  TSS_ALPHAARG2 = 6,
  TSS_ADDRESSU = 13,
  TSS_ADDRESSV = 14,
  TSS_BORDERCOLOR = 15,
  TSS_MAGFILTER = 16,
  TSS_MINFILTER = 17,
  TSS_MIPFILTER = 18,
  TSS_COUNT = 32,
};
constexpr int kTextureStages = 8;

// Texture operations and arguments.
enum : uint32_t {
  TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4,
  TOP_MODULATE2X = 5, TOP_MODULATE4X = 6, TOP_ADD = 7, TOP_ADDSIGNED = 8,
  TOP_SUBTRACT = 10,
  TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2, TA_TFACTOR = 3,
};

// Addressing and filters.
enum : uint32_t {
  TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3, TADDRESS_BORDER = 4,
  TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2,
};

// Blend factors, comparisons, cull, shade and fog modes.
enum : uint32_t {
  BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_DESTALPHA = 7, BLEND_INVDESTALPHA = 8,
  BLEND_DESTCOLOR = 9, BLEND_INVDESTCOLOR = 10, BLEND_SRCALPHASAT = 11,
  BLEND_BOTHSRCALPHA = 12, BLEND_BOTHINVSRCALPHA = 13,
  BLENDOP_ADD = 1, BLENDOP_SUBTRACT = 2, BLENDOP_REVSUBTRACT = 3, BLENDOP_MIN = 4, BLENDOP_MAX = 5,
  CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4, CMP_GREATER = 5,
  CMP_NOTEQUAL = 6, CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8,
  CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3,
  SHADE_FLAT = 1, SHADE_GOURAUD = 2,
  FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3,
  FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3,
};

// Vertex-format bits.
enum : uint32_t {
  FVF_XYZ = 0x002,
  FVF_XYZRHW = 0x004,
  FVF_POSITION_MASK = 0x00E,
  FVF_NORMAL = 0x010,
  FVF_PSIZE = 0x020,
  FVF_DIFFUSE = 0x040,
  FVF_SPECULAR = 0x080,
  FVF_TEXCOUNT_MASK = 0xF00,
  FVF_TEXCOUNT_SHIFT = 8,
};

// Pixel formats.
enum Format : uint32_t {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20,
  FMT_A8R8G8B8 = 21,
  FMT_X8R8G8B8 = 22,
  FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24,
  FMT_A1R5G5B5 = 25,
  FMT_D16 = 80,
};

// Bytes per pixel of a format, 0 for the ones the device does not handle.
int FormatBytes(Format format);

enum PrimitiveType : uint32_t {
  PT_POINTLIST = 1, PT_LINELIST = 2, PT_LINESTRIP = 3,
  PT_TRIANGLELIST = 4, PT_TRIANGLESTRIP = 5, PT_TRIANGLEFAN = 6,
};

enum TransformType : uint32_t { TS_VIEW = 2, TS_PROJECTION = 3, TS_WORLD = 256 };

enum : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };

enum : uint32_t { USAGE_RENDERTARGET = 1 };
enum Pool : uint32_t { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2 };

enum : uint32_t { LOCK_READONLY = 16 };

// Raster capability bits reported by the device.
enum : uint32_t { RASTERCAPS_FOGVERTEX = 0x80, RASTERCAPS_FOGTABLE = 0x100, RASTERCAPS_FOGRANGE = 0x10000 };

// A 4 x 4 matrix for row vectors: a point p maps to p x M, so translations sit in row 3
// (m[3][0..2]) and M1 x M2 applies M1 first.
struct Matrix {
  float m[4][4];
};

struct Vector3 {
  float x, y, z;
};

// left, top inclusive; right, bottom exclusive.
struct Rect {
  int32_t left, top, right, bottom;
};

struct Point {
  int32_t x, y;
};

struct Viewport {
  uint32_t x, y, width, height;
  float minZ, maxZ;
};

struct ColorValue {
  float r, g, b, a;
};

enum LightType : uint32_t { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

struct Light {
  LightType type;
  ColorValue diffuse, specular, ambient;
  Vector3 position, direction;
  float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power;
};

struct Caps {
  uint32_t rasterCaps;
  uint32_t maxTextureWidth, maxTextureHeight;
  bool texturePow2;  // textures must have power-of-two sides
  uint32_t maxActiveLights;
};

// What the device is made with and reset to.
struct PresentParameters {
  uint32_t backBufferWidth, backBufferHeight;
  Format backBufferFormat;
  bool enableAutoDepthStencil;
  Format autoDepthStencilFormat;
};

struct DisplayMode {
  uint32_t width, height, refreshRate;
  Format format;
};

}  // namespace platform::gfx
