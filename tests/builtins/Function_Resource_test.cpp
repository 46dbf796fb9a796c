// The script and time-line built-ins, called from compiled code as a game calls them.
#include "runner/builtins/Function_Resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Object_Class.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Script_Main.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

std::string Log;
void Trace(CInstance*, CInstance*, int32_t argc, const RValue* args, RValue&) {
  for (int32_t k = 0; k < argc; ++k) Log += args[k].str;
}

// A scripts section of named sources; nullopt is an empty slot.
CStream ScriptSection(const std::vector<std::optional<std::pair<std::string, std::string>>>& slots) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(slots.size()));
  for (const auto& slot : slots) {
    CStream block;
    block.WriteBoolean(slot.has_value());
    if (slot) {
      block.WriteString(slot->first);
      block.WriteInteger(800);
      block.WriteString(slot->second);
    }
    s.WriteCompressedStream(block.Bytes());
  }
  s.Seek(0);
  return s;
}

class ScriptAndTimeLineBuiltins : public test::BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    InitializeVariableBuiltInUnit();  // argument0 and the others
    EnsureBuiltin("fr_trace", Trace, -1);
    ClearTimeLines();
    ClearScripts();
    Log.clear();
    GameState.RoomRequest = ROOM_REQUEST_NONE;  // events and moments run only without a request
    ErrorChannel.ErrorRecorded = false;
    ErrorChannel.ErrorText.clear();
    SetTimeLineMomentLookup(GetTimeLineMoment);
    self_ = world_.Add(0);
  }
  void TearDown() override {
    ClearTimeLines();
    ClearScripts();
    BuiltinTest::TearDown();
  }
  // Runs code for self; the run's own error (not one a built-in reported) fails the test.
  RValue Run(const std::string& text) {
    std::unique_ptr<CCode> code = CompileText(text);
    EXPECT_NE(code, nullptr) << text << ": " << ErrorChannel.ErrorText;
    RValue result;
    if (!code) return result;
    ErrorChannel.ErrorOccurred = false;
    ErrorChannel.ErrorLast.clear();
    EXPECT_TRUE(ExecuteCode(self_, self_, *code, result)) << text << ": " << ErrorChannel.ErrorText;
    return result;
  }
  std::vector<int32_t> Steps(int32_t index) {
    std::vector<int32_t> steps;
    const CTimeLine* t = GetTimeLine(index);
    for (int32_t i = 0; t && i < t->Count(); ++i) steps.push_back(t->GetMomentTime(i));
    return steps;
  }

  CTestWorld world_;
  CInstance* self_ = nullptr;
};

TEST_F(ScriptAndTimeLineBuiltins, ScriptsByIndex) {
  CStream section = ScriptSection({std::make_pair("scr_add", "return argument0 + argument1 + argument15"),
                                   std::nullopt, std::make_pair("scr_fail", "return argument0 + 'a'")});
  ASSERT_TRUE(LoadScripts(section));
  ASSERT_TRUE(CompileScripts());
  EXPECT_EQ(Run("return script_exists(0) * 100 + script_exists(1) * 10 + script_exists(2.4)").real, 101.0);
  EXPECT_EQ(Run("return script_exists(-1) + script_exists(3)").real, 0.0);
  EXPECT_EQ(Run("return script_name(0) + '/' + script_get_name(1) + '/' + script_get_name(2)").str,
            "scr_add/<undefined>/scr_fail");
  EXPECT_EQ(Run("return script_get_text(0)").str, "return argument0 + argument1 + argument15");
  const RValue missingText = Run("return script_get_text(1)");
  EXPECT_TRUE(missingText.IsString());
  EXPECT_EQ(missingText.str, "");

  EXPECT_EQ(Run("return script_execute(0, 2, 3)").real, 5.0);
  EXPECT_EQ(Run("return script_execute(0)").real, 0.0);  // every argument reads 0
  // Sixteen arguments pass fifteen: argument15 stays 0.
  EXPECT_EQ(Run("return script_execute(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)").real, 3.0);
  EXPECT_EQ(ErrorChannel.ErrorLast, "");

  RValue result = Run("return script_execute(7, 1)");
  EXPECT_TRUE(result.IsReal());
  EXPECT_EQ(result.real, 0.0);
  EXPECT_NE(ErrorChannel.ErrorLast.find("\r\n\r\nTrying to execute non-existing script."), std::string::npos)
      << ErrorChannel.ErrorLast;

  // An error inside the script is reported with the script's name in front; the calling
  // code goes on with the result "ERROR".
  result = Run("a = script_execute(2); return string(a) + '!'");
  EXPECT_EQ(result.str, "ERROR!");
  EXPECT_NE(ErrorChannel.ErrorLast.find("\r\n\r\nIn script scr_fail:\r"), std::string::npos) << ErrorChannel.ErrorLast;
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
}

TEST_F(ScriptAndTimeLineBuiltins, TimeLinesMadeAndChangedAtRunTime) {
  AddTimeLine();
  const int32_t t = static_cast<int32_t>(Run("return timeline_add()").real);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(Run("return timeline_get_name(1) + '/' + timeline_name(2)").str, "__newtimeline1/<undefined>");
  EXPECT_EQ(Run("return timeline_exists(1) * 10 + timeline_exists(2)").real, 10.0);

  Run("timeline_moment_add(1, 30, \"fr_trace('c')\"); timeline_moment_add(1, 10, \"fr_trace('a')\");"
      "timeline_moment_add(1, 20.4, \"fr_trace('b')\"); timeline_moment_add(1, 10, \"fr_trace('A')\");"
      "timeline_moment_add(5, 1, 'x = 1')");
  EXPECT_EQ(ErrorChannel.ErrorLast, "");
  EXPECT_EQ(Steps(1), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(GetTimeLine(1)->GetMomentEvent(0)->ActionCount(), 2);  // appended to step 10
  PerformTimeLineMoment(self_, self_, 1, 0);
  EXPECT_EQ(Log, "aA");

  Run("timeline_moment_clear(1, 15); timeline_moment_clear(9, 10)");
  EXPECT_EQ(Steps(1), (std::vector<int32_t>{10, 20, 30}));
  Run("timeline_moment_clear(1, 10)");
  EXPECT_EQ(Steps(1), (std::vector<int32_t>{20, 30}));
  Log.clear();
  PerformTimeLineMoment(self_, self_, 1, 0);
  PerformTimeLineMoment(self_, self_, 1, 1);
  EXPECT_EQ(Log, "bc");

  Run("timeline_clear(1); timeline_clear(8)");
  EXPECT_EQ(GetTimeLine(1)->Count(), 0);
  EXPECT_EQ(Run("return timeline_delete(1)").real, 1.0);
  EXPECT_EQ(ErrorChannel.ErrorLast, "");
  EXPECT_FALSE(TimeLineExists(1));
  EXPECT_EQ(Run("return timeline_delete(1)").real, 0.0);  // reported: the result stays 0
  EXPECT_NE(ErrorChannel.ErrorLast.find("\r\n\r\nTrying to delete non-existing timeline."), std::string::npos)
      << ErrorChannel.ErrorLast;
  EXPECT_EQ(Run("return timeline_add()").real, 2.0);  // deleted slots are not reused
}

// Code that does not compile stops the game with the compilation's own text, as code
// added to an object's event does; the event context is left as the engine set it.
TEST_F(ScriptAndTimeLineBuiltins, AddedCodeThatDoesNotCompileIsFatal) {
  const int32_t t = AddTimeLine();
  GameState.CurrentEventObject = 4;
  GameState.CurrentEventType = EVENT_STEP;
  Run("timeline_moment_add(0, 12, 'fr_trace(\"fine\")'); timeline_moment_add(0, 12, 'x = = 1')");
  EXPECT_TRUE(GameState.GameAborting);
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("COMPILATION ERROR in code action\rError in code at line 1:", 0), 0u)
      << ErrorChannel.ErrorLast;
  EXPECT_EQ(GetTimeLine(t)->GetMomentEvent(0)->ActionCount(), 2);  // the action stays
  EXPECT_EQ(GameState.CurrentEventObject, 4);
  EXPECT_EQ(GameState.CurrentEventType, EVENT_STEP);
}

// A moment may clear itself or delete its whole time line: its actions run to their end.
TEST_F(ScriptAndTimeLineBuiltins, AMomentRemovingItselfRunsToItsEnd) {
  const int32_t t = AddTimeLine();
  GetTimeLine(t)->AddMoment(5);
  CEvent* moment = GetTimeLine(t)->GetMomentEvent(0);
  moment->AddCodeAction("fr_trace('a'); timeline_moment_clear(0, 5); fr_trace('b')");
  moment->AddCodeAction("timeline_delete(0); fr_trace('c')");
  moment->AddCodeAction("fr_trace('d')");
  ASSERT_TRUE(CompileTimeLineActions()) << ErrorChannel.ErrorLast;
  PerformTimeLineMoment(self_, self_, t, 0);
  EXPECT_EQ(Log, "abcd");
  EXPECT_FALSE(TimeLineExists(t));
}

}  // namespace
}  // namespace qv
