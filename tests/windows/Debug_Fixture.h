// A game built in memory and run through the real main loop in debug mode, with the
// debugger window made and its dialogs answered from a queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "tests/script/Script_Test_Support.h"
#include "platform/os/LocalTime.h"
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
#include "runner/windows/Debug_Info.h"
#include "runner/windows/Debug_Main.h"

namespace qv::test {

// Gives each test an empty game in debug mode with a fresh debugger window, and clears it away
// afterwards. A test adds objects with Object and On, rooms with Room and instances with Place,
// then calls StartPaused to run up to the point where the game pauses itself. The debugger's
// dialogs are replaced by callbacks that log the question in asked and take the reply from the
// front of answers, so replies have to be queued before the action that asks. The game state is
// global and outlives a test, which is why it is reset at both ends.
class DebugTest : public ::testing::Test {
 protected:
  // What the dialogs were asked, one line each: "CAPTION|PROMPT|PRESET", "open",
  // "save", "message TEXT".
  std::vector<std::string> asked;
  // The answers: for an input box the text (or nullopt-like "<cancel>"), for a file
  // dialog the name ("<cancel>" cancels).
  std::deque<std::string> answers;

  void SetUp() override {
    // The initializer of a static runs once per process: the first test registers the builtins and
    // later ones find them in place.
    static bool once = [] {
      RegisterAllBuiltinFunctions();
      InitializeVariableBuiltInUnit();
      return true;
    }();
    (void)once;
    ASSERT_TRUE(platform::SelectLocale("C"));
    EnsureBuiltin("pause_for_test", [](CInstance*, CInstance*, int32_t, const RValue*, RValue&) { PauseGame(); }, 0);
    ClearObjects();
    ClearRooms();
    RoomList.RoomOrder.clear();
    RoomList.RoomOrderCount = 0;
    GameState.RoomRequest = ROOM_REQUEST_NONE;
    GameState.GameAborting = false;
    GameState.GameRunning = false;
    GameState.GamePaused = false;
    GameState.AutomaticDraw = false;
    // Ids count up from here, so the first instance placed gets 100001, which tests rely on.
    GameState.LastInstanceId = 100000;
    ScriptSettings().DisplayErrors = false;
    ScriptSettings().WriteErrorLog = false;
    setenv("QV_NO_FRAME_WAIT", "1", 1);
    FreeDebugInfoForms();
    InitGlobalVariables();
    GameState.DebugMode = true;
    Debugger.DebugForm = std::make_unique<TDebugForm>();
    SetDebugDialogs(RDebugDialogs{
        [this](const std::string& caption, const std::string& prompt, std::string& text) {
          asked.push_back(caption + "|" + prompt + "|" + text);
          // An empty queue counts as a cancel, so a question without a prepared reply ends at
          // once; a queued "<cancel>" is also taken off.
          if (answers.empty() || answers.front() == "<cancel>") {
            if (!answers.empty()) answers.pop_front();
            return false;
          }
          text = answers.front();
          answers.pop_front();
          return true;
        },
        [this](bool save, std::string& file) {
          asked.push_back(save ? "save" : "open");
          if (answers.empty() || answers.front() == "<cancel>") {
            if (!answers.empty()) answers.pop_front();
            return false;
          }
          file = answers.front();
          answers.pop_front();
          return true;
        },
        [this](const std::string& text) { asked.push_back("message " + text); }});
  }
  void TearDown() override {
    FinishGame();
    GameState.GameRunning = false;
    GameState.GamePaused = false;
    // The callbacks capture this, so they have to go before the test object does.
    SetDebugDialogs({});
    FreeDebugInfoForms();
    Debugger.DebugForm.reset();
    GameState.DebugMode = false;
    ClearRooms();
    ClearObjects();
    RoomList.RoomOrder.clear();
    RoomList.RoomOrderCount = 0;
    GameState.RoomRequest = ROOM_REQUEST_NONE;
    GameState.GameAborting = false;
    GameState.AutomaticDraw = true;
    InstallCurrentRoomWorld();
    unsetenv("QV_NO_FRAME_WAIT");
  }

  int32_t Object(const std::string& name) {
    const int32_t o = AddObjectResource();
    Objects.names[static_cast<size_t>(o)] = name;
    return o;
  }
  // A failed ASSERT leaves this helper but not its caller; when called from SetUp it still keeps
  // the test body from running.
  void On(int32_t object, int32_t type, int32_t number, const std::string& code) {
    CEvent* e = GetObjectResource(object)->GetOrCreateEvent(type, number);
    e->AddCodeAction(code);
    ASSERT_TRUE(e->CompileActions()) << ErrorChannel.ErrorLast;
  }
  // The new room goes to the end of the room order, and the count is set from the list so that the
  // two agree.
  int32_t Room(int32_t speed = 30) {
    const int32_t r = AddRoom();
    GetRoom(r)->room_speed = speed;
    RoomList.RoomOrder.push_back(r);
    RoomList.RoomOrderCount = static_cast<int32_t>(RoomList.RoomOrder.size());
    return r;
  }
  CInstance* Place(int32_t room, int32_t object, double x = 0, double y = 0) {
    return GetRoom(room)->AddInstance(object, x, y);
  }
  // Starts the game, which pauses itself in its first step (the begin step event of
  // the object pauser); the first step then ends normally.
  void StartPaused() {
    // RunGame has to come back with the game still running but paused, so some placed object must
    // call pause_for_test.
    RunGame();
    ASSERT_TRUE(GameState.GameRunning);
    ASSERT_TRUE(GameState.GamePaused);
  }
  TDebugForm& Form() { return *Debugger.DebugForm; }
  // Row 0 is the header, so the first watch is row 1.
  std::string Value(int32_t row) { return Form().Grid[static_cast<size_t>(row)][1]; }
  std::string Expression(int32_t row) { return Form().Grid[static_cast<size_t>(row)][0]; }
};

}  // namespace qv::test
