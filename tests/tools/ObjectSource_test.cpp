/*
 * Checks the text form of game objects from both ends: ParseObject turns text into an
 * ObjectSource, WriteObjects packs a list of them into bytes, and the runner's LoadObjects reads
 * those bytes back. The first test follows a parent and a child through that whole path and
 * compares the loaded fields with the text. The second feeds in wrong text and pins down the
 * messages, then tries the limits of the event numbers and the key constants. Names of other
 * objects are looked up by WriteObjects, which sees the whole list, so a missing parent passes the
 * parser and fails there.
 */
#include "tools/qvpack/ObjectSource.h"

#include <gtest/gtest.h>

#include "runner/model/Object_Main.h"
#include "runner/support/Support_Stream.h"

namespace qvpack {
namespace {

TEST(ObjectSource, EveryActionKindReachesTheRunnersReader) {
  ObjectSource parent, child;
  std::string error;
  ASSERT_TRUE(ParseObject("obj_parent", "[object]\nsprite = 2\n", parent, error)) << error;
  // Keys below an action line belong to that action, which is why relative can appear twice, once
  // for action_move and once for variable. The order of the action lines is the order of the
  // loaded actions.
  const char* text =
      "[object]\n"
      "parent = obj_parent\n"
      "solid = true\n"
      "visible = false\n"
      "depth = -3\n"
      "persistent = true\n"
      "mask = 5\n"
      "[event create]\n"
      "question = action_if\n"
      "arguments = x > 1\n"
      "not = true\n"
      "applies_to = other\n"
      "begin =\n"
      "action = action_move\n"
      "arguments = 'a' | 5 | x\n"
      "argument_kinds = 2 0 1\n"
      "relative = true\n"
      "library = 1\n"
      "id = 102\n"
      "end =\n"
      "else =\n"
      "repeat = 2.5\n"
      "exit =\n"
      "variable = v | 3\n"
      "relative = true\n"
      "code = trace(\"hi\")\n"
      "run_code = a = 1\n"
      "[event collision obj_parent]\n"
      "action = who\n"
      "applies_to = obj_parent\n"
      "[event other 10]\n"
      "exit =\n";
  ASSERT_TRUE(ParseObject("obj_child", text, child, error)) << error;
  std::vector<uint8_t> bytes;
  // The place in this list becomes the object's index, so the parent is 0 and the child is 1. The
  // child names obj_parent as its parent, in its collision event and in applies_to, and all three
  // must read back as 0.
  ASSERT_TRUE(WriteObjects({parent, child}, bytes, error)) << error;

  qv::CStream stream(bytes);
  // Whatever the loader prints to stderr is held back from the test output and dropped.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(qv::LoadObjects(stream));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(stream.Remaining(), 0);
  ASSERT_EQ(qv::GetObjectCount(), 2);
  EXPECT_EQ(qv::GetObjectName(1), "obj_child");
  const qv::CObject& c = *qv::GetObjectResource(1);
  EXPECT_EQ(c.parent_index, 0);
  EXPECT_TRUE(c.solid);
  EXPECT_FALSE(c.visible);
  EXPECT_EQ(c.depth, -3);
  EXPECT_TRUE(c.persistent);
  EXPECT_EQ(c.mask_index, 5);
  const qv::CEvent* create = c.GetEvent(0, 0);
  ASSERT_NE(create, nullptr);
  ASSERT_EQ(create->ActionCount(), 10);
  // In text order: question 0, begin 1, action 0, end 2, else 3, repeat 5, exit 4, variable 6,
  // code 7, run_code 0. A question, a plain action and run_code share kind 0, so is_question and
  // execution_type have to tell them apart.
  const int32_t kinds[] = {0, 1, 0, 2, 3, 5, 4, 6, 7, 0};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(create->GetAction(i)->kind, kinds[i]) << i;
  const qv::CAction& q = *create->GetAction(0);
  EXPECT_TRUE(q.is_question);
  EXPECT_TRUE(q.not_flag);
  EXPECT_EQ(q.applies_to, -2);
  EXPECT_EQ(q.argument_texts[0], "x > 1");
  const qv::CAction& move = *create->GetAction(2);
  // The bars split 'a' | 5 | x into three arguments, and the quotes stay part of the first one's
  // text.
  EXPECT_EQ(move.argument_count, 3);
  EXPECT_EQ(move.argument_texts[0], "'a'");
  EXPECT_EQ(move.argument_kinds[0], 2);
  EXPECT_EQ(move.argument_kinds[2], 1);
  EXPECT_TRUE(move.relative);
  EXPECT_EQ(move.action_id, 102);
  EXPECT_EQ(create->GetAction(5)->argument_texts[0], "2.5");
  EXPECT_EQ(create->GetAction(7)->argument_texts[1], "3");
  EXPECT_TRUE(create->GetAction(7)->relative);
  EXPECT_EQ(create->GetAction(8)->argument_texts[0], "trace(\"hi\")");
  EXPECT_EQ(create->GetAction(9)->execution_type, 2);
  // Event type 4 is the collision, and its number is the index of the object named in the header,
  // here 0.
  const qv::CEvent* hit = c.GetEvent(4, 0);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetAction(0)->applies_to, 0);
  EXPECT_NE(c.GetEvent(7, 10), nullptr);
  qv::ClearObjects();
}

TEST(ObjectSource, BadSourcesAreRefusedWithTheirPlace) {
  ObjectSource o;
  std::string error;
  EXPECT_FALSE(ParseObject("a", "[event nonsense]\n", o, error));
  EXPECT_NE(error.find("unknown event type"), std::string::npos) << error;
  EXPECT_FALSE(ParseObject("a", "[event step]\nrelative = true\n", o, error));
  EXPECT_NE(error.find("before any action"), std::string::npos) << error;
  // The line is split at its first equals sign, so the key reported is cod and the rest, x = 1, is
  // its value.
  EXPECT_FALSE(ParseObject("a", "[event step]\ncod = x = 1\n", o, error, "objects/a.qvobj"));
  EXPECT_EQ(error, "objects/a.qvobj:2: unknown key \"cod\" in [event step]");
  // A variable action takes a name and a value with a bar between them; one part alone is refused.
  EXPECT_FALSE(ParseObject("a", "[event step]\nvariable = x\n", o, error));
  ASSERT_TRUE(ParseObject("a", "[object]\nparent = missing\n", o, error, "objects/a.qvobj"));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(WriteObjects({o}, bytes, error));
  EXPECT_EQ(error, "objects/a.qvobj:2: no object named missing");
  // Every message names the file and the line of the entry, and says what is wrong.
  EXPECT_FALSE(ParseObject("a", "[object]\n\nsolid = maybe\n", o, error, "objects/a.qvobj"));
  EXPECT_EQ(error, "objects/a.qvobj:3: bad value \"maybe\" for solid: expected true or false");
  EXPECT_FALSE(ParseObject("a", "[object]\ndepth = 1\ncolour = 3\n", o, error, "objects/a.qvobj"));
  EXPECT_EQ(error, "objects/a.qvobj:3: unknown key \"colour\" in [object]");
  EXPECT_FALSE(ParseObject("a", "[event step]\ncode = x = 1\nargument_count = two\n", o, error, "objects/a.qvobj"));
  EXPECT_EQ(error, "objects/a.qvobj:3: bad value \"two\" for argument_count: expected a whole number");
  // Events the runner never performs.
  for (const char* header : {"alarm 12", "step 3", "keyboard 256", "mouse 14", "mouse 59", "other 26", "create 1", "draw 2"}) {
    EXPECT_FALSE(ParseObject("a", std::string("\n[event ") + header + "]\ncode = x = 1\n", o, error, "objects/a.qvobj"));
    EXPECT_EQ(error, std::string("objects/a.qvobj:2: the event [event ") + header + "] can never happen");
  }
  EXPECT_FALSE(ParseObject("a", "[event keyboard obj_b]\n", o, error, "objects/a.qvobj"));
  EXPECT_EQ(error, "objects/a.qvobj:1: a key code is expected, a number or a key constant such as vk_left: "
                   "[event keyboard obj_b]");
  EXPECT_FALSE(ParseObject("a", "[event draw obj_b]\n", o, error, "objects/a.qvobj"));
  EXPECT_EQ(error, "objects/a.qvobj:1: only a collision event names an object: [event draw obj_b]");
  // These are the accepted neighbours of the refused numbers: alarm 11 against 12, step 2 against
  // 3, key 255 against 256. The mouse and other numbers have gaps, so 61 is fine although 59 is
  // not.
  for (const char* header : {"alarm 11", "step 2", "keypress 255", "mouse 43", "mouse 61", "other 57", "collision obj_b", "trigger 3"})
    EXPECT_TRUE(ParseObject("a", std::string("[event ") + header + "]\n", o, error)) << header << ": " << error;
  // The key events take the key constants of the game's code, as their codes.
  const std::pair<const char*, int32_t> keys[] = {
      {"keyboard vk_left", 37}, {"keypress vk_f1", 112}, {"keyrelease vk_numpad9", 105}, {"keyboard vk_anykey", 1},
      {"keyboard vk_ralt", 165}, {"keypress 65", 65}};
  for (const auto& [header, code] : keys) {
    ASSERT_TRUE(ParseObject("a", std::string("[event ") + header + "]\n", o, error)) << header << ": " << error;
    // The same object is parsed into again and again; one event here means that each parse starts
    // afresh instead of adding to the last result.
    ASSERT_EQ(o.events.size(), 1u);
    EXPECT_EQ(o.events[0].number, code) << header;
    // A key constant becomes its number during parsing, so no name is left over to be looked up
    // among the objects.
    EXPECT_TRUE(o.names.empty()) << header;
  }
}

}  // namespace
}  // namespace qvpack
