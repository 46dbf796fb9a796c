/*
 * Builds object sections byte by byte and checks what the loader makes of them, then exercises
 * event slots and the object table directly. The helpers nest: WriteAction supplies the actions
 * inside WriteObjectBody, Body turns that into bytes, and Section wraps bodies as compressed slots
 * for LoadObjects. The writers follow the reader's field order, so a change to the stored layout
 * has to be made on both sides. Loaded objects live in a table that outlasts a single test, which
 * is why the fixture empties it afterwards.
 */
#include "runner/model/Object_Class.h"

#include <gtest/gtest.h>

#include "runner/model/Object_Main.h"
#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

// The defaults form a record the loader accepts, so a test changes just the fields it is about.
// The argument count is kept apart from the two vectors, which lets a test write counts that
// disagree.
struct ActionRecord {
  int32_t version = 440;
  int32_t kind = 0;
  int32_t execution = 1;
  std::string function = "nosuch_function";
  int32_t argumentCount = 0;
  std::vector<int32_t> kinds;
  std::vector<std::string> texts;
  int32_t appliesTo = -1;
};

// Lists are stored as a count followed by that many entries. The argument count precedes the
// number of kinds and is independent of it: a record with argumentCount 9 and no kinds writes 9,
// then 0.
void WriteAction(CStream& s, const ActionRecord& a) {
  s.WriteInteger(a.version);
  s.WriteInteger(1);   // library
  s.WriteInteger(101);  // action id
  s.WriteInteger(a.kind);
  s.WriteBoolean(true);   // may be relative
  s.WriteBoolean(false);  // question
  s.WriteBoolean(true);   // applies-to
  s.WriteInteger(a.execution);
  s.WriteString(a.function);
  s.WriteString("");
  s.WriteInteger(a.argumentCount);
  s.WriteInteger(static_cast<int32_t>(a.kinds.size()));
  for (int32_t k : a.kinds) s.WriteInteger(k);
  s.WriteInteger(a.appliesTo);
  s.WriteBoolean(true);  // relative
  s.WriteInteger(static_cast<int32_t>(a.texts.size()));
  for (const auto& t : a.texts) s.WriteString(t);
  s.WriteBoolean(true);  // not
}

// An object body with one event (type, number) of the given actions.
void WriteObjectBody(CStream& s, int32_t lastType, int32_t type, int32_t number,
                     const std::vector<ActionRecord>& actions, int32_t parent = -1) {
  // The object version comes first, so changing the first byte of a body changes the version.
  s.WriteInteger(430);
  s.WriteInteger(3);  // sprite
  s.WriteBoolean(true);
  s.WriteBoolean(false);
  s.WriteInteger(-5);
  s.WriteBoolean(true);
  s.WriteInteger(parent);
  s.WriteInteger(4);  // mask
  s.WriteInteger(lastType);
  // Types 0 to lastType each get an event list, even when it is empty. With lastType 4 and type 4,
  // four bare terminators precede the one event.
  for (int32_t t = 0; t <= lastType; ++t) {
    if (t == type) {
      s.WriteInteger(number);
      s.WriteInteger(400);
      s.WriteInteger(static_cast<int32_t>(actions.size()));
      for (const auto& a : actions) WriteAction(s, a);
    }
    // Event numbers are never negative here, so -1 can end the list of this type.
    s.WriteInteger(-1);
  }
}

// An empty body stands for an unused slot: its block holds only a false flag, with no name, yet it
// still takes up an index. Each slot is compressed on its own.
std::vector<uint8_t> Section(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& slots) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(slots.size()));
  for (const auto& [name, body] : slots) {
    CStream block;
    block.WriteBoolean(!body.empty());
    if (!body.empty()) {
      block.WriteString(name);
      block.WriteBytes(body.data(), static_cast<int64_t>(body.size()));
    }
    s.WriteCompressedStream(block.Bytes());
  }
  return s.Bytes();
}

std::vector<uint8_t> Body(int32_t lastType, int32_t type, int32_t number, const std::vector<ActionRecord>& actions,
                          int32_t parent = -1) {
  CStream s;
  WriteObjectBody(s, lastType, type, number, actions, parent);
  return s.Bytes();
}

class ObjectTest : public ::testing::Test {
 protected:
  // Without this, objects left by one test would shift the indexes and the generated names such as
  // "__newobject0" that another test expects.
  void TearDown() override { ClearObjects(); }
};

TEST_F(ObjectTest, LoadsTheSectionWithEventsAndEveryActionField) {
  // Eight arguments fill the record to the accepted limit; nine are refused in
  // DamagedRecordsAreRefused. Distinct texts at the positions checked show that the order is kept.
  ActionRecord full;
  full.argumentCount = 8;
  full.kinds = {0, 1, 2, 15, 0, 0, 0, 1};
  full.texts = {"1", "b", "c", "d", "5", "6", "7", "h"};
  full.appliesTo = -2;
  ActionRecord block;
  block.kind = 1;
  block.execution = 0;
  // Slot 1 is unused, so obj_b lands at index 2. Its parent is 0, obj_a, and its own event (4, 0)
  // has no actions, so type 7 can reach it only by inheritance.
  CStream section(Section({{"obj_a", Body(11, 7, 12, {full, block})}, {"", {}}, {"obj_b", Body(4, 4, 0, {}, 0)}}));
  // The unknown function is reported on stderr but does not fail the load; the capture must start
  // before loading to see the message.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadObjects(section));
  const std::string seen = testing::internal::GetCapturedStderr();
  EXPECT_NE(seen.find("Failed to locate action function nosuch_function"), std::string::npos) << seen;
  EXPECT_EQ(section.Remaining(), 0);

  ASSERT_EQ(GetObjectCount(), 3);
  EXPECT_TRUE(ObjectExists(0));
  EXPECT_FALSE(ObjectExists(1));
  EXPECT_EQ(GetObjectName(1), "<undefined>");
  EXPECT_EQ(GetObjectName(2), "obj_b");
  EXPECT_EQ(FindObjectByName("obj_b"), 2);
  EXPECT_EQ(FindObjectByName("OBJ_B"), -1);
  const CObject& a = *GetObjectResource(0);
  EXPECT_EQ(a.sprite_index, 3);
  EXPECT_TRUE(a.solid);
  EXPECT_FALSE(a.visible);
  EXPECT_EQ(a.depth, -5);
  EXPECT_TRUE(a.persistent);
  EXPECT_EQ(a.mask_index, 4);
  EXPECT_EQ(a.EventCount(7), 13);  // numbers 0..12, only 12 filled
  EXPECT_EQ(a.GetEvent(7, 11), nullptr);
  const CEvent* e = a.GetEvent(7, 12);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->ActionCount(), 2);
  const CAction& act = *e->GetAction(0);
  EXPECT_EQ(e->GetAction(2), nullptr);
  EXPECT_EQ(act.library_id, 1);
  EXPECT_EQ(act.action_id, 101);
  EXPECT_TRUE(act.may_be_relative);
  EXPECT_TRUE(act.uses_applies_to);
  EXPECT_EQ(act.function_id, -1);
  EXPECT_EQ(act.argument_count, 8);
  EXPECT_EQ(act.argument_kinds[7], 1);
  EXPECT_EQ(act.argument_texts[7], "h");
  EXPECT_EQ(act.applies_to, -2);
  EXPECT_TRUE(act.relative);
  EXPECT_TRUE(act.not_flag);
  EXPECT_EQ(e->GetAction(1)->kind, ACTION_BEGIN_BLOCK);
  EXPECT_TRUE(a.HasEventType(7));
  EXPECT_FALSE(a.HasEventType(4));
  EXPECT_EQ(GetObjectResource(2)->parent_index, 0);
  EXPECT_TRUE(GetObjectResource(2)->HasEventTypeInherited(7));
  EXPECT_FALSE(GetObjectResource(2)->HasEventType(7));
  // An action that names no function does nothing when compiled or run.
  ASSERT_TRUE(CompileObjectActions());
  // Compiling changes the loaded action in place, and act still refers to it. The text at index 7
  // was "h" before and is empty now, so checks of the stored texts have to come before the compile
  // step.
  EXPECT_EQ(act.argument_kinds[1], ARGUMENT_CONSTANT);
  EXPECT_EQ(act.argument_values[3].str, "d");
  EXPECT_EQ(act.argument_texts[7], "");
}

TEST_F(ObjectTest, RecordsOfAnotherVersionStayEmpty) {
  ActionRecord old;
  old.version = 439;
  CStream s;
  s.WriteInteger(430);
  // Seven fields lie between the object version and the last type: sprite, solid, visible, depth,
  // persistent, parent and mask. Writing the booleans as integers works because both take the same
  // width in the stream.
  for (int i = 0; i < 7; ++i) s.WriteInteger(0);
  s.WriteInteger(0);  // last type 0
  s.WriteInteger(0);  // event 0
  s.WriteInteger(399);  // another event version: the event stays empty
  // Event 1: three actions of another version, each stored as its version alone.
  s.WriteInteger(1);
  s.WriteInteger(400);
  s.WriteInteger(3);
  for (int i = 0; i < 3; ++i) s.WriteInteger(old.version);
  s.WriteInteger(-1);
  s.Seek(0);
  CObject o;
  ASSERT_TRUE(o.LoadFromStream(s));
  // Nothing may be left over: reading past the version of a skipped record would take the
  // following event number or terminator as its data.
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(o.EventCount(0), 2);
  EXPECT_EQ(o.GetEvent(0, 0), nullptr);
  const CEvent* cleared = o.GetEvent(0, 1);
  ASSERT_NE(cleared, nullptr);
  ASSERT_EQ(cleared->ActionCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(cleared->GetAction(i)->execution_type, EXECUTE_NOTHING) << i;
  CStream a;
  WriteAction(a, old);
  a.Seek(0);
  CAction action;
  EXPECT_TRUE(action.LoadFromStream(a));
  EXPECT_EQ(action.execution_type, EXECUTE_NOTHING);
  // The full record was written, but only the four bytes of its version are consumed. The load
  // still returns true, so a foreign version counts as an empty action and not as an error.
  EXPECT_EQ(a.Position(), 4);
}

TEST_F(ObjectTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
  };
  ActionRecord tooMany;
  tooMany.argumentCount = 9;
  ActionRecord tooManyTexts;
  tooManyTexts.texts.assign(9, "x");
  ActionRecord negativeKinds;
  negativeKinds.kinds = {};
  std::vector<uint8_t> cut = Body(3, 3, 0, {ActionRecord()});
  // The last ten bytes are the list terminator (4), the not flag (4) and half of the text count
  // (2), so reading stops in the middle of an integer.
  cut.resize(cut.size() - 10);
  std::vector<uint8_t> version = Body(0, 0, 0, {});
  version[0] = 0x20;  // 430 -> another version
  // Types run from 0 to 11, which makes 12 the first one refused.
  const Case cases[] = {
      {"last type 12", Body(12, 0, 0, {})},
      {"last type 1000000", Body(1000000, 0, 0, {})},
      {"argument count 9", Body(3, 3, 0, {tooMany})},
      {"nine texts", Body(3, 3, 0, {tooManyTexts})},
      {"event number too large", Body(4, 4, 2000000000, {ActionRecord()})},
      {"object version", version},
  };
  for (const Case& c : cases) {
    // A valid object comes first so that the count of 0 below proves that a refusal also drops
    // what was already loaded.
    CStream section(Section({{"a", Body(0, 0, 0, {})}, {"b", c.body}}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadObjects(section)) << c.what;
    // Ends the capture; the message itself is not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetObjectCount(), 0) << c.what;
  }
  // A record cut short inside its block is a read error, as anywhere in the game data.
  CStream cut_section(Section({{"a", Body(0, 0, 0, {})}, {"b", cut}}));
  EXPECT_THROW(LoadObjects(cut_section), EStreamReadError);
  EXPECT_EQ(GetObjectCount(), 0);
  CStream wrong(Section({}));
  // Alters the section's own version, which is refused before any slot matters, as the section has
  // none.
  wrong.Memory()[0] = 1;
  EXPECT_FALSE(LoadObjects(wrong));
}

TEST_F(ObjectTest, EventSlotsAndTheRuntimeList) {
  CObject o;
  EXPECT_EQ(o.GetOrCreateEvent(12, 0), nullptr);
  EXPECT_EQ(o.GetOrCreateEvent(-1, 0), nullptr);
  EXPECT_EQ(o.GetOrCreateEvent(5, -1), nullptr);
  // No list grows to a number that no event can have.
  EXPECT_EQ(o.GetOrCreateEvent(7, MAX_EVENT_NUMBER), nullptr);
  EXPECT_EQ(o.EventCount(7), 0);
  EXPECT_NE(o.GetOrCreateEvent(7, MAX_EVENT_NUMBER - 1), nullptr);
  EXPECT_EQ(o.EventCount(7), MAX_EVENT_NUMBER);
  CEvent* e = o.GetOrCreateEvent(5, 65);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(o.EventCount(5), 66);
  // A slot that exists without actions does not count as having the event; adding the code action
  // below changes the answer.
  EXPECT_FALSE(o.HasEventType(5));
  e->AddCodeAction("x = 1");
  EXPECT_TRUE(o.HasEventType(5));
  EXPECT_EQ(o.GetEvent(5, 65), e);
  EXPECT_EQ(e->GetAction(0)->kind, ACTION_CODE);
  EXPECT_EQ(e->GetAction(0)->execution_type, EXECUTE_CODE);
  EXPECT_EQ(o.GetEvent(5, 66), nullptr);
  EXPECT_EQ(o.GetEvent(12, 0), nullptr);

  const int32_t a = AddObjectResource();
  const int32_t b = AddObjectResource();
  EXPECT_EQ(GetObjectName(b), "__newobject1");
  EXPECT_EQ(FindObjectByName("__newobject0"), a);
  // Deleting empties the slot and keeps the indexes of the others, so a second delete finds
  // nothing and returns false.
  EXPECT_TRUE(DeleteObjectResource(a));
  EXPECT_FALSE(DeleteObjectResource(a));
  EXPECT_EQ(GetObjectName(a), "<undefined>");
  EXPECT_EQ(GetObjectResource(-1), nullptr);
  EXPECT_EQ(GetObjectResource(7), nullptr);
  // A cycle in stored parents does not hang the lookups.
  const int32_t c = AddObjectResource();
  GetObjectResource(b)->parent_index = c;
  GetObjectResource(c)->parent_index = b;
  // The parent chain runs b, c, b and so on without meeting a, and neither object has events. Each
  // lookup therefore has no match to stop at and must end by itself.
  EXPECT_FALSE(GetObjectResource(b)->HasAncestor(a));
  EXPECT_EQ(GetObjectResource(b)->FindInheritedEvent(4, c), nullptr);
  EXPECT_FALSE(GetObjectResource(b)->HasEventTypeInherited(3));
}

}  // namespace
}  // namespace qv
