/*
 * Tests the global list of time lines: loading it from a section, finding entries by name or
 * index, adding and deleting, and compiling and performing the actions of their moments. Slot and
 * Section build the stored form, with one compressed block per slot. Performed actions call the
 * script function trace_moment, which appends the current event state to Log, so a single string
 * shows what ran, in which order and under which event. The list, Log and GameState are shared
 * between tests, so the fixture resets what it needs before each one.
 */
#include "runner/model/TimeLine_Main.h"

#include <gtest/gtest.h>

#include "runner/model/Event_Main.h"
#include "runner/model/Object_Class.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

std::string Log;

// Writes the instance id (0 without an instance), then the event object, type and number, then the
// arguments. It reads str directly, so the scripts here must pass strings.
void TraceMoment(CInstance* self, CInstance*, int32_t argc, const RValue* args, RValue&) {
  Log += "<" + std::to_string(self ? self->id : 0) + "," + std::to_string(GameState.CurrentEventObject) + "," +
         std::to_string(GameState.CurrentEventType) + "," + std::to_string(GameState.CurrentEventNumber) + ">";
  for (int32_t k = 0; k < argc; ++k) Log += args[k].str;
}

// One slot's block: absent, or the name and a body with empty moments at the steps.
std::vector<uint8_t> Slot(const char* name, std::vector<int32_t> steps, int32_t version = 500) {
  CStream block;
  // A null name makes an absent slot: its block is just the false flag, and the steps and version
  // are ignored.
  block.WriteBoolean(name != nullptr);
  if (name) {
    block.WriteString(name);
    block.WriteInteger(version);
    block.WriteInteger(static_cast<int32_t>(steps.size()));
    for (int32_t step : steps) {
      // Each moment is its step followed by an event of version 400 with no actions.
      block.WriteInteger(step);
      block.WriteInteger(400);
      block.WriteInteger(0);
    }
  }
  return block.Bytes();
}

CStream Section(const std::vector<std::vector<uint8_t>>& slots, int32_t version = 800) {
  CStream s;
  s.WriteInteger(version);
  s.WriteInteger(static_cast<int32_t>(slots.size()));
  for (const auto& slot : slots) s.WriteCompressedStream(slot);
  s.Seek(0);
  return s;
}

class TimeLineList : public ::testing::Test {
 protected:
  CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    EnsureBuiltin("trace_moment", TraceMoment, -1);
    ClearTimeLines();
    Log.clear();
    GameState.RoomRequest = ROOM_REQUEST_NONE;
  }
  void TearDown() override { ClearTimeLines(); }
};

TEST_F(TimeLineList, LoadsSlotsNamesAndMoments) {
  // Slot 3 repeats the name of slot 0 and slot 2 differs only in case, so the searches below show
  // that the first exact match wins.
  CStream s = Section({Slot("tl_walk", {0, 15}), Slot(nullptr, {}), Slot("tl_Walk", {3}), Slot("tl_walk", {})});
  ASSERT_TRUE(LoadTimeLines(s));
  EXPECT_EQ(TimeLines.Count(), 4);
  EXPECT_TRUE(TimeLineExists(0));
  EXPECT_FALSE(TimeLineExists(1));
  EXPECT_FALSE(TimeLineExists(4));
  EXPECT_FALSE(TimeLineExists(-1));
  EXPECT_EQ(GetTimeLine(1), nullptr);
  EXPECT_EQ(GetTimeLineName(0), "tl_walk");
  EXPECT_EQ(GetTimeLineName(1), "<undefined>");
  EXPECT_EQ(GetTimeLineName(7), "<undefined>");
  EXPECT_EQ(GetTimeLine(0)->Count(), 2);
  EXPECT_EQ(GetTimeLine(0)->GetMomentTime(1), 15);
  EXPECT_EQ(GetTimeLine(2)->GetMomentTime(0), 3);
  EXPECT_EQ(FindTimeLineByName("tl_walk"), 0);
  EXPECT_EQ(FindTimeLineByName("tl_Walk"), 2);
  EXPECT_EQ(FindTimeLineByName("TL_WALK"), -1);
  EXPECT_EQ(FindTimeLineByName(""), -1);  // the empty slot's name does not match
}

TEST_F(TimeLineList, DamagedSectionsFailAndLeaveTheListEmpty) {
  struct Case {
    const char* what;
    CStream stream;
  };
  CStream cut = Section({Slot("a", {1})});
  // Takes three bytes off the end, so the only slot's compressed block stops early.
  cut.Bytes().resize(cut.Bytes().size() - 3);
  CStream huge;
  huge.WriteInteger(800);
  huge.WriteInteger(1 << 30);
  huge.Seek(0);
  Case cases[] = {
      {"section version", Section({Slot("a", {1})}, 700)},
      {"body version", Section({Slot("a", {1}), Slot("b", {2}, 400)})},
      {"block cut short", std::move(cut)},
      {"count beyond the data", std::move(huge)},
  };
  for (Case& c : cases) {
    // A list loaded beforehand shows that a failed load also removes the old entries.
    CStream good = Section({Slot("old", {})});
    ASSERT_TRUE(LoadTimeLines(good));
    bool ok = true;
    try {
      ok = LoadTimeLines(c.stream);
    } catch (const EStreamReadError&) {
      ok = false;  // the loader turns this into its resource-data error
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(TimeLines.Count(), 0) << c.what;
    EXPECT_EQ(FindTimeLineByName("old"), -1) << c.what;
  }
}

TEST_F(TimeLineList, AddAndDeleteKeepIndexes) {
  // Leaves empty slots in the middle and at the end; adding must reuse neither, so the new index
  // is 4.
  CStream s = Section({Slot("a", {}), Slot(nullptr, {}), Slot("c", {}), Slot(nullptr, {})});
  ASSERT_TRUE(LoadTimeLines(s));
  EXPECT_EQ(AddTimeLine(), 4);
  EXPECT_EQ(GetTimeLineName(4), "__newtimeline4");
  EXPECT_EQ(GetTimeLine(4)->Count(), 0);
  EXPECT_TRUE(DeleteTimeLine(2));
  // An already deleted slot, one that was never filled and the index just past the end all give
  // false.
  EXPECT_FALSE(DeleteTimeLine(2));
  EXPECT_FALSE(DeleteTimeLine(1));
  EXPECT_FALSE(DeleteTimeLine(5));
  EXPECT_EQ(GetTimeLineName(2), "<undefined>");
  EXPECT_EQ(FindTimeLineByName("c"), -1);
  EXPECT_EQ(AddTimeLine(), 5);
  EXPECT_EQ(GetTimeLineName(5), "__newtimeline5");
  EXPECT_EQ(TimeLines.Count(), 6);
}

TEST_F(TimeLineList, MomentsPerformTheirCompiledActions) {
  AddTimeLine();
  const int32_t index = AddTimeLine();
  CTimeLine* t = GetTimeLine(index);
  // Added out of order on purpose: after sorting, step 4 is index 0 and step 20 is index 1, which
  // is why the events below are found by step.
  t->AddMoment(20);
  t->AddMoment(4);
  t->GetMomentEvent(t->FindMoment(4))->AddCodeAction("trace_moment('four')");
  t->GetMomentEvent(t->FindMoment(20))->AddCodeAction("trace_moment('twenty')");
  ASSERT_TRUE(CompileTimeLineActions()) << ErrorChannel.ErrorLast;
  // Another test may have put its own lookup in place; performing goes through the list's.
  SetTimeLineMomentLookup(GetTimeLineMoment);
  CTestWorld world;
  CInstance* self = world.Add(0);
  // Marker values that differ from what the moments set, so the check after the calls can tell
  // that the event object was put back.
  GameState.CurrentEventObject = 7;
  GameState.CurrentEventType = 3;
  GameState.CurrentEventNumber = 0;
  // The last argument is a moment index, not a step, so 1 runs step 20 before step 4.
  PerformTimeLineMoment(self, self, index, 1);
  PerformTimeLineMoment(self, self, index, 0);
  PerformTimeLineMoment(self, self, index, 2);   // past the last moment
  PerformTimeLineMoment(self, self, 0, 0);       // a time line without moments
  PerformTimeLineMoment(self, self, 9, 0);       // no such time line
  // While a moment runs, the event object is the time line's index (1) and the event number is the
  // step. The three calls without a moment to run add nothing.
  EXPECT_EQ(Log, "<100001,1,100000,20>twenty<100001,1,100000,4>four");
  EXPECT_EQ(GameState.CurrentEventObject, 7);
  t->DeleteMoment(20);
  Log.clear();
  // With step 20 gone, index 1 is past the end and nothing runs.
  PerformTimeLineMoment(self, self, index, 1);
  EXPECT_EQ(Log, "");
}

TEST_F(TimeLineList, AMomentThatDoesNotCompileNamesTheTimeLineAndStep) {
  const int32_t first = AddTimeLine();
  GetTimeLine(first)->AddMoment(1);
  GetTimeLine(first)->GetMomentEvent(0)->AddCodeAction("trace_moment('fine')");
  AddTimeLine();
  DeleteTimeLine(1);  // empty slots are passed over
  // Deleted slot 1 is not reused, so this is index 2, named "__newtimeline2".
  const int32_t bad = AddTimeLine();
  CTimeLine* t = GetTimeLine(bad);
  t->AddMoment(8);
  t->AddMoment(30);
  t->AddMoment(50);
  t->GetMomentEvent(0)->AddCodeAction("trace_moment('fine')");
  t->GetMomentEvent(1)->AddCodeAction("trace_moment('a')");
  t->GetMomentEvent(1)->AddCodeAction("x = = 1");
  // A second broken moment: if compiling went on after step 30, the state checked below would
  // point to step 50.
  t->GetMomentEvent(2)->AddCodeAction("y = = 2");
  // Compiles the same bad text alone to obtain the compiler's own message, so the expected report
  // need not spell it out.
  std::unique_ptr<CCode> probe = CompileText("x = = 1");
  ASSERT_EQ(probe, nullptr);
  const std::string compiler_text = ErrorChannel.ErrorText;
  // Wipes the probe's error so that it cannot mix with the one CompileTimeLineActions reports.
  ErrorChannel.ErrorRecorded = false;
  ErrorChannel.ErrorText.clear();
  EXPECT_FALSE(CompileTimeLineActions());
  EXPECT_EQ(ErrorChannel.ErrorLast, "FATAL ERROR in\r\naction number 2\r\nat time step 30\r\nof time line " +
                           GetTimeLineName(bad) + ":\r\n\r\nCOMPILATION ERROR in code action\r" + compiler_text);
  EXPECT_TRUE(GameState.GameAborting);
  // Counted from 0 here, while the message counts from 1 and calls the same action number 2.
  EXPECT_EQ(GameState.CurrentEventAction, 1);
  EXPECT_EQ(GameState.CurrentEventType, EVENT_TIMELINE);
  EXPECT_EQ(GameState.CurrentEventNumber, 30);  // the moments after the failure are not compiled
  EXPECT_EQ(GameState.CurrentEventObject, bad);
}

}  // namespace
}  // namespace qv
