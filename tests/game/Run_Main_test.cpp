#include "runner/game/Run_Main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/script/Script_Test_Support.h"
#include "runner/model/Event_Class.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Option_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/script/Code_Error.h"
#include "runner/windows/Debug_Main.h"
#include "tests/common/RunnerFixture.h"

namespace qv {
namespace {

std::string Log;

void LogText(CInstance*, CInstance*, int32_t argc, const RValue* args, RValue&) {
  for (int32_t k = 0; k < argc; ++k) {
    Log += args[k].IsString() ? args[k].str : std::to_string(static_cast<int64_t>(args[k].real));
  }
}
// The tag, self's id and a space.
void LogEvent(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  Log += args[0].str + std::to_string(self ? self->id : 0) + " ";
}
void Pause(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { PauseGame(); }
void ThrowOnce(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  static int calls = 0;
  if (calls++ == 0) throw std::runtime_error("a pass that fails");
}
void OutOfMemoryOnce(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  static int calls = 0;
  if (calls++ == 0) throw std::bad_alloc();
}
void LogSpeed(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  Log += "v" + std::to_string(RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->room_speed : -1);
}
void FatalStop(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { ReportError("stop", true); }
void Request(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetRoomRequest(static_cast<int32_t>(args[0].real));
}

// Rooms, objects and events built in memory; the running room is the real one.
class RunTest : public qvtest::RunnerTest {
 protected:
  CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    EnsureBuiltin("log_text", LogText, -1);
    EnsureBuiltin("log_event", LogEvent, 1);
    EnsureBuiltin("pause_for_test", Pause, 0);
    EnsureBuiltin("fatal_stop", FatalStop, 0);
    EnsureBuiltin("throw_once", ThrowOnce, 0);
    EnsureBuiltin("out_of_memory_once", OutOfMemoryOnce, 0);
    EnsureBuiltin("log_speed", LogSpeed, 0);
    EnsureBuiltin("request", Request, 1);
    Log.clear();
    GameState.AutomaticDraw = false;  // no display in unit tests
    GameState.LastInstanceId = 100000;
    setenv("QV_NO_FRAME_WAIT", "1", 1);
  }
  void TearDown() override {
    FinishGame();
    InstallCurrentRoomWorld();
    unsetenv("QV_NO_FRAME_WAIT");
  }
  int32_t Object() { return AddObjectResource(); }
  void On(int32_t object, int32_t type, int32_t number, const std::string& code) {
    CEvent* e = GetObjectResource(object)->GetOrCreateEvent(type, number);
    e->AddCodeAction(code);
    ASSERT_TRUE(e->CompileActions()) << ErrorChannel.ErrorLast;
  }
  // An object that logs its id with the letter of each game and room event.
  int32_t LoggingObject(const std::string& tag) {
    const int32_t o = Object();
    On(o, 0, 0, "log_event('" + tag + "create')");
    On(o, 7, 2, "log_event('" + tag + "gamestart')");
    On(o, 7, 3, "log_event('" + tag + "gameend')");
    On(o, 7, 4, "log_event('" + tag + "roomstart')");
    On(o, 7, 5, "log_event('" + tag + "roomend')");
    return o;
  }
  int32_t Room(const std::string& code = "") {
    const int32_t r = AddRoom();
    GetRoom(r)->creation_code = code;
    RoomList.RoomOrder.push_back(r);
    RoomList.RoomOrderCount = static_cast<int32_t>(RoomList.RoomOrder.size());
    return r;
  }
  CInstance* Place(int32_t room, int32_t object, const std::string& code = "") {
    CInstance* instance = GetRoom(room)->AddInstance(object, 0, 0);
    instance->creation_code = code;
    return instance;
  }
};

TEST_F(RunTest, RoomStartRunsCreationCodeThenCreatePerInstanceThenGameAndRoomEvents) {
  const int32_t o = LoggingObject("");
  const int32_t r = Room("log_text('roomcode ')");
  Place(r, o, "log_event('code')");  // 100001
  Place(r, o);                               // 100002
  StartGame();
  EXPECT_EQ(Log,
            "code100001 create100001 create100002 gamestart100001 gamestart100002 roomcode "
            "roomstart100001 roomstart100002 ");
  ASSERT_NE(RoomWorld.CurrentRoom, nullptr);
  EXPECT_EQ(RoomWorld.RoomStates[static_cast<size_t>(r)], nullptr);  // empty while the room runs
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  Log.clear();
  FinishGame();
  EXPECT_EQ(Log, "roomend100001 roomend100002 gameend100001 gameend100002 ");
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
  EXPECT_TRUE(RoomWorld.RoomStates.empty());
}

TEST_F(RunTest, CreationCodeErrorsAreReportedAndTheRoomGoesOn) {
  const int32_t o = LoggingObject("");
  const int32_t r = Room("log_text(");
  Place(r, o, "x = ;");
  StartGame();
  EXPECT_EQ(Log, "create100001 gamestart100001 roomstart100001 ");
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("COMPILATION ERROR in creation code of room __newroom0\r", 0), 0u)
      << ErrorChannel.ErrorLast;
  EXPECT_FALSE(GameState.GameAborting);
}

TEST_F(RunTest, PersistentRoomKeepsItsInstancesAndRunsOnlyTheRoomStartAgain) {
  const int32_t o = LoggingObject("");
  const int32_t first = Room("log_text('code0 ')");
  const int32_t second = Room();
  GetRoom(first)->room_persistent = true;
  Place(first, o);
  StartGame();
  RoomWorld.CurrentRoom->GetInstance(0)->x = 77;
  SwitchRoom(second);
  ASSERT_NE(RoomWorld.RoomStates[static_cast<size_t>(first)], nullptr);
  EXPECT_EQ(RoomWorld.RoomStates[static_cast<size_t>(first)]->GetInstance(0)->x, 77);
  Log.clear();
  SwitchRoom(first);
  EXPECT_EQ(Log, "roomstart100001 ");
  ASSERT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 1);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstance(0)->x, 77);
  // A room that is not persistent is made anew: its creation code and create events
  // run again.
  GetRoom(first)->room_persistent = false;
  RoomWorld.CurrentRoom->room_persistent = false;
  SwitchRoom(second);
  EXPECT_EQ(RoomWorld.RoomStates[static_cast<size_t>(first)], nullptr);
  Log.clear();
  SwitchRoom(first);
  EXPECT_EQ(Log, "create100001 code0 roomstart100001 ");
}

TEST_F(RunTest, PersistentInstancesTravelAndReplaceTheirNamesakes) {
  const int32_t traveller = LoggingObject("t");
  GetObjectResource(traveller)->persistent = true;
  const int32_t local = LoggingObject("l");
  const int32_t first = Room();
  const int32_t second = Room();
  CInstance* t = Place(first, traveller);   // 100001
  Place(second, local);                     // 100002
  CInstance* twin = Place(second, local);   // 100003, given the traveller's id below
  twin->id = t->id;
  StartGame();
  RoomWorld.CurrentRoom->GetInstance(0)->y = 5;
  Log.clear();
  SwitchRoom(second);
  // The carried instance runs no create event; the definition's instance with its id is
  // destroyed before the create events.
  EXPECT_EQ(Log, "troomend100001 lcreate100002 lroomstart100002 troomstart100001 ");
  int32_t live = 0;
  for (int32_t i = 0; i < RoomWorld.CurrentRoom->GetInstanceCount(); ++i) {
    CInstance* instance = RoomWorld.CurrentRoom->GetInstance(i);
    if (instance->deleted) continue;
    ++live;
    if (instance->id == 100001) {
      EXPECT_EQ(instance->object_index, traveller);
      EXPECT_EQ(instance->y, 5);
    }
  }
  EXPECT_EQ(live, 2);
  EXPECT_TRUE(RoomWorld.CarriedInstances.empty());
}

TEST_F(RunTest, RestartDropsTravellersAndStartsEveryRoomAnew) {
  const int32_t o = LoggingObject("");
  GetObjectResource(o)->persistent = true;
  const int32_t r = Room();
  GetRoom(r)->room_persistent = true;
  Place(r, o);
  StartGame();
  GameState.GameRunning = true;
  RoomWorld.CurrentRoom->GetInstance(0)->x = 9;
  Log.clear();
  GameState.RoomRequest = ROOM_REQUEST_RESTART;
  EXPECT_TRUE(ActOnRoomRequest());
  EXPECT_EQ(Log, "roomend100001 gameend100001 create100001 gamestart100001 roomstart100001 ");
  ASSERT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 1);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstance(0)->x, 0);
  EXPECT_TRUE(GameState.GameRunning);
}

TEST_F(RunTest, AGameWithoutItsFirstRoomPlaysARoomOfTheDefaults) {
  RoomList.RoomOrder = {0};  // what a game without rooms carries
  RoomList.RoomOrderCount = 1;
  StartGame();
  ASSERT_NE(RoomWorld.CurrentRoom, nullptr);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  EXPECT_EQ(GameState.CurrentRoomIndex, 0);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 0);
  EXPECT_EQ(RoomWorld.CurrentRoom->room_width, 640);
  EXPECT_EQ(RoomWorld.CurrentRoom->room_height, 480);
  EXPECT_EQ(RoomWorld.CurrentRoom->room_speed, 30);
  // Such a room keeps no state, persistent or not, and a restart plays it anew.
  RoomWorld.CurrentRoom->room_persistent = true;
  GameState.RoomRequest = ROOM_REQUEST_RESTART;
  GameState.GameRunning = true;
  EXPECT_TRUE(ActOnRoomRequest());
  EXPECT_TRUE(RoomWorld.RoomStates.empty());
  ASSERT_NE(RoomWorld.CurrentRoom, nullptr);
  EXPECT_FALSE(RoomWorld.CurrentRoom->room_persistent);
  GameState.RoomRequest = ROOM_REQUEST_END;
  EXPECT_FALSE(ActOnRoomRequest());
  EXPECT_FALSE(GameState.GameRunning);
  FinishGame();
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
}

TEST_F(RunTest, AFirstRoomFarBeyondTheListOrBelowZeroTakesNoRoomStates) {
  for (int32_t first : {2000000000, -3}) {
    RoomList.RoomOrder = {first};
    RoomList.RoomOrderCount = 1;
    StartGame();
    ASSERT_NE(RoomWorld.CurrentRoom, nullptr);
    EXPECT_EQ(GameState.CurrentRoomIndex, first);
    EXPECT_TRUE(RoomWorld.RoomStates.empty());
    // Left while persistent, it still keeps no state.
    RoomWorld.CurrentRoom->room_persistent = true;
    EndRoom(false);
    EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
    EXPECT_TRUE(RoomWorld.RoomStates.empty());
    FinishGame();
  }
}

TEST_F(RunTest, TheRoomEndLeavesNoRoomBehind) {
  const int32_t o = LoggingObject("");
  const int32_t r = Room();
  Place(r, o);
  StartGame();
  EndRoom(false);
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
  EXPECT_EQ(RoomWorld.RoomStates[static_cast<size_t>(r)], nullptr);
  Log.clear();
  FinishGame();  // no second room end, no game end without a room
  EXPECT_EQ(Log, "");
}

TEST_F(RunTest, AFatalStopDuringTheRoomEndIsNotLost) {
  const int32_t o = LoggingObject("");
  On(o, 7, 5, "fatal_stop()");
  const int32_t first = Room();
  const int32_t second = Room();
  Place(first, o);
  Place(second, o);
  StartGame();
  GameState.GameRunning = true;
  GameState.RoomRequest = second;
  Log.clear();
  EXPECT_FALSE(ActOnRoomRequest());
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  EXPECT_FALSE(GameState.GameRunning);
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);  // the second room was not entered
  EXPECT_EQ(Log.find("create"), std::string::npos);
}

TEST_F(RunTest, AFatalStopIsNeverOverwritten) {
  const int32_t o = Object();
  On(o, 7, 4, "fatal_stop(); request(1); log_text('after')");
  const int32_t first = Room();
  Room();
  Place(first, o);
  StartGame();
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  EXPECT_EQ(Log, "after");  // the code goes on; its later request does not replace the stop
  // Even a direct write after a fatal report counts as the stop.
  GameState.RoomRequest = 1;
  GameState.GameRunning = true;
  EXPECT_FALSE(ActOnRoomRequest());
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  EXPECT_FALSE(GameState.GameRunning);
}

TEST_F(RunTest, AFatalErrorInTheLibraryCodeEntersNoRoom) {
  const int32_t o = LoggingObject("");
  const int32_t r = Room();
  Place(r, o);
  EventState.LibraryInitCode = {"x = ;"};
  StartGame();
  EventState.LibraryInitCode.clear();
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  EXPECT_EQ(Log, "");
}

TEST_F(RunTest, AStepMovesAndAnimatesUnlessARequestIsPending) {
  const int32_t o = Object();
  On(o, 7, 7, "log_text('a')");
  const int32_t r = Room();
  CInstance* placed = Place(r, o);
  placed->SetHSpeed(3);
  StartGame();
  CInstance* i = RoomWorld.CurrentRoom->GetInstance(0);
  PerformStep();
  PerformStep();
  EXPECT_EQ(i->x, 6);
  EXPECT_EQ(i->xprevious, 3);
  EXPECT_EQ(GameState.StepCounter, 2);
  // Without a sprite the animation end event runs in every step.
  EXPECT_EQ(Log, "aa");
  GameState.RoomRequest = 0;
  PerformStep();
  EXPECT_EQ(i->x, 6);
  EXPECT_EQ(i->xprevious, 6);  // the previous positions come before the cut-off
  EXPECT_EQ(GameState.StepCounter, 2);
}

TEST_F(RunTest, TheLoopActsOnRequestsBetweenStepsAndEndsTheGame) {
  const int32_t o = Object();
  // Step 3 of the room asks for the next room, whose start event ends the game.
  On(o, 7, 7, "log_text('s'); if (global.n == 2) request(1); global.n += 1");
  const int32_t goal = Object();
  On(goal, 7, 4, "log_text('R'); request(-100)");
  On(goal, 7, 3, "log_text('E')");
  const int32_t first = Room("global.n = 0");
  const int32_t second = Room();
  Place(first, o);
  Place(second, goal);
  RunGame();
  EXPECT_EQ(Log, "sssRE");
  EXPECT_FALSE(GameState.GameRunning);
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
  EXPECT_EQ(GameState.CurrentRoomIndex, second);
}

// A pass that raises an exception is dropped and the loop goes on; a room speed of 0
// is corrected to 1 before the wait.
TEST_F(RunTest, TheLoopSurvivesAFailedPassAndCorrectsTheSpeed) {
  const int32_t o = Object();
  On(o, 3, 0, "log_text('s'); log_speed(); throw_once(); log_text('t'); global.n += 1; if (global.n == 2) request(-100)");
  const int32_t r = Room("global.n = 0");
  GetRoom(r)->room_speed = 0;
  Place(r, o);
  RunGame();
  // The failed first pass never reached the correction, the second pass made it.
  EXPECT_EQ(Log, "sv0sv0tsv1t");
  EXPECT_FALSE(GameState.GameRunning);
}

// Memory running out inside a pass is reported, and the game goes on.
TEST_F(RunTest, AnAllocationFailureIsReportedAndTheLoopGoesOn) {
  const int32_t o = Object();
  On(o, 3, 0, "log_text('s'); out_of_memory_once(); log_text('t'); global.n += 1; if (global.n == 2) request(-100)");
  const int32_t r = Room("global.n = 0");
  Place(r, o);
  ErrorChannel.ErrorLast.clear();
  RunGame();
  EXPECT_EQ(Log, "sstst");
  EXPECT_EQ(ErrorChannel.ErrorLast, OUT_OF_MEMORY);  // no place: the events it happened in have unwound
}

TEST_F(RunTest, PauseStepAndStop) {
  const int32_t o = Object();
  On(o, 7, 7, "log_text('s'); if (global.n == 1) pause_for_test(); global.n += 1");
  const int32_t r = Room("global.n = 0");
  Place(r, o);
  // The loop returns after the pass in which the pause came; the game stays running.
  RunGame();
  EXPECT_EQ(Log, "ss");
  EXPECT_TRUE(GameState.GameRunning);
  EXPECT_TRUE(GameState.GamePaused);
  StepGame();
  EXPECT_EQ(Log, "sss");
  StopGame();
  EXPECT_FALSE(GameState.GameRunning);
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
}

TEST(FrameWait, RestOfThePeriodClampedAndOffForTests) {
  unsetenv("QV_NO_FRAME_WAIT");
  struct Case {
    int32_t speed;
    int64_t elapsed;
    int64_t wait;
  } cases[] = {{30, 0, 33333}, {30, 3333, 30000}, {30, 40000, 0}, {1, -5, 1000000}, {0, 0, 1000000}, {1000, 0, 1000}};
  for (const Case& c : cases) EXPECT_EQ(ComputeFrameWait(c.speed, c.elapsed), c.wait) << c.speed << " " << c.elapsed;
  setenv("QV_NO_FRAME_WAIT", "1", 1);
  EXPECT_EQ(ComputeFrameWait(30, 0), 0);
  unsetenv("QV_NO_FRAME_WAIT");
}

TEST(SpecialKeys, EscEndsTheGameOnlyWhenAskedAndKeepsAFatalStop) {
  GameSettings.EscEndsGame = false;
  EXPECT_FALSE(SpecialKeyActs(27));
  GameSettings.EscEndsGame = true;
  EXPECT_TRUE(SpecialKeyActs(27));
  EXPECT_FALSE(SpecialKeyActs(65));
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  PerformSpecialKey(27);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_END);
  GameState.RoomRequest = ROOM_REQUEST_FATAL;
  PerformSpecialKey(27);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  GameState.GameId = 42;
  EXPECT_EQ(QuickSaveFileName(), "_save42.sav");
}

TEST(SpecialKeys, TheScreenshotTakesTheFirstFreeNumberFrom100) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/qv_test_shot_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path old = fs::current_path();
  fs::current_path(pattern);
  EXPECT_EQ(NextScreenshotFileName(), "screenshot100.png");
  std::ofstream("screenshot100.png").put('x');
  std::ofstream("screenshot101.png").put('x');
  std::ofstream("screenshot103.png").put('x');
  EXPECT_EQ(NextScreenshotFileName(), "screenshot102.png");
  fs::current_path(old);
  fs::remove_all(pattern);
}

// The debugger's commands act only in the states their buttons are enabled in.
TEST_F(RunTest, DebuggerCommandsFollowTheGameState) {
  const int32_t o = Object();
  On(o, 7, 7, "log_text('s'); pause_for_test()");
  const int32_t r = Room();
  Place(r, o);
  TDebugForm form;
  form.Action_StopExecute();  // not running: nothing
  form.Action_RestartExecute();
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  RunGame();  // pauses after its first step
  EXPECT_EQ(Log, "s");
  form.Action_PauseExecute();  // already paused
  form.Action_StepExecute();
  EXPECT_EQ(Log, "ss");
  form.Action_RunExecute();  // runs one more pass, which pauses again
  EXPECT_EQ(Log, "sss");
  EXPECT_TRUE(GameState.GamePaused);
  // Restart while paused: the request is acted on at once and the game goes on anew.
  form.Action_RestartExecute();
  EXPECT_EQ(Log, "ssss");
  EXPECT_TRUE(GameState.GameRunning);
  form.Action_StopExecute();
  EXPECT_FALSE(GameState.GameRunning);
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
  form.Action_StepExecute();  // stopped: nothing
  EXPECT_EQ(Log, "ssss");
}

}  // namespace
}  // namespace qv
