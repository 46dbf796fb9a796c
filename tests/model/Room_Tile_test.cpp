/*
 * Checks the tile list of a CRoom: ids and positions, the search by id or by point, the operations
 * on a whole depth layer, and the sort. Tiles are addressed by their position, which shifts on
 * deletes and sorts, while the id travels with the tile; Ids and Depths read the list back in
 * order so that both can be compared. New ids come from the global GameState.LastTileId, so a test
 * that checks ids sets it first.
 */
#include "runner/model/Room_Tile.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/model/Room_Class.h"
#include "runner/support/Run_Global.h"

namespace qv {
namespace {

RTile Tile(double x, double y, int32_t w, int32_t h, double depth) {
  RTile t;
  t.x = x;
  t.y = y;
  t.width = w;
  t.height = h;
  t.depth = depth;
  t.id = 7;  // replaced by AddTile
  return t;
}

// The ids in list order, so one comparison shows both which tiles are left and where they stand.
std::vector<int32_t> Ids(const CRoom& room) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < room.GetTileCount(); ++i) {
    RTile t;
    room.GetTile(i, t);
    ids.push_back(t.id);
  }
  return ids;
}

std::vector<double> Depths(const CRoom& room) {
  std::vector<double> depths;
  for (int32_t i = 0; i < room.GetTileCount(); ++i) {
    RTile t;
    room.GetTile(i, t);
    depths.push_back(t.depth);
  }
  return depths;
}

TEST(RoomTile, AddedTilesTakeTheNextIdAndAreTheLastFound) {
  // The counter is raised before it is used: from 42, the first tile gets 43.
  GameState.LastTileId = 42;
  CRoom room;
  room.AddTile(Tile(0, 0, 16, 16, 0));
  EXPECT_EQ(GameState.LastTileId, 43);
  EXPECT_EQ(Ids(room), std::vector<int32_t>{43});
  EXPECT_EQ(room.GetLastFoundTile(), 0);
  room.AddTile(Tile(0, 0, 16, 16, 0));
  EXPECT_EQ(room.GetLastFoundTile(), 1);
  // Out of range: nothing read, nothing written.
  RTile out = Tile(1, 2, 3, 4, 5);
  room.GetTile(2, out);
  room.GetTile(-1, out);
  EXPECT_EQ(out.x, 1.0);
  room.SetTile(5, out);
  room.DeleteTile(-1);
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{43, 44}));
  // The record carries id 7 from Tile(), so it replaces 44.
  room.SetTile(1, out);  // the whole record, id included
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{43, 7}));
  room.ClearTiles();
  EXPECT_EQ(room.GetTileCount(), 0);
}

TEST(RoomTile, FindByIdChecksTheCacheAndSurvivesDeletes) {
  GameState.LastTileId = 0;
  CRoom room;
  for (int i = 0; i < 3; ++i) room.AddTile(Tile(0, 0, 1, 1, 0));  // ids 1, 2, 3
  EXPECT_EQ(room.FindTileIndex(2), 1);
  EXPECT_EQ(room.GetLastFoundTile(), 1);
  room.DeleteTile(0);
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{2, 3}));
  // Id 2 has moved to position 0, and the cached position 1 now holds id 3. The cache may be used
  // only if the id found there matches.
  EXPECT_EQ(room.FindTileIndex(2), 0);  // the cache pointed at position 1
  EXPECT_EQ(room.FindTileIndex(99), -1);
  EXPECT_EQ(room.GetLastFoundTile(), 0);  // unchanged by a miss
}

TEST(RoomTile, PointTestsDifferAtTheEdgesAndAtDepthZero) {
  struct Case {
    double depth;
    int32_t px, py;
    bool foreground;
    int32_t found;      // FindTileAt
    bool deleted;       // DeleteTilesAt
  };
  // The tile spans 0 to 16. FindTileAt takes 0 to 15, while DeleteTilesAt also takes 16, but not
  // 17 or -1. Negative depths are foreground and positive ones background; depth 0 is found as
  // background only.
  const Case cases[] = {
      {0, 15, 8, false, 0, true},   {0, 16, 8, false, -1, true},   // right edge: deleted, not found
      {0, 8, 16, false, -1, true},  {0, 17, 8, false, -1, false},
      {0, 15, 8, true, -1, true},   // depth 0 goes with either delete
      {-1, 15, 8, true, 0, true},   {-1, 15, 8, false, -1, false},
      {5, 0, 0, false, 0, true},    {5, 0, 0, true, -1, false},
      {5, -1, 0, false, -1, false},
  };
  for (const Case& c : cases) {
    // Each case needs a new room, and the search has to come before the delete, which may remove
    // the tile.
    CRoom room;
    room.AddTile(Tile(0, 0, 16, 16, c.depth));
    EXPECT_EQ(room.FindTileAt(c.px, c.py, c.foreground), c.found)
        << c.depth << " " << c.px << "," << c.py << " " << c.foreground;
    room.DeleteTilesAt(c.px, c.py, c.foreground);
    EXPECT_EQ(room.GetTileCount(), c.deleted ? 0 : 1)
        << c.depth << " " << c.px << "," << c.py << " " << c.foreground;
  }
}

TEST(RoomTile, LayersAreMatchedByExactDepth) {
  GameState.LastTileId = 0;
  CRoom room;
  room.AddTile(Tile(0, 0, 10, 10, 1000000));    // 1
  // Half a unit away from the layer at 1000000, so hiding that layer must leave this tile visible:
  // depths are neither rounded nor compared with a tolerance.
  room.AddTile(Tile(0, 0, 10, 10, 1000000.5));  // 2
  room.AddTile(Tile(20, 0, 10, 10, 1000000));   // 3
  room.AddTile(Tile(0, 0, 10, 10, 7));          // 4
  room.HideTileLayer(1000000);
  std::vector<bool> visible;
  for (int32_t i = 0; i < 4; ++i) {
    RTile t;
    room.GetTile(i, t);
    visible.push_back(t.visible);
  }
  EXPECT_EQ(visible, (std::vector<bool>{false, true, false, true}));
  room.ShowTileLayer(1000000);
  RTile t;
  room.GetTile(2, t);
  EXPECT_TRUE(t.visible);
  // Tile 3 covers x from 20 to 29: 25 hits it at position 2, and 30 is already outside.
  EXPECT_EQ(room.FindTileInLayer(1000000, 25, 5), 2);
  EXPECT_EQ(room.GetLastFoundTile(), 2);
  EXPECT_EQ(room.FindTileInLayer(1000000, 30, 5), -1);
  room.ShiftTileLayer(7, 100, 50);
  room.GetTile(3, t);
  EXPECT_EQ(t.x, 100.0);
  EXPECT_EQ(t.y, 50.0);
  // The result is the number of tiles left, not the number deleted: 3 once tile 1 is gone.
  EXPECT_EQ(room.DeleteTileLayerAt(1000000, 5, 5), 3);
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{2, 3, 4}));
  // Tile 2 joins tile 4 at depth 7, so deleting that layer takes both and leaves 1 tile, id 3.
  room.SetTileLayerDepth(1000000.5, 7);
  EXPECT_EQ(room.DeleteTileLayer(7), 1);
  EXPECT_EQ(Ids(room), std::vector<int32_t>{3});
}

TEST(RoomTile, SortPutsLargerDepthsFirstAndKeepsEqualOrder) {
  GameState.LastTileId = 0;
  CRoom room;
  // Ids 2 and 4 share depth 100, and ids 1 and 5 share depth 0; each pair must keep its order,
  // which needs a stable sort.
  for (double d : {0.0, 100.0, 50.0, 100.0, 0.0}) room.AddTile(Tile(0, 0, 1, 1, d));
  room.SortTilesByDepth();
  EXPECT_EQ(Depths(room), (std::vector<double>{100, 100, 50, 0, 0}));
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{2, 4, 3, 1, 5}));
  EXPECT_EQ(room.FindTileIndex(3), 2);  // ids stay with their tiles
}

}  // namespace
}  // namespace qv
