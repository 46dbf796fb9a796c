/*
 * Reads and writes tile records and carries out the tile operations of CRoom on its tile list.
 * Searches walk the list from the front and return the first match, storing its position in
 * last_found_tile_, which FindTileIndex tries before it scans. Deletions by point or layer go
 * through KeepTiles. Deleting and sorting change which tile stands at a position, so a position
 * held by a caller is good only until the next such call, while an id stays with its tile.
 */
#include "runner/model/Room_Tile.h"

#include <utility>

#include "runner/model/Depth_Order.h"
#include "runner/model/Room_Class.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qv {

// The reads must stay in the stored order; position and depth are stored as integers and widen to
// reals here.
RTile ReadDefinitionTile(CStream& stream) {
  RTile tile;
  tile.x = stream.ReadInteger();
  tile.y = stream.ReadInteger();
  tile.background = stream.ReadInteger();
  tile.left = stream.ReadInteger();
  tile.top = stream.ReadInteger();
  tile.width = stream.ReadInteger();
  tile.height = stream.ReadInteger();
  tile.depth = stream.ReadInteger();
  tile.id = stream.ReadInteger();
  return tile;
}

void WriteStateTile(CStream& stream, const RTile& tile) {
  stream.WriteReal(tile.x);
  stream.WriteReal(tile.y);
  stream.WriteInteger(tile.background);
  stream.WriteInteger(tile.left);
  stream.WriteInteger(tile.top);
  stream.WriteInteger(tile.width);
  stream.WriteInteger(tile.height);
  stream.WriteReal(tile.depth);
  stream.WriteInteger(tile.id);
  stream.WriteReal(tile.xscale);
  stream.WriteReal(tile.yscale);
  stream.WriteInteger(tile.blend);
  stream.WriteReal(tile.alpha);
  stream.WriteBoolean(tile.visible);
}

// Mirrors WriteStateTile field by field; a change to one needs the same change in the other and in
// STATE_TILE_BYTES.
RTile ReadStateTile(CStream& stream) {
  RTile tile;
  tile.x = stream.ReadReal();
  tile.y = stream.ReadReal();
  tile.background = stream.ReadInteger();
  tile.left = stream.ReadInteger();
  tile.top = stream.ReadInteger();
  tile.width = stream.ReadInteger();
  tile.height = stream.ReadInteger();
  tile.depth = stream.ReadReal();
  tile.id = stream.ReadInteger();
  tile.xscale = stream.ReadReal();
  tile.yscale = stream.ReadReal();
  tile.blend = stream.ReadInteger();
  tile.alpha = stream.ReadReal();
  tile.visible = stream.ReadBoolean();
  return tile;
}

// The right and bottom sides are computed in reals so that a tile near the int32 limit
// cannot overflow.
bool TileFindsPoint(const RTile& t, double px, double py) {
  return t.x <= px && px < t.x + t.width && t.y <= py && py < t.y + t.height;
}

bool TileDeletesPoint(const RTile& t, double px, double py) {
  // For a tile at x 0 with width 16, px 16 still matches here but not in TileFindsPoint, so a
  // point on a shared edge matches both neighbours.
  return t.x <= px && px <= t.x + t.width && t.y <= py && py <= t.y + t.height;
}

void CRoom::AddTile(const RTile& tile) {
  // A full list gets room for 10 more tiles at a time.
  if (tiles_.size() == tiles_.capacity()) tiles_.reserve(tiles_.size() + 10);
  tiles_.push_back(tile);
  ++GameState.LastTileId;
  // Replaces whatever id the passed tile had; the counter is global, not per room.
  tiles_.back().id = GameState.LastTileId;
  last_found_tile_ = GetTileCount() - 1;
}

void CRoom::GetTile(int32_t position, RTile& tile) const {
  if (position >= 0 && position < GetTileCount()) tile = tiles_[static_cast<size_t>(position)];
}

void CRoom::SetTile(int32_t position, const RTile& tile) {
  // Overwrites the whole record, id included, so the caller's tile must carry the id it is to
  // keep.
  if (position >= 0 && position < GetTileCount()) tiles_[static_cast<size_t>(position)] = tile;
}

void CRoom::ClearTiles() { tiles_.clear(); }

void CRoom::DeleteTile(int32_t position) {
  if (position >= 0 && position < GetTileCount()) tiles_.erase(tiles_.begin() + position);
}

int32_t CRoom::FindTileIndex(int32_t id) {
  // The cache is only a hint: deleting and sorting leave it as it is, so its id is checked.
  if (last_found_tile_ >= 0 && last_found_tile_ < GetTileCount() &&
      tiles_[static_cast<size_t>(last_found_tile_)].id == id) {
    return last_found_tile_;
  }
  for (int32_t i = 0; i < GetTileCount(); ++i) {
    if (tiles_[static_cast<size_t>(i)].id == id) return last_found_tile_ = i;
  }
  return -1;
}

int32_t CRoom::FindTileAt(int32_t x, int32_t y, bool foreground) {
  for (int32_t i = 0; i < GetTileCount(); ++i) {
    const RTile& t = tiles_[static_cast<size_t>(i)];
    // Depth 0 counts as background only: a foreground search misses a tile there, though
    // DeleteTilesAt would remove it with either flag.
    if ((foreground ? t.depth < 0 : t.depth >= 0) && TileFindsPoint(t, x, y)) {
      return last_found_tile_ = i;
    }
  }
  return -1;
}

template <class Keep>
int32_t CRoom::KeepTiles(Keep keep) {
  // The test is turned round because erase_if takes what must go. The rest keep their order, and
  // the result is the number left: 2 of 5 tiles deleted gives 3.
  std::erase_if(tiles_, [&](const RTile& t) { return !keep(t); });
  return GetTileCount();
}

void CRoom::DeleteTilesAt(int32_t x, int32_t y, bool foreground) {
  // Depth 0 counts as both: it goes with either flag.
  KeepTiles([&](const RTile& t) {
    return !((foreground ? t.depth <= 0 : t.depth >= 0) && TileDeletesPoint(t, x, y));
  });
}

int32_t CRoom::FindTileInLayer(double depth, double x, double y) {
  for (int32_t i = 0; i < GetTileCount(); ++i) {
    const RTile& t = tiles_[static_cast<size_t>(i)];
    if (t.depth == depth && TileFindsPoint(t, x, y)) return last_found_tile_ = i;
  }
  return -1;
}

int32_t CRoom::DeleteTileLayerAt(double depth, double x, double y) {
  // Uses the find test, so unlike DeleteTilesAt it spares tiles touched only on their right or
  // bottom edge.
  return KeepTiles([&](const RTile& t) { return !(t.depth == depth && TileFindsPoint(t, x, y)); });
}

void CRoom::HideTileLayer(double depth) {
  for (RTile& t : tiles_) {
    // Hidden tiles stay in the list, and the searches still find them.
    if (t.depth == depth) t.visible = false;
  }
}

void CRoom::ShowTileLayer(double depth) {
  for (RTile& t : tiles_) {
    if (t.depth == depth) t.visible = true;
  }
}

int32_t CRoom::DeleteTileLayer(double depth) {
  return KeepTiles([&](const RTile& t) { return t.depth != depth; });
}

void CRoom::ShiftTileLayer(double depth, double dx, double dy) {
  for (RTile& t : tiles_) {
    if (t.depth == depth) {
      t.x += dx;
      t.y += dy;
    }
  }
}

void CRoom::SetTileLayerDepth(double depth, double new_depth) {
  for (RTile& t : tiles_) {
    // Tiles moved to a depth already in use merge with that layer, and later layer calls treat
    // them as one. List positions stay the same until SortTilesByDepth runs.
    if (t.depth == depth) t.depth = new_depth;
  }
}

void CRoom::SortTilesByDepth() {
  SortByDepthDescending(tiles_, [](const RTile& tile) { return tile.depth; });
}

}  // namespace qv
