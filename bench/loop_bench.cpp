// Whole steps of the main loop without drawing: instances of one object whose step event
// moves them and wraps them at the room's right edge (1,000, 10,000 and 100,000 of them,
// to show how the cost of a step grows with the count), the same counts of instances whose
// step event calls a small script on their own variables, and 2,000 instances with
// 16 x 16 boxes whose collision event with their own object counts the hits.
// The cases whose cost once grew faster than the work run at three sizes a factor of 4
// apart: one destroy and one create per step, creating many instances at once, the depth
// order with depths that change each step (at random, and as -y), and the collisions of
// an object with itself; and a string grown by appends in one step. After the table, how
// the processor time grows from size to size.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "runner/game/Runner_Seams.h"
#include "bench/Growth_Report.h"
#include "bench/Script_Section.h"
#include "runner/builtins/Function_Library.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/model/Event_Class.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/game/Run_Main.h"
#include "runner/script/Code_Error.h"
#include "runner/model/Sprite_Main.h"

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
  if (!event->CompileActions()) std::fprintf(stderr, "compile failed: %s\n", ErrorChannel.ErrorLast.c_str());
}

// A game of one room holding count instances of one object, spread over the room, and
// started; with collide, the instances have box sprites and a collision event. step, when
// given, replaces the moving step event, and create, when given, is its create event;
// spawner, when given, is the step event of a second object with one instance, added after
// the others.
// The instances spread over 640 x 480 times spread in each direction.
void StartScene(int32_t count, bool collide, const std::string& step = "", const std::string& create = "",
                const std::string& spawner = "", double spread = 1.0) {
  static bool once = [] {
    InitializeVariableBuiltInUnit();
    RegisterAllBuiltinFunctions();
    CStream scripts = bench::ScriptSection({{"step_move", "px += sp; if (px > 640) px -= 640; return px * 2"}});
    if (!LoadScripts(scripts) || !CompileScripts())
      std::fprintf(stderr, "script failed: %s\n", ErrorChannel.ErrorLast.c_str());
    return true;
  }();
  (void)once;
  FinishGame();
  ClearObjects();
  ClearRooms();
  SetInstanceResources(collide ? &Resources : nullptr);
  GameState.AutomaticDraw = false;
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  const int32_t object = AddObjectResource();
  if (collide) {
    GetObjectResource(object)->sprite_index = 0;
    Define(object, 0, 0, "hits = 0; hspeed = 1 + (id mod 3); vspeed = 1 - (id mod 3)");
    Define(object, 4, object, "hits += 1");
  } else if (!step.empty()) {
    if (!create.empty()) Define(object, 0, 0, create);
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
  RoomList.RoomOrder = {room};
  RoomList.RoomOrderCount = 1;
  CRoom* definition = GetRoom(room);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t w = static_cast<int32_t>(640 * spread), h = static_cast<int32_t>(480 * spread);
    definition->AddInstance(object, (i * 37) % w, (i * 53) % h);
  }
  if (spawning >= 0) definition->AddInstance(spawning, 0, 0);
  StartGame();
}

// A case: its scene and the sizes it runs at. A case of whole steps starts its scene
// once with size instances and times every step; a case of one step starts an empty
// scene for each iteration and times its first step, whose spawner does the work. In
// the spawner's code "{N}" stands for the size.
struct RLoopCase {
  const char* name;
  std::array<int64_t, 3> sizes;
  const char* step = "";     // replaces the moving step event when not empty
  const char* create = "";   // the create event of the object of step, when not empty
  const char* spawner = "";  // the second object's step event, when not empty
  bool collide = false;      // box sprites and a collision event with their own object
  bool spread = false;       // the room grows with the count, at the density of 2,000 in 640 x 480
  bool sort = false;         // after each step, the order drawing puts the instances in
  bool per_instance = false;  // also the time a step takes per instance
  bool one_step = false;
};

const RLoopCase CASES[] = {
    {.name = "PlainSteps", .sizes = {1000, 10000, 100000}, .per_instance = true},
    // A small script called from each instance's step event, on the instance's variables.
    {.name = "ScriptSteps",
     .sizes = {1000, 10000, 100000},
     .step = "v = step_move(); if (v > 1000) global.hits += 1",
     .create = "px = 0; sp = 3; v = 0; global.hits = 0",
     .per_instance = true},
    {.name = "CollisionSteps", .sizes = {500, 2000, 8000}, .collide = true},
    {.name = "CollisionSpreadSteps", .sizes = {2000, 8000, 32000}, .collide = true, .spread = true},
    // The moving instances, and one of them destroyed and one created each step.
    {.name = "DestroyCreateSteps",
     .sizes = {4000, 16000, 64000},
     .spawner = "with (victim) instance_destroy(); victim = instance_create(0, 0, 0)"},
    {.name = "PlainSizedSteps", .sizes = {4000, 16000, 64000}},
    {.name = "RandomDepthSteps", .sizes = {2000, 8000, 32000}, .step = "depth = random(1000)", .sort = true},
    {.name = "FallingDepthSteps",
     .sizes = {4000, 16000, 64000},
     .step = "y += 1 + (id mod 3); if (y >= room_height) y -= room_height; depth = -y",
     .sort = true},
    // One step that creates N instances with instance_create.
    {.name = "CreateManySteps",
     .sizes = {12500, 50000, 200000},
     .spawner = "if (victim == -4) { victim = 0; repeat ({N}) instance_create(0, 0, 0) }",
     .one_step = true},
    // One step whose code grows a string by N appends of one character.
    {.name = "StringAppendSteps",
     .sizes = {200000, 800000, 3200000},
     .spawner = "if (victim == -4) { victim = 0; text = ''; repeat ({N}) text += 'x' }",
     .one_step = true},
};

std::string WithSize(std::string code, int64_t size) {
  const size_t at = code.find("{N}");
  if (at != std::string::npos) code.replace(at, 3, std::to_string(size));
  return code;
}

void RunCase(benchmark::State& state, const RLoopCase& c) {
  const int64_t size = state.range(0);
  const std::string spawner = WithSize(c.spawner, size);
  if (c.one_step) {
    for (auto _ : state) {
      state.PauseTiming();
      StartScene(0, false, "", "", spawner);
      state.ResumeTiming();
      PerformStep();
    }
  } else {
    StartScene(static_cast<int32_t>(size), c.collide, c.step, c.create, spawner,
               c.spread ? std::sqrt(static_cast<double>(size) / 2000.0) : 1.0);
    for (auto _ : state) {
      PerformStep();
      if (c.sort && RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->SortInstancesByDepth();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["steps_per_second"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    if (c.per_instance)
      state.counters["ns_per_instance"] = benchmark::Counter(
          steps * static_cast<double>(size), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  FinishGame();
  InstallSpriteResources();
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  qv::InstallSeams();
  for (const qv::RLoopCase& c : qv::CASES) {
    auto* b = benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { qv::RunCase(state, c); });
    for (int64_t size : c.sizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
  }
  return bench::RunWithGrowthReport(argc, argv, true);
}
