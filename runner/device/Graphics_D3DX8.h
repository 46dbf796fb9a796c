// The utility library: 14 matrix and texture functions bound by name. The library file
// that game data carries is for another platform and is never loaded; the names bind to
// the platform layer's own implementations.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Utility.h"

namespace qv {

using platform::gfx::Matrix;
using platform::gfx::Vector3;

struct RD3DX8Entries {
  Matrix* (*D3DXMatrixScaling)(Matrix*, float, float, float);
  Matrix* (*D3DXMatrixTranslation)(Matrix*, float, float, float);
  Matrix* (*D3DXMatrixRotationX)(Matrix*, float);
  Matrix* (*D3DXMatrixRotationY)(Matrix*, float);
  Matrix* (*D3DXMatrixRotationZ)(Matrix*, float);
  Matrix* (*D3DXMatrixRotationAxis)(Matrix*, const Vector3*, float);
  Matrix* (*D3DXMatrixMultiply)(Matrix*, const Matrix*, const Matrix*);
  Matrix* (*D3DXMatrixLookAtLH)(Matrix*, const Vector3*, const Vector3*, const Vector3*);
  Matrix* (*D3DXMatrixPerspectiveFovLH)(Matrix*, float, float, float, float);
  Matrix* (*D3DXMatrixPerspectiveLH)(Matrix*, float, float, float, float);
  Matrix* (*D3DXMatrixOrthoLH)(Matrix*, float, float, float, float);
  bool (*D3DXCheckTextureRequirements)(platform::gfx::Device*, uint32_t*, uint32_t*, uint32_t*,
                                       uint32_t, platform::gfx::Format*, platform::gfx::Pool);
  std::unique_ptr<platform::gfx::Texture> (*D3DXCreateTexture)(platform::gfx::Device*, uint32_t,
                                                               uint32_t, uint32_t, uint32_t,
                                                               platform::gfx::Format,
                                                               platform::gfx::Pool);
  bool (*D3DXLoadSurfaceFromMemory)(platform::gfx::Surface*, const platform::gfx::Rect*,
                                    const void*, platform::gfx::Format, uint32_t,
                                    const platform::gfx::Rect*);
  // Whether LoadD3DX8Library bound the names (FreeD3DX8Library unbinds them).
  bool Bound = false;
};

// The bound entries. They point at the platform's functions from the start, so nothing
// can call through an empty entry; binding checks that every name is there.
extern RD3DX8Entries D3DX8;

// The 14 names in binding order.
extern const char* const D3DX8EntryNames[14];

// Binds the 14 names; false when one is missing (the loader then stops with its message).
bool LoadD3DX8Library();
// Says whether the library was bound, and unbinds it.
bool FreeD3DX8Library();

void MakeVector(Vector3& out, float x, float y, float z);
void MakeIdentityMatrix(Matrix& out);

}  // namespace qv
