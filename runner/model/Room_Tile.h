// A tile: a rectangle cut from a background resource and placed in a room at a depth.
// Rooms keep their tiles as values in an array with a count (CRoom, Room_Class.h, which
// also declares the tile operations; they are defined in Room_Tile.cpp).
#pragma once

#include <cstdint>

namespace qv {

class CStream;

struct RTile {
  double x = 0.0;
  double y = 0.0;
  int32_t background = -1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  double depth = 0.0;  // also the layer the tile belongs to (compared exactly)
  int32_t id = 0;
  double xscale = 1.0;
  double yscale = 1.0;
  int32_t blend = 16777215;
  double alpha = 1.0;
  bool visible = true;
};

// The tile record of a room definition: x, y, background, left, top, width, height,
// depth and id as int32; the rest takes the defaults.
RTile ReadDefinitionTile(CStream& stream);
constexpr int64_t DEFINITION_TILE_BYTES = 9 * 4;

// The tile record of a saved room state (every field, reals where the tile has reals).
void WriteStateTile(CStream& stream, const RTile& tile);
RTile ReadStateTile(CStream& stream);
constexpr int64_t STATE_TILE_BYTES = 2 * 8 + 5 * 4 + 8 + 4 + 2 * 8 + 4 + 8 + 4;

// The point tests: "find" leaves out the right and bottom edge, "delete" takes them in.
bool TileFindsPoint(const RTile& tile, double px, double py);
bool TileDeletesPoint(const RTile& tile, double px, double py);

}  // namespace qv
