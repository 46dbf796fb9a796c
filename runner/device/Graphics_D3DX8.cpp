/*
 * Fills a table of matrix and texture functions from the platform layer and checks by name that
 * every entry has an implementation. Loading and freeing only turn the Bound flag on and off; the
 * pointers themselves stay as they were initialised. Three lists share one order: the initialiser
 * of D3DX8, the names, and the table in FindExport.
 */
#include "runner/device/Graphics_D3DX8.h"

#include <cstring>

namespace qv {

namespace pg = platform::gfx;

// Positional initialisation: the order must follow the fields of RD3DX8Entries, and the last value
// is Bound, which starts false.
RD3DX8Entries D3DX8 = {
    pg::MatrixScaling,        pg::MatrixTranslation,      pg::MatrixRotationX,
    pg::MatrixRotationY,      pg::MatrixRotationZ,        pg::MatrixRotationAxis,
    pg::MatrixMultiply,       pg::MatrixLookAtLH,         pg::MatrixPerspectiveFovLH,
    pg::MatrixPerspectiveLH,  pg::MatrixOrthoLH,          pg::CheckTextureRequirements,
    pg::CreateTexture,        pg::LoadSurfaceFromMemory,   false,
};

const char* const D3DX8EntryNames[14] = {
    "D3DXMatrixScaling",          "D3DXMatrixTranslation",   "D3DXMatrixRotationX",
    "D3DXMatrixRotationY",        "D3DXMatrixRotationZ",     "D3DXMatrixRotationAxis",
    "D3DXMatrixMultiply",         "D3DXMatrixLookAtLH",      "D3DXMatrixPerspectiveFovLH",
    "D3DXMatrixPerspectiveLH",    "D3DXMatrixOrthoLH",       "D3DXCheckTextureRequirements",
    "D3DXCreateTexture",          "D3DXLoadSurfaceFromMemory",
};

namespace {

// The platform's exports by name, standing in for the library's export table.
const void* FindExport(const char* name) {
  // Entry i belongs to name i of D3DX8EntryNames, so a function moved here has to be moved there
  // too.
  const void* table[14] = {
      reinterpret_cast<const void*>(pg::MatrixScaling),
      reinterpret_cast<const void*>(pg::MatrixTranslation),
      reinterpret_cast<const void*>(pg::MatrixRotationX),
      reinterpret_cast<const void*>(pg::MatrixRotationY),
      reinterpret_cast<const void*>(pg::MatrixRotationZ),
      reinterpret_cast<const void*>(pg::MatrixRotationAxis),
      reinterpret_cast<const void*>(pg::MatrixMultiply),
      reinterpret_cast<const void*>(pg::MatrixLookAtLH),
      reinterpret_cast<const void*>(pg::MatrixPerspectiveFovLH),
      reinterpret_cast<const void*>(pg::MatrixPerspectiveLH),
      reinterpret_cast<const void*>(pg::MatrixOrthoLH),
      reinterpret_cast<const void*>(pg::CheckTextureRequirements),
      reinterpret_cast<const void*>(&pg::CreateTexture),
      reinterpret_cast<const void*>(pg::LoadSurfaceFromMemory),
  };
  for (int i = 0; i < 14; ++i)
    if (std::strcmp(name, D3DX8EntryNames[i]) == 0) return table[i];
  return nullptr;
}

}  // namespace

bool LoadD3DX8Library() {
  for (const char* name : D3DX8EntryNames)
    if (!FindExport(name)) return false;
  // Set only after all names are found, so a failed load leaves the flag as it was.
  D3DX8.Bound = true;
  return true;
}

bool FreeD3DX8Library() {
  // Read before it is cleared, so a second call in a row returns false.
  bool was = D3DX8.Bound;
  D3DX8.Bound = false;
  return was;
}

void MakeVector(Vector3& out, float x, float y, float z) { out = {x, y, z}; }

void MakeIdentityMatrix(Matrix& out) {
  out = Matrix{};
  for (int i = 0; i < 4; ++i) out.m[i][i] = 1.0f;
}

}  // namespace qv
