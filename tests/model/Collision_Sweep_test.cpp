#include "runner/model/Collision_Sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "tests/common/FakeSprite.h"
#include "tests/common/RunnerFixture.h"

namespace qv {
namespace {

// What the collisions do, the same in the run over all pairs and in the sweep: each pair
// that meets is logged and, when shaking, may move an instance, destroy one, create one
// or deactivate one (which refills the room's lists); the log may end the phase.
struct RScene {
  CRoom* room = nullptr;
  bool shaking = false;
  size_t stop_after = SIZE_MAX;
  uint32_t state = 1;
  std::vector<std::pair<int32_t, int32_t>> log;
};
RScene Scene;

uint32_t Next() {
  Scene.state = Scene.state * 1664525u + 1013904223u;
  return Scene.state >> 8;
}

bool Pending() { return Scene.log.size() >= Scene.stop_after; }

void Collide(CInstance& i, CInstance& j) {
  if (&i == &j || !i.IsLive() || !j.IsLive() || !i.CollidesWithInstance(j, true)) return;
  Scene.log.emplace_back(i.id, j.id);
  if (!Scene.shaking) return;
  CRoom& room = *Scene.room;
  const uint32_t what = Next() % 16;
  CInstance* other = room.GetInstance(static_cast<int32_t>(Next() % static_cast<uint32_t>(room.GetInstanceCount())));
  if (what < 3) {
    i.SetPosition(Next() % 300, Next() % 300);
  } else if (what < 5) {
    other->SetPosition(Next() % 300, Next() % 300);
  } else if (what == 5) {
    other->deleted = true;
  } else if (what == 6) {
    room.AddInstance(0, Next() % 300, Next() % 300);
  } else if (what == 7) {
    other->deactivated = true;
    room.ApplyInstanceActivation();
  } else if (what == 8) {
    other->SetSpriteIndex(static_cast<int32_t>(Next() % 5) - 1);
  }
}

// The walk the phase made before the sweep: every pair (ia, jb), jb >= ia, in order,
// the partners of each ia counted when its turn begins.
void AllPairs(CRoom& room, int32_t object) {
  const int32_t count = room.GetExactObjectInstanceCount(object);
  for (int32_t ia = 0; ia < count; ++ia) {
    const int32_t partners = room.GetExactObjectInstanceCount(object);
    for (int32_t jb = ia; jb < partners; ++jb) {
      if (Pending()) return;
      CInstance* i = room.GetExactObjectInstance(object, ia);
      if (!i || !i->IsLive()) break;
      CInstance* j = room.GetExactObjectInstance(object, jb);
      if (j) Collide(*i, *j);
    }
  }
}

class CollisionSweepTest : public qvtest::RunnerTest {
 protected:
  void SetUp() override {
    // Sprites 0..3: 1 x 1, 16 x 16, a long bar across, a tall one; an empty mask (4).
    sprites_.sprites.emplace(0, qvtest::FakeSprite(1, 1));
    sprites_.sprites.emplace(1, qvtest::FakeSprite(16, 16));
    sprites_.sprites.emplace(2, qvtest::FakeSprite(200, 3));
    sprites_.sprites.emplace(3, qvtest::FakeSprite(3, 200, true, 1, 100));
    sprites_.sprites.emplace(4, qvtest::FakeSprite(16, 16, false));
    SetInstanceResources(&sprites_);
    AddObjectResource();
    AddObjectResource();
  }
  void TearDown() override {
    InstallSpriteResources();
  }

  // A room of n instances (of objects 0 and 1) spread over size x size, with sprites
  // drawn from the table (-1: none).
  static void Fill(CRoom& room, uint32_t seed, int32_t n, int32_t size, bool withoutSprites) {
    GameState.LastInstanceId = 100000;
    std::mt19937 random(seed);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t object = static_cast<int32_t>(random() % 5 == 0);
      CInstance* inst = room.AddInstance(object, random() % size, random() % size);
      const int32_t kinds = withoutSprites ? 6 : 5;
      int32_t sprite = static_cast<int32_t>(random() % kinds);
      if (sprite == 5) sprite = -1;
      if (sprite == 2 && random() % 4) sprite = 1;  // bars are rarer
      inst->SetSpriteIndex(sprite);
      if (random() % 7 == 0) {
        inst->image_xscale = -2.5;
        inst->ComputeBoundingBox();
      }
    }
  }

  // The log of one phase over object 0, by the walk over all pairs or by the sweep.
  static std::vector<std::pair<int32_t, int32_t>> Run(uint32_t seed, int32_t n, int32_t size, bool shaking,
                                                      size_t stop_after, bool sweep, bool withoutSprites) {
    CRoom room;
    Fill(room, seed, n, size, withoutSprites);
    Scene = RScene{};
    Scene.room = &room;
    Scene.shaking = shaking;
    Scene.stop_after = stop_after;
    Scene.state = seed;
    if (sweep) CollideWithinObject(room, 0, Pending, Collide);
    else AllPairs(room, 0);
    return Scene.log;
  }

  qvtest::FakeSprites sprites_;
};

TEST_F(CollisionSweepTest, MeetsThePairsOfTheWalkOverAllPairsInItsOrder) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (int32_t size : {40, 300, 3000}) {
      for (bool shaking : {false, true}) {
        for (bool withoutSprites : {false, true}) {
          const int32_t n = 1 + static_cast<int32_t>(seed * 7 % 160);
          const auto expected = Run(seed, n, size, shaking, SIZE_MAX, false, withoutSprites);
          const auto got = Run(seed, n, size, shaking, SIZE_MAX, true, withoutSprites);
          ASSERT_EQ(got, expected) << "seed " << seed << ", size " << size << ", shaking " << shaking;
        }
      }
    }
  }
}

TEST_F(CollisionSweepTest, ARequestEndsThePhaseAtTheSamePair) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    for (size_t stop : {size_t{0}, size_t{1}, size_t{5}, size_t{40}}) {
      const auto expected = Run(seed, 120, 200, true, stop, false, false);
      const auto got = Run(seed, 120, 200, true, stop, true, false);
      ASSERT_EQ(got, expected) << "seed " << seed << ", stop " << stop;
      EXPECT_LE(got.size(), stop);
    }
  }
}

TEST_F(CollisionSweepTest, CrowdedBoxesAndTheLargestBoxes) {
  // Many instances on one spot: every box overlaps every other, and past a million pairs
  // the sweep hands over to the plain walk; then boxes reaching the largest integer.
  for (int32_t n : {300, 2400}) {
    const bool shaking = n < 1000;
    const auto expected = Run(3, n, 1, shaking, SIZE_MAX, false, true);
    const auto got = Run(3, n, 1, shaking, SIZE_MAX, true, true);
    EXPECT_EQ(got, expected) << n;
    EXPECT_GT(got.size(), static_cast<size_t>(n));
  }
  std::vector<std::pair<int32_t, int32_t>> logs[2];
  for (bool sweep : {false, true}) {
    CRoom room;
    GameState.LastInstanceId = 100000;
    for (int k = 0; k < 4; ++k) room.AddInstance(0, k * 10, 0)->SetSpriteIndex(1);
    room.GetInstance(1)->bbox_right = INT32_MAX;
    room.GetInstance(3)->bbox_bottom = INT32_MAX;
    Scene = RScene{};
    Scene.room = &room;
    if (sweep) CollideWithinObject(room, 0, Pending, Collide);
    else AllPairs(room, 0);
    logs[sweep] = Scene.log;
  }
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_FALSE(logs[0].empty());
}

}  // namespace
}  // namespace qv
