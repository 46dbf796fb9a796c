/*
 * Builds transform matrices for row vectors and helps to create textures and fill surfaces. Each
 * matrix function writes all of out and returns it, so calls can be nested as arguments.
 * CreateTexture passes its request through CheckTextureRequirements before the device sees it.
 * LoadSurfaceFromMemory checks both rectangles, then either uploads the caller's pixels directly
 * or builds a scaled 32-bit copy, which goes to an image's memory or to a texture.
 */
#include "platform/gfx/Utility.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace platform::gfx {

namespace {

Matrix IdentityMatrix() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// A zero vector comes back unchanged, which avoids a division by zero.
Vector3 Normalize(Vector3 v) {
  float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (l == 0.0f) return v;
  return {v.x / l, v.y / l, v.z / l};
}

Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz) {
  *out = IdentityMatrix();
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
  *out = IdentityMatrix();
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

// Row 1 is the image of the Y axis: at 90 degrees it is (0, 0, 1), so a positive angle turns +Y
// towards +Z.
Matrix* MatrixRotationX(Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = IdentityMatrix();
  out->m[1][1] = c;
  out->m[1][2] = s;
  out->m[2][1] = -s;
  out->m[2][2] = c;
  return out;
}

// The sine signs are mirrored against the X and Z versions, so that a positive angle turns +Z
// towards +X.
Matrix* MatrixRotationY(Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = IdentityMatrix();
  out->m[0][0] = c;
  out->m[0][2] = -s;
  out->m[2][0] = s;
  out->m[2][2] = c;
  return out;
}

Matrix* MatrixRotationZ(Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = IdentityMatrix();
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
  return out;
}

// The formula holds only for an axis of unit length, hence the Normalize; callers may pass any
// non-zero length.
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle) {
  Vector3 v = Normalize(*axis);
  float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  *out = IdentityMatrix();
  out->m[0][0] = t * v.x * v.x + c;
  out->m[0][1] = t * v.x * v.y + s * v.z;
  out->m[0][2] = t * v.x * v.z - s * v.y;
  out->m[1][0] = t * v.x * v.y - s * v.z;
  out->m[1][1] = t * v.y * v.y + c;
  out->m[1][2] = t * v.y * v.z + s * v.x;
  out->m[2][0] = t * v.x * v.z + s * v.y;
  out->m[2][1] = t * v.y * v.z - s * v.x;
  out->m[2][2] = t * v.z * v.z + c;
  return out;
}

// The product is gathered in r and copied at the end, so out may be the same matrix as m1 or m2.
Matrix* MatrixMultiply(Matrix* out, const Matrix* m1, const Matrix* m2) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += m1->m[i][k] * m2->m[k][j];
      r.m[i][j] = s;
    }
  *out = r;
  return out;
}

// The camera's axes form the columns and row 3 moves the eye to the origin: with the eye at (0, 0,
// -5) looking at the origin, m[3][2] is 5, so the origin lands at depth 5. up must not be parallel
// to the view direction, or x and y both become zero.
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
  Vector3 z = Normalize({at->x - eye->x, at->y - eye->y, at->z - eye->z});
  Vector3 x = Normalize(Cross(*up, z));
  Vector3 y = Cross(z, x);
  *out = IdentityMatrix();
  out->m[0][0] = x.x; out->m[0][1] = y.x; out->m[0][2] = z.x;
  out->m[1][0] = x.y; out->m[1][1] = y.y; out->m[1][2] = z.y;
  out->m[2][0] = x.z; out->m[2][1] = y.z; out->m[2][2] = z.z;
  out->m[3][0] = -Dot(x, *eye);
  out->m[3][1] = -Dot(y, *eye);
  out->m[3][2] = -Dot(z, *eye);
  return out;
}

// fovY is in radians. m[2][3] copies z into w, and the divide by w then maps zNear to 0 and zFar
// to 1. With planes 1 and 101 the terms are 1.01 and -1.01: z = 101 gives 101 / 101 = 1. The
// planes must differ and aspect must not be zero.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar) {
  float ys = 1.0f / std::tan(fovY / 2.0f);
  float xs = ys / aspect;
  *out = Matrix{};
  out->m[0][0] = xs;
  out->m[1][1] = ys;
  out->m[2][2] = zFar / (zFar - zNear);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zNear * zFar / (zFar - zNear);
  return out;
}

// width and height are measured at the near plane: x = width / 2 at z = zNear gives zNear / zNear
// = 1.
Matrix* MatrixPerspectiveLH(Matrix* out, float width, float height, float zNear, float zFar) {
  *out = Matrix{};
  out->m[0][0] = 2.0f * zNear / width;
  out->m[1][1] = 2.0f * zNear / height;
  out->m[2][2] = zFar / (zFar - zNear);
  out->m[2][3] = 1.0f;
  out->m[3][2] = zNear * zFar / (zNear - zFar);
  return out;
}

// w stays 1, so depth runs linearly from 0 at zNear to 1 at zFar.
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar) {
  *out = IdentityMatrix();
  out->m[0][0] = 2.0f / width;
  out->m[1][1] = 2.0f / height;
  out->m[2][2] = 1.0f / (zFar - zNear);
  out->m[3][2] = zNear / (zNear - zFar);
  return out;
}

// Adjusts the request in place. Null pointers are skipped, with 256 standing in for a missing
// side; levels becomes 1, and a format other than the two 32-bit ones, such as FMT_R5G6B5, becomes
// FMT_A8R8G8B8.
bool CheckTextureRequirements(Device* device, uint32_t* width, uint32_t* height,
                              uint32_t* levels, uint32_t usage, Format* format, Pool pool) {
  if (!device) return false;
  uint32_t w = width ? *width : 256, h = height ? *height : 256;
  device->CheckTextureSize(w, h);
  if (width) *width = w;
  if (height) *height = h;
  if (levels) *levels = 1;
  if (format && *format != FMT_A8R8G8B8 && *format != FMT_X8R8G8B8) *format = FMT_A8R8G8B8;
  (void)usage;
  (void)pool;
  return true;
}

std::unique_ptr<Texture> CreateTexture(Device* device, uint32_t width, uint32_t height,
                                       uint32_t levels, uint32_t usage, Format format, Pool pool) {
  if (!device) return nullptr;
  // The parameters are local copies, so the texture may differ from what was asked without the
  // caller's variables showing it.
  if (!CheckTextureRequirements(device, &width, &height, &levels, usage, &format, pool)) return nullptr;
  return device->CreateTexture(width, height, levels, usage, format, pool);
}

bool LoadSurfaceFromMemory(Surface* dest, const Rect* destRect, const void* source,
                           Format sourceFormat, uint32_t sourcePitch, const Rect* sourceRect) {
  if (!dest || !source) return false;
  if (sourceFormat != FMT_A8R8G8B8 && sourceFormat != FMT_X8R8G8B8) return false;
  Rect d = destRect ? *destRect
                    : Rect{0, 0, static_cast<int32_t>(dest->Width()), static_cast<int32_t>(dest->Height())};
  // Without a source rectangle the source takes the destination's size, so nothing is scaled.
  Rect s = sourceRect ? *sourceRect : Rect{0, 0, d.right - d.left, d.bottom - d.top};
  // A rectangle that is empty or reaches outside the surface is refused, not clipped.
  if (d.left < 0 || d.top < 0 || d.right <= d.left || d.bottom <= d.top ||
      static_cast<uint32_t>(d.right) > dest->Width() || static_cast<uint32_t>(d.bottom) > dest->Height())
    return false;
  if (s.left < 0 || s.top < 0 || s.right <= s.left || s.bottom <= s.top) return false;
  // Only the row length can be checked here; the caller must make sure that source reaches down to
  // row s.bottom - 1.
  if (sourcePitch < static_cast<uint32_t>(s.right) * 4) return false;
  int32_t dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  const uint8_t* base = static_cast<const uint8_t*>(source);
  // FMT_X8R8G8B8 cannot take this path because its alpha byte still has to be filled in.
  if (dw == sw && dh == sh && sourceFormat == FMT_A8R8G8B8 && sourcePitch % 4 == 0 &&
      dest->GetKind() == Surface::Kind::TextureLevel && dest->GetTexture()) {
    // The common case, a picture into a texture of its own size: no copy.
    const uint8_t* first = base + static_cast<size_t>(s.top) * sourcePitch + static_cast<size_t>(s.left) * 4;
    return dest->GetTexture()->Upload(d, reinterpret_cast<const uint32_t*>(first), sourcePitch);
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(dw) * dh);
  for (int32_t y = 0; y < dh; ++y) {
    // Nearest-pixel scaling, rounded down: 2 source rows over 4 give 0, 0, 1, 1. The product is
    // 64-bit so that large sizes do not overflow, and since y < dh the result stays below
    // s.bottom.
    int32_t sy = s.top + static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
    const uint8_t* row = base + static_cast<size_t>(sy) * sourcePitch;
    for (int32_t x = 0; x < dw; ++x) {
      int32_t sx = s.left + static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
      uint32_t p;
      // memcpy because a row need not start on a 4-byte boundary when the pitch is not a multiple
      // of 4.
      std::memcpy(&p, row + static_cast<size_t>(sx) * 4, 4);
      // The unused byte becomes full alpha: 0x00102030 turns into 0xFF102030.
      if (sourceFormat == FMT_X8R8G8B8) p |= 0xFF000000u;
      pixels[static_cast<size_t>(y) * dw + x] = p;
    }
  }
  if (dest->GetKind() == Surface::Kind::Image) {
    // The gathered pixels are 4 bytes each and are copied unconverted, so an image of another
    // pixel size is refused.
    if (FormatBytes(dest->GetFormat()) != 4) return false;
    uint8_t* out = dest->Lock();
    for (int32_t y = 0; y < dh; ++y)
      std::memcpy(out + static_cast<size_t>(d.top + y) * dest->Pitch() + static_cast<size_t>(d.left) * 4,
                  &pixels[static_cast<size_t>(y) * dw], static_cast<size_t>(dw) * 4);
    return true;
  }
  Texture* t = dest->GetTexture();
  if (!t) return false;
  // pixels holds only the destination rectangle, without padding, so its pitch is dw * 4 and not
  // the source's.
  return t->Upload(d, pixels.data(), static_cast<uint32_t>(dw) * 4);
}

}  // namespace platform::gfx
