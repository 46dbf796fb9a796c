// The tile built-ins, called as compiled code calls them, on the tiles of the running room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/model/Background_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "tests/builtins/BuiltinCall.h"

namespace qv {
namespace {

using test::R;

// Messages are compared whole, so a change of wording in the built-ins must be made here too.
constexpr const char* kNoTile = "Tile does not exist.";
constexpr const char* kNoBackground = "Background does not exist.";

// Backgrounds 0 and 2 exist, slot 1 is empty; the room's tile ids start after 500.
class TileBuiltins : public test::BuiltinTest {
 protected:
  // The tile id counter is global and outlives the room, so it is saved here and put back in
  // TearDown. Starting from 500 makes the first tile of each test 501.
  void SetUp() override {
    BuiltinTest::SetUp();
    saved_last_ = GameState.LastTileId;
    GameState.LastTileId = 500;
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
    Backgrounds.items.push_back(std::make_unique<CBackground>());
    Backgrounds.items.push_back(nullptr);
    Backgrounds.items.push_back(std::make_unique<CBackground>());
    Backgrounds.names = {"back0", "", "back2"};
  }
  void TearDown() override {
    ClearBackgrounds();
    RoomWorld.CurrentRoom.reset();
    GameState.LastTileId = saved_last_;
    BuiltinTest::TearDown();
  }
  // A 16 x 16 tile of background 0 cut at (0, 0).
  static double Add(double x, double y, double depth) {
    // The arguments are background, left, top, width, height, x, y and depth.
    return Real("tile_add", {R(0), R(0), R(0), R(16), R(16), R(x), R(y), R(depth)});
  }
  // Reads the room's own list instead of asking the built-ins, so that deletions are checked
  // independently and in list order.
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < RoomWorld.CurrentRoom->GetTileCount(); ++i) {
      RTile t;
      RoomWorld.CurrentRoom->GetTile(i, t);
      ids.push_back(t.id);
    }
    return ids;
  }

 private:
  int32_t saved_last_ = 0;
};

TEST_F(TileBuiltins, AddGivesFreshIdsAndTheDefaults) {
  const double a = Real("tile_add", {R(2), R(1), R(2), R(3), R(4), R(10.5), R(-20.25), R(7.5)});
  EXPECT_EQ(a, 501);
  EXPECT_EQ(Add(0, 0, 0), 502);
  Real("tile_delete", {R(501)});
  // The counter only moves up: 501 is gone, yet the next tile gets 503.
  EXPECT_EQ(Add(0, 0, 0), 503) << "a deleted id is not reused";
  Real("tile_delete", {R(503)});
  // The second tile's fields, as given and with the defaults.
  const std::vector<std::pair<std::string, double>> fields = {
      {"tile_get_x", 0}, {"tile_get_background", 0}, {"tile_get_visible", 1}, {"tile_get_xscale", 1},
      {"tile_get_yscale", 1}, {"tile_get_blend", 16777215}, {"tile_get_alpha", 1}, {"tile_get_width", 16}};
  for (const auto& [name, want] : fields) EXPECT_EQ(Real(name, {R(502)}), want) << name;
  // The first tile with these values was deleted above, so it is added again to read its fields.
  // The fractions in x, y and depth must survive.
  const double b = Real("tile_add", {R(2), R(1), R(2), R(3), R(4), R(10.5), R(-20.25), R(7.5)});
  const std::vector<std::pair<std::string, double>> given = {
      {"tile_get_x", 10.5}, {"tile_get_y", -20.25}, {"tile_get_background", 2}, {"tile_get_left", 1},
      {"tile_get_top", 2},  {"tile_get_width", 3},   {"tile_get_height", 4},    {"tile_get_depth", 7.5}};
  for (const auto& [name, want] : given) EXPECT_EQ(Real(name, {R(b)}), want) << name;
  // Four adds from 500 give 504, and the two deletions take nothing back.
  EXPECT_EQ(GameState.LastTileId, 504);
}

TEST_F(TileBuiltins, MissingTilesAndBackgroundsAreReported) {
  const double id = Add(0, 0, 0);
  // An empty error means that the call must succeed quietly; result is the value returned either
  // way.
  struct Case {
    std::string name;
    std::vector<double> args;
    std::string error;
    double result;
  };
  // A miss is an error for calls that name a tile by id, but not for tile_exists or the searches
  // by point. Failed adds and finds answer -1, the other misses 0. An id is rounded, so 501.4
  // still means tile 501.
  const std::vector<Case> cases = {
      {"tile_add", {1, 0, 0, 16, 16, 0, 0, 0}, kNoBackground, -1},
      {"tile_add", {7, 0, 0, 16, 16, 0, 0, 0}, kNoBackground, -1},
      {"tile_get_x", {999}, kNoTile, 0},
      {"tile_get_alpha", {999}, kNoTile, 0},
      {"tile_get_background", {999}, kNoTile, 0},
      {"tile_set_position", {999, 5, 5}, kNoTile, 0},
      {"tile_set_background", {999, 0}, kNoTile, 0},
      {"tile_set_background", {id, 1}, kNoBackground, 0},
      {"tile_set_background", {999, 1}, kNoBackground, 0},  // the background is checked first
      {"tile_delete", {999}, kNoTile, 0},
      {"tile_exists", {999}, "", 0},
      {"tile_exists", {id + 0.4}, "", 1},
      {"tile_find", {100, 100, 0}, "", -1},
      {"tile_layer_find", {0, 100, 100}, "", -1},
      {"tile_delete_at", {100, 100, 0}, "", 0},
      {"tile_set_region", {id, -5, -5, -1, 0}, "", 0},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(R(a));
    test::CallOutcome got = CallAs(nullptr, c.name, args);
    EXPECT_EQ(got.error, c.error) << c.name;
    EXPECT_EQ(got.value.real, c.result) << c.name;
  }
  EXPECT_EQ(Real("tile_get_background", {R(id)}), 0) << "a refused background changes nothing";
  EXPECT_EQ(Real("tile_get_left", {R(id)}), -5) << "the region is stored as given";
  // The refused adds left no tile behind, and deleting at a point with no tile left this one in
  // place.
  EXPECT_EQ(Ids().size(), 1u);
  EXPECT_EQ(GameState.LastTileId, 501) << "a refused add takes no id";
}

TEST_F(TileBuiltins, SettersChangeOneField) {
  const double id = Add(0, 0, 0);
  // Visibility is a threshold at 0.5, not a rounding: halves to even would turn 0.5 into 0, but
  // here it counts as true.
  Real("tile_set_visible", {R(id), R(0.49)});
  EXPECT_EQ(Real("tile_get_visible", {R(id)}), 0);
  Real("tile_set_visible", {R(id), R(0.5)});
  EXPECT_EQ(Real("tile_get_visible", {R(id)}), 1);
  // 2.5 becomes 2, which exists. Rounding up would give 3 and a missing background.
  Real("tile_set_background", {R(id), R(2.5)});  // halves to even
  EXPECT_EQ(Real("tile_get_background", {R(id)}), 2);
  // Both halves go to the even number 4: 3.5 goes up and 4.5 goes down.
  Real("tile_set_region", {R(id), R(1), R(2), R(3.5), R(4.5)});
  EXPECT_EQ(Real("tile_get_width", {R(id)}), 4);
  EXPECT_EQ(Real("tile_get_height", {R(id)}), 4);
  Real("tile_set_position", {R(id), R(1.25), R(-2.75)});
  EXPECT_EQ(Real("tile_get_x", {R(id)}), 1.25);
  EXPECT_EQ(Real("tile_get_y", {R(id)}), -2.75);
  Real("tile_set_depth", {R(id), R(-0.5)});
  EXPECT_EQ(Real("tile_get_depth", {R(id)}), -0.5);
  Real("tile_set_scale", {R(id), R(2), R(-3)});
  EXPECT_EQ(Real("tile_get_xscale", {R(id)}), 2);
  EXPECT_EQ(Real("tile_get_yscale", {R(id)}), -3);
  // Colours are rounded as well, and 255.5 goes to the even 256.
  Real("tile_set_blend", {R(id), R(255.5)});
  EXPECT_EQ(Real("tile_get_blend", {R(id)}), 256);
  Real("tile_set_alpha", {R(id), R(5)});
  EXPECT_EQ(Real("tile_get_alpha", {R(id)}), 5) << "alpha is not clamped";
  EXPECT_EQ(Real("tile_get_left", {R(id)}), 1) << "other setters leave the region alone";
}

TEST_F(TileBuiltins, PointSearchesFollowTheirEdgeAndDepthRules) {
  // The last number is a foreground flag for tile_find and tile_delete_at, and a depth for the
  // layer calls.
  struct Case {
    std::string name;
    double x, y, foreground_or_depth;
    bool hits;  // for the finders: found; for the deleters: deleted
  };
  // One 16 x 16 tile at (0, 0), of the depth given, before each case.
  struct Setup {
    double depth;
    std::vector<Case> cases;
  };
  // For tile_find, flag 1 means a depth below 0 and flag 0 the rest. For tile_delete_at, depth 0
  // belongs to both sides. The edges differ too: a tile 16 wide at 0 is found up to 15, but
  // tile_delete_at still takes it at 16 and misses at 17. The layer calls compare reals, so 15.9
  // hits and depth 1000.4 misses 1000.
  const std::vector<Setup> setups = {
      {0, {{"tile_find", 8, 8, 0, true},
           {"tile_find", 8, 8, 1, false},
           {"tile_find", 16, 8, 0, false},
           {"tile_find", 15.6, 0, 0, false},  // rounded to 16
           {"tile_find", 15.4, 15.4, 0, true},
           {"tile_find", -0.5, 0, 0, true},  // rounded to 0
           {"tile_delete_at", 8, 8, 1, true},
           {"tile_delete_at", 8, 8, 0, true},
           {"tile_delete_at", 16, 16, 0, true},
           {"tile_delete_at", 17, 8, 0, false},
           {"tile_layer_find", 8, 8, 0, true},
           {"tile_layer_delete_at", 8, 8, 0, true}}},
      {-3, {{"tile_find", 8, 8, 1, true},
            {"tile_find", 8, 8, 0, false},
            {"tile_delete_at", 8, 8, 0, false},
            {"tile_delete_at", 8, 8, 1, true}}},
      {1000, {{"tile_layer_find", 8, 8, 1000, true},
              {"tile_layer_find", 8, 8, 1000.4, false},
              {"tile_layer_find", 15.9, 0, 1000, true},  // reals, not rounded
              {"tile_layer_find", 16, 0, 1000, false},
              {"tile_layer_delete_at", 15.9, 15.9, 1000, true},
              {"tile_layer_delete_at", 16, 8, 1000, false},
              {"tile_delete_at", 8, 8, 0, true}}},
  };
  for (const Setup& s : setups) {
    for (const Case& c : s.cases) {
      // A finder leaves its tile in place, as does a deleter that misses, so the room is emptied
      // before each case.
      RoomWorld.CurrentRoom->ClearTiles();
      const double id = Add(0, 0, s.depth);
      const bool layer = c.name.starts_with("tile_layer");  // the depth comes first
      const double got = layer ? Real(c.name, {R(c.foreground_or_depth), R(c.x), R(c.y)})
                               : Real(c.name, {R(c.x), R(c.y), R(c.foreground_or_depth)});
      const std::string what = c.name + " depth " + std::to_string(s.depth) + " at " + std::to_string(c.x);
      // A finder must return the very id just added. A deleter is judged by whether the room is
      // empty afterwards.
      if (c.name == "tile_find" || c.name == "tile_layer_find") {
        EXPECT_EQ(got, c.hits ? id : -1) << what;
      } else {
        EXPECT_EQ(Ids().empty(), c.hits) << what;
      }
    }
  }
}

TEST_F(TileBuiltins, FindGivesTheFirstTileInListOrder) {
  // All three tiles cover the point (10, 10); a and b lie at depth 5 and c in the foreground. So
  // flag 0 has two candidates, and a wins because it was added first.
  const double a = Add(0, 0, 5), b = Add(8, 8, 5), c = Add(4, 4, -5);
  EXPECT_EQ(Real("tile_find", {R(10), R(10), R(0)}), a);
  EXPECT_EQ(Real("tile_find", {R(10), R(10), R(1)}), c);
  // Tile a ends before 16 and c before 20, which leaves b, covering 8 to 23.
  EXPECT_EQ(Real("tile_find", {R(20), R(20), R(0)}), b);
  EXPECT_EQ(Real("tile_layer_find", {R(5), R(10), R(10)}), a);
  Real("tile_delete_at", {R(10), R(10), R(0)});
  EXPECT_EQ(Ids(), (std::vector<int32_t>{static_cast<int32_t>(c)})) << "every tile at the point goes";
  // The scale plays no part in the searches.
  const double d = Add(100, 100, 0);
  Real("tile_set_scale", {R(d), R(2), R(2)});
  // At scale 2 the tile would be drawn out to 132, but the search uses the plain width, so 115 is
  // the last column that hits.
  EXPECT_EQ(Real("tile_find", {R(120), R(100), R(0)}), -1);
  EXPECT_EQ(Real("tile_find", {R(115), R(100), R(0)}), d);
}

TEST_F(TileBuiltins, LayersAreTheTilesOfOneExactDepth) {
  // Three tiles share depth 10, while c at 10.5 would join them if depths were rounded to even. It
  // is the control that each layer call must leave alone.
  const double a = Add(0, 0, 10), b = Add(32, 0, 10), c = Add(64, 0, 10.5), d = Add(96, 0, 10);
  Real("tile_layer_hide", {R(10)});
  EXPECT_EQ(Real("tile_get_visible", {R(a)}), 0);
  EXPECT_EQ(Real("tile_get_visible", {R(c)}), 1);
  Real("tile_layer_show", {R(10)});
  EXPECT_EQ(Real("tile_get_visible", {R(b)}), 1);
  // The shift is added to each tile's own position: b moves from 32 to 33.5.
  Real("tile_layer_shift", {R(10), R(1.5), R(-2)});
  EXPECT_EQ(Real("tile_get_x", {R(b)}), 33.5);
  EXPECT_EQ(Real("tile_get_y", {R(b)}), -2);
  EXPECT_EQ(Real("tile_get_x", {R(c)}), 64);
  Real("tile_layer_depth", {R(10), R(-1)});
  EXPECT_EQ(Real("tile_get_depth", {R(d)}), -1);
  EXPECT_EQ(Real("tile_get_depth", {R(c)}), 10.5);
  // The layer now lives at depth -1, so this removes a, b and d only if the depth change reached
  // all three.
  Real("tile_layer_delete", {R(-1)});
  EXPECT_EQ(Ids(), (std::vector<int32_t>{static_cast<int32_t>(c)}));
  Real("tile_delete", {R(c)});
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(Real("tile_exists", {R(c)}), 0);
}

TEST_F(TileBuiltins, WithoutARunningRoomNoTileExists) {
  // With no room, the calls behave as if the tile list were empty: reads report a missing tile,
  // finds answer -1 and tile_exists answers 0.
  RoomWorld.CurrentRoom.reset();
  EXPECT_EQ(Call("tile_get_x", {R(501)}).error, kNoTile);
  // Only the value is checked here, so the test doesn't fix whether an error comes with it.
  EXPECT_EQ(Call("tile_add", {R(0), R(0), R(0), R(16), R(16), R(0), R(0), R(0)}).value.real, -1);
  EXPECT_EQ(Real("tile_find", {R(0), R(0), R(0)}), -1);
  EXPECT_EQ(Real("tile_exists", {R(501)}), 0);
  // Nothing is left to compare; the call just has to return without a room to work on.
  Real("tile_layer_delete", {R(0)});
}

}  // namespace
}  // namespace qv
