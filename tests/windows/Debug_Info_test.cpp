/*
 * Checks the debugger's information windows from the bottom up: first the functions that format a
 * value or a line and parse a number, then the windows for messages, local variables, instances
 * and globals. The window tests run a small game up to its pause, change instances or variables
 * directly, and compare the text after an action or a call to UpdateDebugWindows has refreshed it.
 * Many expectations count lines, so a line added to a window moves the indexes used here.
 */
#include "runner/windows/Debug_Info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"
#include "tests/windows/Debug_Fixture.h"

namespace qv::test {
namespace {

// Whole numbers have no decimals; others get 2, 4, 6, 8 or 10, the first count that holds the
// value closely enough. For 0.125 two decimals would be off by 0.005, so it takes four: 0.1250.
// 1/3 fits none of them and ends at ten. 3 + 1e-13 is near enough to 3 to count as whole.
TEST(DebugValueText, RealsTakeTheFewestOfTheirDecimalsAndStringsStayAsTheyAre) {
  struct Case {
    double value;
    char mark;
    const char* text;
  } cases[] = {
      {2.0, '.', "2"},
      {-7, '.', "-7"},
      {3 + 1e-13, '.', "3"},
      {0.5, '.', "0.50"},
      {-2.5, '.', "-2.50"},
      {0.125, '.', "0.1250"},
      {0.123456, '.', "0.123456"},
      {0.00390625, '.', "0.00390625"},
      // Not held within 1e-12 at 8 decimals in binary: 10 decimals.
      {1.23456789, '.', "1.2345678900"},
      {1.0 / 3, '.', "0.3333333333"},
      {0.5, ',', "0,50"},
      {0.125, ',', "0,1250"},
  };
  for (const Case& c : cases) EXPECT_EQ(DebugValueText(RValue::Real(c.value), c.mark), c.text) << c.value;
  // The decimal mark applies to reals: the dot inside a string stays although the mark is a comma.
  EXPECT_EQ(DebugValueText(RValue::String("1.5 apples"), ','), "1.5 apples");
  EXPECT_EQ(DebugValueText(RValue::String(""), '.'), "");
}

TEST(DebugVariableLine, TheValueStartsInColumn21UnlessTheNameIsLonger) {
  EXPECT_EQ(DebugVariableLine("x", "3"), "x:                  3");
  // 19 letters and the colon fill the 20 columns exactly, so no space is left before the value.
  EXPECT_EQ(DebugVariableLine("abcdefghijklmnopqrs", "v"), "abcdefghijklmnopqrs:v");
  const std::string name25 = "abcdefghijklmnopqrstuvwxy";
  EXPECT_EQ(DebugVariableLine(name25, "1"), name25 + ":1");
  // The explicit length 3 carries the zero byte into the string; the line drops that byte and
  // keeps the b behind it.
  EXPECT_EQ(DebugVariableLine("s", std::string("a\0b", 3)), "s:                  ab");
  EXPECT_EQ(DebugSeparatorLine(), "________________________________");
}

TEST(ParseDebugInteger, TakesAnOptionallySignedDecimalNumber) {
  int32_t v = 0;
  EXPECT_TRUE(ParseDebugInteger("60", v));
  EXPECT_EQ(v, 60);
  EXPECT_TRUE(ParseDebugInteger("  -12", v));
  EXPECT_EQ(v, -12);
  EXPECT_TRUE(ParseDebugInteger("100001", v));
  EXPECT_EQ(v, 100001);
  // Leading spaces are accepted, but an empty text, a lone sign, trailing characters, an inner
  // space and a number beyond 32 bits are refused.
  for (const char* bad : {"", "-", "fast", "12x", "1.5", "99999999999", "6 0"}) {
    EXPECT_FALSE(ParseDebugInteger(bad, v)) << bad;
  }
}

class DebugInfoTest : public DebugTest {
 protected:
  void SetUp() override {
    // The base goes first: it clears the objects and resets the id counter, so the ball becomes
    // object 0 and the ids noted below hold.
    DebugTest::SetUp();
    ball = Object("obj_ball");
    // Event 3, 1 is the begin step. Both balls run it, and pausing twice in one step does no harm.
    On(ball, 3, 1, "pause_for_test()");
    wall = Object("obj_wall_with_a_long_name");
    room = Room(30);
    Place(room, ball, 32, 48);   // 100001
    Place(room, wall, 0, 0);     // 100002
    Place(room, ball, 64, 64);   // 100003
  }
  int32_t ball = -1, wall = -1, room = -1;
};

// Two equal messages are both kept, each followed by an empty line.
TEST_F(DebugInfoTest, MessagesAddALineAndAnEmptyLineOnlyWithTheDebugger) {
  ShowDebugMessage("A");
  ShowDebugMessage("A");
  ASSERT_NE(Debugger.DebugMessagesForm, nullptr);
  EXPECT_FALSE(Debugger.DebugMessagesForm->Visible);  // collected, not shown
  EXPECT_EQ(Debugger.DebugMessagesForm->Caption, "Messages");
  EXPECT_EQ(Debugger.DebugMessagesForm->Text(), "A\r\n\r\nA\r\n\r\n");
  Form().Action_Show_MessagesExecute();
  EXPECT_TRUE(Debugger.DebugMessagesForm->Visible);
  // With the windows freed and the debugger form gone, a message has nowhere to go and must not
  // make a new window.
  FreeDebugInfoForms();
  Debugger.DebugForm.reset();
  ShowDebugMessage("lost");
  EXPECT_EQ(Debugger.DebugMessagesForm, nullptr);
}

TEST_F(DebugInfoTest, TheLocalVariablesOfAnInstanceInTheirOrder) {
  StartPaused();
  // Instance 0 is the ball placed first, id 100001. Its variables are set before the window opens,
  // and they come last in the text, in the order they were set.
  CInstance* first = RoomWorld.CurrentRoom->GetInstance(0);
  first->variables.SetValue(InternVariableName("hp"), 0, RValue::Real(10));
  first->variables.SetValue(InternVariableName("who"), 0, RValue::String("bob"));
  answers = {"100001"};
  Form().Action_Show_LocalExecute();
  EXPECT_EQ(asked.back(), "Showing Local Variables.|Please provide the instance id or object name.|");
  ASSERT_EQ(Debugger.DebugLocalForms.size(), 1u);
  TDebugInfoForm& window = *Debugger.DebugLocalForms[0].form;
  EXPECT_EQ(window.Caption, "Local Variables for 100001");
  EXPECT_TRUE(window.Visible);
  const std::string sep = "________________________________\r\n";
  // The whole text is compared, which pins the order of the groups, the separators between them
  // and the line end after the last line.
  EXPECT_EQ(window.Text(),
            "x:                  32\r\n"
            "y:                  48\r\n"
            "direction:          0\r\n"
            "speed:              0\r\n"
            "hspeed:             0\r\n"
            "vspeed:             0\r\n"
            "friction:           0\r\n"
            "gravity:            0\r\n"
            "gravity_direction:  270\r\n" +
                sep +
                "id:                 100001\r\n"
                "object_index:       0\r\n"
                "sprite_index:       -1\r\n"
                "image_index:        1\r\n"  // animated once, without a sprite
                "image_single:       -1\r\n"
                "image_speed:        1\r\n"
                "image_xscale:       1\r\n"
                "image_yscale:       1\r\n"
                "mask_index:         -1\r\n"
                "solid:              0\r\n"
                "visible:            1\r\n"
                "persistent:         0\r\n"
                "depth:              0\r\n" +
                sep +
                "path_index:         -1\r\n"
                "path_position:      0\r\n"
                "path_orientation:   0\r\n"
                "path_scale:         1\r\n" +
                sep +
                "hp:                 10\r\n"
                "who:                bob\r\n");
  // Destroyed: the window says so after the next step.
  first->deleted = true;
  // The step refreshes the open window by itself, so no call to UpdateDebugWindows is needed here.
  Form().Action_StepExecute();
  EXPECT_EQ(window.Text(), "NO SUCH INSTANCE EXISTS\r\n");
}

TEST_F(DebugInfoTest, AnObjectNameFollowsTheFirstLiveInstanceOfThatObject) {
  StartPaused();
  ShowLocalVariables("obj_ball");
  UpdateDebugWindows();
  TDebugInfoForm& window = *Debugger.DebugLocalForms[0].form;
  // A window opened by object name stores -1 as its id and looks up the instance at each refresh.
  EXPECT_EQ(Debugger.DebugLocalForms[0].id, -1);
  ASSERT_GT(window.Lines.size(), 10u);
  // Nine motion lines (0 to 8) and a separator (9) come before the id line.
  EXPECT_EQ(window.Lines[10], "id:                 100001");
  // With 100001 gone the next ball is 100003, since 100002 is a wall.
  RoomWorld.CurrentRoom->GetInstance(0)->deleted = true;
  UpdateDebugWindows();
  EXPECT_EQ(window.Lines[10], "id:                 100003");
  // A name that belongs to no object still opens a window, which then reports that there is no
  // instance.
  ShowLocalVariables("obj_none");
  UpdateDebugWindows();
  EXPECT_EQ(Debugger.DebugLocalForms[1].form->Lines, std::vector<std::string>{"NO SUCH INSTANCE EXISTS"});
}

TEST_F(DebugInfoTest, HiddenLocalWindowsAreReusedAndAHundredIsTheMost) {
  // No game runs here, so a window can be opened for an id that does not exist. The ids 100001 to
  // 100100 use up the limit, and the next request gets null.
  for (int i = 0; i < 100; ++i) ASSERT_NE(ShowLocalVariables(std::to_string(100001 + i)), nullptr);
  EXPECT_EQ(ShowLocalVariables("obj_ball"), nullptr);
  EXPECT_EQ(Debugger.DebugLocalForms.size(), 100u);
  // Closing a window only hides it and keeps its place in the list. The next request takes that
  // same form with a new caption, so the count stays at 100.
  Debugger.DebugLocalForms[7].form->CloseBtnClick();
  TDebugInfoForm* reused = ShowLocalVariables("obj_wall_with_a_long_name");
  EXPECT_EQ(reused, Debugger.DebugLocalForms[7].form.get());
  EXPECT_EQ(reused->Caption, "Local Variables for obj_wall_with_a_long_name");
  EXPECT_EQ(Debugger.DebugLocalForms.size(), 100u);
}

TEST_F(DebugInfoTest, AllInstancesInRoomOrderWithoutTheDestroyedOnes) {
  StartPaused();
  Form().Action_Show_InstancesExecute();
  ASSERT_NE(Debugger.DebugInstancesForm, nullptr);
  EXPECT_EQ(Debugger.DebugInstancesForm->Caption, "All Instances");
  // Columns are aligned to the right, and a name too long for its column is not cut but pushes the
  // rest of its line along.
  EXPECT_EQ(Debugger.DebugInstancesForm->Text(),
            "   Id     Object Name    Sprite Name\r\n"
            "____________________________________\r\n"
            "100001       obj_ball    <undefined>\r\n"
            "100002 obj_wall_with_a_long_name    <undefined>\r\n"
            "100003       obj_ball    <undefined>\r\n");
  RoomWorld.CurrentRoom->GetInstance(1)->deleted = true;
  Form().Action_StepExecute();
  // Two heading lines and the two instances that are left make four.
  EXPECT_EQ(Debugger.DebugInstancesForm->Lines.size(), 4u);
  EXPECT_EQ(Debugger.DebugInstancesForm->Lines[3], "100003       obj_ball    <undefined>");
}

TEST_F(DebugInfoTest, GlobalVariablesListTheBuiltInsThenTheUserGlobals) {
  StartPaused();
  SetGlobalVariable(InternVariableName("level"), 0, RValue::Real(0.25));
  SetGlobalVariable(InternVariableName("player"), 0, RValue::String("ann"));
  Form().Action_Show_GlobalExecute();
  ASSERT_NE(Debugger.DebugGlobalForm, nullptr);
  EXPECT_EQ(Debugger.DebugGlobalForm->Caption, "Global Variables");
  const std::vector<std::string>& lines = Debugger.DebugGlobalForm->Lines;
  // 2 + 17 + 6 + 1 + 2 = 28: two lines not compared below, the exact ones, the six program lines,
  // a separator and the two user globals.
  ASSERT_EQ(lines.size(), 28u);
  const std::vector<std::string> exact = {
      "mouse_button:       0", "mouse_lastbutton:   0", "keyboard_key:       0", "keyboard_lastkey:   0",
      "keyboard_lastchar:  ", "keyboard_string:    ", "________________________________",
      "score:              0", "lives:              -1", "health:             100", "room:               0",
      "room_width:         640", "room_height:        480", "room_speed:         30", "room_persistent:    0",
      "cursor_sprite:      -1", "________________________________"};
  for (size_t i = 0; i < exact.size(); ++i) EXPECT_EQ(lines[i + 2], exact[i]) << i;
  const char* program[] = {"working_directory:  ", "temp_directory:     ", "program_directory:  ",
                           "secure_mode:        ", "error_occurred:     ", "error_last:         "};
  // Only the name column of 20 characters is compared, because values such as the folders depend
  // on where the test runs.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[19 + i].substr(0, 20), program[i]) << i;
  EXPECT_EQ(lines[25], "________________________________");
  EXPECT_EQ(lines[26], "level:              0.25");
  EXPECT_EQ(lines[27], "player:             ann");
}

TEST_F(DebugInfoTest, ReplacingTheTextKeepsTheFirstVisibleLineAndSavingWritesIt) {
  TDebugInfoForm window("test");
  window.SetLines({"a", "b", "c", "d"});
  window.TopLine = 2;
  window.SetLines({"a", "b", "c", "d", "e"});
  // The position stays while the new text still has that line; a text of one line sends it back to
  // 0.
  EXPECT_EQ(window.TopLine, 2);
  window.SetLines({"a"});
  EXPECT_EQ(window.TopLine, 0);
  // mkdtemp writes the final name into this array, so it cannot be a constant string.
  char pattern[] = "/tmp/qv_debug_info_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/info.txt";
  window.SetLines({"x:                  1", ""});
  ASSERT_TRUE(window.SaveToFile(path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // Each line is written with its own line end, so the empty last line shows up as a second one.
  EXPECT_EQ(s.str(), "x:                  1\r\n\r\n");
  EXPECT_FALSE(window.SaveToFile(std::string(pattern) + "/no/such.txt"));
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace qv::test
