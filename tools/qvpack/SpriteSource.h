// Sprites of the game source: one [sprite] section of the manifest per sprite, in index
// order, with its frames from image files (a strip cut into equal frames, or one file per
// frame), its origin and its collision-mask settings; see README.md. The masks are
// computed here and stored with the sprite, as the game data wants them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/qvpack/ImageSource.h"
#include "tools/qvpack/Manifest.h"

namespace qvpack {

// Mask box kinds and shapes as the game data numbers them.
enum : int32_t { BOX_AUTOMATIC = 0, BOX_FULL = 1, BOX_MANUAL = 2 };
enum : int32_t { SHAPE_PRECISE = 0, SHAPE_RECTANGLE = 1, SHAPE_ELLIPSE = 2, SHAPE_DIAMOND = 3 };

// Inclusive image coordinates.
struct MaskBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct MaskSource {
  int32_t width = 0, height = 0;
  MaskBox box;
  std::vector<uint8_t> cells;  // row by row
  bool Cell(int32_t x, int32_t y) const {
    return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  }
};

struct MaskSettings {
  bool separate = false;
  int32_t box_kind = BOX_AUTOMATIC;
  MaskBox manual;
  int32_t shape = SHAPE_PRECISE;
  int32_t tolerance = 0;  // a pixel is solid when its alpha is above this
};

struct SpriteSource {
  bool exists = true;  // false: the slot is stored empty
  std::string name;
  int32_t xorigin = 0, yorigin = 0;
  std::vector<ImageSource> frames;  // none for a blank sprite
  MaskSettings mask;
};

// The mask of one image, and the mask of several images sharing one.
MaskSource BuildMask(const ImageSource& image, const MaskSettings& settings);
void AddToMask(MaskSource& mask, const ImageSource& image, const MaskSettings& settings);

// Reads one [sprite] section; files are relative to folder. False with a message.
bool ReadSpriteSection(const std::string& folder, const ManifestSection& section, SpriteSource& sprite,
                       std::string& error);

// The sprites section of the game data: version 800, the count, one compressed block per
// slot (exists, then the name and the sprite record with its stored masks).
void WriteSprites(qv::CStream& stream, const std::vector<SpriteSource>& sprites);

}  // namespace qvpack
