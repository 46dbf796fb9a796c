// Whole steps of the main loop without drawing: instances of one object whose step event
// moves them and wraps them at the room's right edge (1,000, 10,000 and 100,000 of them,
// to show how the cost of a step grows with the count), and 2,000 instances with
// 16 x 16 boxes whose collision event with their own object counts the hits.
// The cases whose cost once grew faster than the work run at three sizes a factor of 4
// apart: one destroy and one create per step, creating many instances at once, the depth
// order with depths that change each step (at random, and as -y), and the collisions of
// an object with itself; and a string grown by appends in one step. After the table, how
// the processor time grows from size to size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/Growth_Report.h"
#include "runner/builtins/Function_Library.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/core/Event_Class.h"
#include "runner/core/Instance_Class.h"
#include "runner/core/Object_Class.h"
#include "runner/core/Object_Main.h"
#include "runner/core/Room_Class.h"
#include "runner/core/Room_Main.h"
#include "runner/core/Run_Global.h"
#include "runner/game/Run_Main.h"
#include "runner/script/Code_Error.h"

namespace qv {
namespace {

// A 16 x 16 sprite whose mask is its whole box.
class CBoxSprite : public CInstanceSprite {
 public:
  int32_t SubimageCount() const override { return 1; }
  RBox Box() const override { return {0, 0, 15, 15}; }
  int32_t XOrigin() const override { return 0; }
  int32_t YOrigin() const override { return 0; }
  int32_t Width() const override { return 16; }
  int32_t Height() const override { return 16; }
  bool MaskContainsPoint(int32_t, const RBox&, int32_t, int32_t, double, double, double, int32_t,
                         int32_t) const override {
    return true;
  }
  bool MaskOverlapsRectangle(int32_t, const RBox&, int32_t, int32_t, double, double, double,
                             const RBox&) const override {
    return true;
  }
  bool MaskOverlapsEllipse(int32_t, const RBox&, int32_t, int32_t, double, double, double,
                           const RBox&) const override {
    return true;
  }
  bool MaskOverlapsLine(int32_t, const RBox&, int32_t, int32_t, double, double, double, int32_t, int32_t,
                        int32_t, int32_t) const override {
    return true;
  }
  bool MasksOverlap(int32_t, const RBox&, int32_t, int32_t, double, double, double, const CInstanceSprite&,
                    int32_t, const RBox&, int32_t, int32_t, double, double, double) const override {
    return true;
  }
};

class CBoxResources : public CInstanceResources {
 public:
  const CInstanceSprite* GetSprite(int32_t index) const override { return index == 0 ? &sprite_ : nullptr; }
  const CInstancePath* GetPath(int32_t) const override { return nullptr; }

 private:
  CBoxSprite sprite_;
};

CBoxResources Resources;

void Define(int32_t object, int32_t type, int32_t number, const std::string& code) {
  CEvent* event = GetObjectResource(object)->GetOrCreateEvent(type, number);
  event->AddCodeAction(code);
  if (!event->CompileActions()) std::fprintf(stderr, "compile failed: %s\n", ErrorLast.c_str());
}

// A game of one room holding count instances of one object, spread over the room, and
// started; with collide, the instances have box sprites and a collision event. step, when
// given, replaces the moving step event; spawner, when given, is the step event of a
// second object with one instance, added after the others.
// The instances spread over 640 x 480 times spread in each direction.
void StartScene(int32_t count, bool collide, const std::string& step = "", const std::string& spawner = "",
                double spread = 1.0) {
  static bool once = [] {
    InitializeVariableBuiltInUnit();
    RegisterAllBuiltinFunctions();
    return true;
  }();
  (void)once;
  FinishGame();
  ClearObjects();
  ClearRooms();
  SetInstanceResources(collide ? &Resources : nullptr);
  AutomaticDraw = false;
  RoomRequest = ROOM_REQUEST_NONE;
  const int32_t object = AddObjectResource();
  if (collide) {
    GetObjectResource(object)->sprite_index = 0;
    Define(object, 0, 0, "hits = 0; hspeed = 1 + (id mod 3); vspeed = 1 - (id mod 3)");
    Define(object, 4, object, "hits += 1");
  } else if (!step.empty()) {
    Define(object, 3, 0, step);
  } else {
    Define(object, 3, 0, "x += 3; if (x >= room_width) x -= room_width");
  }
  int32_t spawning = -1;
  if (!spawner.empty()) {
    spawning = AddObjectResource();
    Define(spawning, 0, 0, "victim = -4");
    Define(spawning, 3, 0, spawner);
  }
  const int32_t room = AddRoom();
  RoomOrder = {room};
  RoomOrderCount = 1;
  CRoom* definition = GetRoom(room);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t w = static_cast<int32_t>(640 * spread), h = static_cast<int32_t>(480 * spread);
    definition->AddInstance(object, (i * 37) % w, (i * 53) % h);
  }
  if (spawning >= 0) definition->AddInstance(spawning, 0, 0);
  StartGame();
}

void PlainSteps(benchmark::State& state) {
  StartScene(static_cast<int32_t>(state.range(0)), false);
  for (auto _ : state) PerformStep();
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  state.counters["ns_per_instance"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  FinishGame();
}
BENCHMARK(PlainSteps)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void CollisionSteps(benchmark::State& state) {
  StartScene(static_cast<int32_t>(state.range(0)), true);
  for (auto _ : state) PerformStep();
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  FinishGame();
  SetInstanceResources(nullptr);
}
BENCHMARK(CollisionSteps)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The same at the density of 2,000 in 640 x 480: the room grows with the count.
void CollisionSpreadSteps(benchmark::State& state) {
  StartScene(static_cast<int32_t>(state.range(0)), true, "", "", std::sqrt(state.range(0) / 2000.0));
  for (auto _ : state) PerformStep();
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  FinishGame();
  SetInstanceResources(nullptr);
}
BENCHMARK(CollisionSpreadSteps)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void Steps(benchmark::State& state, const std::string& step, const std::string& spawner, bool sort) {
  StartScene(static_cast<int32_t>(state.range(0)), false, step, spawner);
  for (auto _ : state) {
    PerformStep();
    // The order drawing puts the instances in.
    if (sort && CurrentRoom) CurrentRoom->SortInstancesByDepth();
  }
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  FinishGame();
}

// The moving instances, and one of them destroyed and one created each step.
void DestroyCreateSteps(benchmark::State& state) {
  Steps(state, "", "with (victim) instance_destroy(); victim = instance_create(0, 0, 0)", false);
}
BENCHMARK(DestroyCreateSteps)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

void PlainSizedSteps(benchmark::State& state) { Steps(state, "", "", false); }
BENCHMARK(PlainSizedSteps)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

void RandomDepthSteps(benchmark::State& state) { Steps(state, "depth = random(1000)", "", true); }
BENCHMARK(RandomDepthSteps)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void FallingDepthSteps(benchmark::State& state) {
  Steps(state, "y += 1 + (id mod 3); if (y >= room_height) y -= room_height; depth = -y", "", true);
}
BENCHMARK(FallingDepthSteps)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// One step that creates count instances with instance_create (the room starts empty).
void CreateManySteps(benchmark::State& state) {
  const std::string spawner = "if (victim == -4) { victim = 0; repeat (" + std::to_string(state.range(0)) +
                              ") instance_create(0, 0, 0) }";
  for (auto _ : state) {
    state.PauseTiming();
    StartScene(0, false, "", spawner);
    state.ResumeTiming();
    PerformStep();
  }
  FinishGame();
}
BENCHMARK(CreateManySteps)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One step whose code grows a string by count appends of one character.
void StringAppendSteps(benchmark::State& state) {
  const std::string spawner = "if (victim == -4) { victim = 0; text = ''; repeat (" +
                              std::to_string(state.range(0)) + ") text += 'x' }";
  for (auto _ : state) {
    state.PauseTiming();
    StartScene(0, false, "", spawner);
    state.ResumeTiming();
    PerformStep();
  }
  FinishGame();
}
BENCHMARK(StringAppendSteps)->Arg(200000)->Arg(800000)->Arg(3200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

int main(int argc, char** argv) { return bench::RunWithGrowthReport(argc, argv, true); }
