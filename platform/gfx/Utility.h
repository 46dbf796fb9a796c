// The utility library of the device: left-handed matrices for row vectors, the texture
// size a device needs, texture creation, and loading pixels from memory into a surface.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"
#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
// Rotations by angle radians; seen from the positive end of the axis looking at the
// origin a positive angle turns clockwise (the left-handed convention).
Matrix* MatrixRotationX(Matrix* out, float angle);
Matrix* MatrixRotationY(Matrix* out, float angle);
Matrix* MatrixRotationZ(Matrix* out, float angle);
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle);
// out := m1 x m2 (m1 applies first); out may be m1 or m2.
Matrix* MatrixMultiply(Matrix* out, const Matrix* m1, const Matrix* m2);
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar);
Matrix* MatrixPerspectiveLH(Matrix* out, float width, float height, float zNear, float zFar);
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar);

// Adjusts a requested size, level count and format to what the device makes. Formats
// other than the 32-bit ones become A8R8G8B8. False without a device.
bool CheckTextureRequirements(Device* device, uint32_t* width, uint32_t* height,
                              uint32_t* levels, uint32_t usage, Format* format, Pool pool);
// Makes a texture of the adjusted size; null when it cannot be made.
std::unique_ptr<Texture> CreateTexture(Device* device, uint32_t width, uint32_t height,
                                       uint32_t levels, uint32_t usage, Format format, Pool pool);

// Copies sourceRect of 32-bit pixels at source (pitch bytes per row) into destRect of a
// texture level (or an image surface). Rectangles of different sizes are scaled by
// nearest sampling. Null rectangles mean the whole surface and the whole source of the
// destination's size. Only A8R8G8B8 and X8R8G8B8 sources are taken; the palette, filter
// and colour-key arguments of the classic call are not needed by the runner.
bool LoadSurfaceFromMemory(Surface* dest, const Rect* destRect, const void* source,
                           Format sourceFormat, uint32_t sourcePitch, const Rect* sourceRect);

}  // namespace platform::gfx
