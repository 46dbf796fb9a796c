#include "runner/model/Depth_Order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/support/Run_Global.h"

namespace qv {
namespace {

// An item: its depth and the place it started at.
using Item = std::pair<double, int>;

// The order the room drawing used to give: an insertion sort moving an item back past
// every item of a smaller depth.
std::vector<Item> InsertionOrder(std::vector<Item> items) {
  for (size_t i = 1; i < items.size(); ++i) {
    for (size_t j = i; j > 0 && items[j].first > items[j - 1].first; --j) std::swap(items[j], items[j - 1]);
  }
  return items;
}

std::vector<Item> RandomItems(std::mt19937& random, size_t n, int distinct, double nan_share) {
  std::uniform_int_distribution<int> depth(-distinct / 2, distinct / 2);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::vector<Item> items;
  for (size_t k = 0; k < n; ++k) {
    const double d = share(random) < nan_share ? std::numeric_limits<double>::quiet_NaN() : depth(random);
    items.emplace_back(d, static_cast<int>(k));
  }
  return items;
}

// Same places, compared by where each item started (NaN never equals itself).
std::vector<int> Places(const std::vector<Item>& items) {
  std::vector<int> places;
  for (const Item& item : items) places.push_back(item.second);
  return places;
}

TEST(DepthOrderTest, GivesTheInsertionSortOrderOnRandomDepthsWithManyTies) {
  std::mt19937 random(27);
  // Few distinct depths (many ties), many; lists of every small length and larger ones;
  // with NaN depths in some.
  for (int distinct : {1, 3, 10, 1000}) {
    for (double nan_share : {0.0, 0.05, 0.5}) {
      for (size_t n : {0u, 1u, 2u, 3u, 5u, 17u, 200u, 1500u}) {
        std::vector<Item> items = RandomItems(random, n, distinct, nan_share);
        const std::vector<Item> expected = InsertionOrder(items);
        SortByDepthDescending(items, [](const Item& item) { return item.first; });
        ASSERT_EQ(Places(items), Places(expected)) << "distinct " << distinct << ", n " << n;
      }
    }
  }
}

TEST(DepthOrderTest, InfiniteAndSignedZeroDepths) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Item> items = {{0.0, 0}, {-inf, 1}, {-0.0, 2}, {inf, 3}, {0.0, 4}, {inf, 5}, {-1e308, 6}};
  const std::vector<Item> expected = InsertionOrder(items);
  SortByDepthDescending(items, [](const Item& item) { return item.first; });
  EXPECT_EQ(Places(items), (std::vector<int>{3, 5, 0, 2, 4, 6, 1}));
  EXPECT_EQ(Places(items), Places(expected));
}

TEST(DepthOrderTest, TheRoomSortsItsInstancesAndTilesSo) {
  ClearObjects();
  AddObjectResource();
  GameState.LastInstanceId = 100000;
  GameState.LastTileId = 0;
  std::mt19937 random(4);
  std::uniform_int_distribution<int> depth(0, 6);
  CRoom room;
  std::vector<Item> expected;
  for (int k = 0; k < 300; ++k) {
    const double d = depth(random);
    room.AddInstance(0, 0, 0)->depth = d;
    RTile tile;
    tile.depth = d;
    room.AddTile(tile);
    expected.emplace_back(d, 100001 + k);
  }
  expected = InsertionOrder(expected);
  room.SortInstancesByDepth();
  room.SortTilesByDepth();
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(room.GetInstance(k)->id, expected[static_cast<size_t>(k)].second);
    RTile tile;
    room.GetTile(k, tile);
    // Tiles are stamped with ids 1, 2, ... in the order of adding, as the instances are.
    ASSERT_EQ(tile.id, expected[static_cast<size_t>(k)].second - 100000);
  }
  ClearObjects();
}

}  // namespace
}  // namespace qv
