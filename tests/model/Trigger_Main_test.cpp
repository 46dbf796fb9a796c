/*
 * Checks how triggers are read from a stream, looked up by slot or constant name, and compiled.
 * The input is built in memory: WriteRecord lays out one record, Section wraps records into
 * compressed slot blocks behind a version and a count, and LoadTriggers or LoadFromStream reads
 * the bytes back. The trigger list, the error channel and the game state are global, so the
 * fixture clears the list around each test, and the test that compares error texts resets the
 * channel itself between compiles. Loading has to come before CompileTriggers, which works on the
 * loaded list.
 */
#include "runner/model/Trigger_Main.h"

#include <gtest/gtest.h>

#include "runner/builtins/Constant_Resource.h"
#include "runner/model/Event_Name.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"

namespace qv {
namespace {

// The fields stand in the order in which WriteRecord puts them on the stream. Because an empty
// name makes Section write an empty slot, a present trigger without a name cannot be expressed
// here; a test that needs one renames it after loading.
struct RRecord {
  std::string name, condition;
  int32_t moment;
  std::string constant;
};

// The order of these writes is the record format that LoadFromStream reads, so both have to change
// together. Records load with version 800; the tests pass 700 and 799 to get a refusal.
void WriteRecord(CStream& s, const RRecord& r, int32_t version = 800) {
  s.WriteInteger(version);
  s.WriteString(r.name);
  s.WriteString(r.condition);
  s.WriteInteger(r.moment);
  s.WriteString(r.constant);
}

// Slots of the section; a record without a name stands for an empty slot.
CStream Section(const std::vector<RRecord>& records, int32_t version = 800) {
  CStream s;
  s.WriteInteger(version);
  s.WriteInteger(static_cast<int32_t>(records.size()));
  for (const RRecord& r : records) {
    CStream block;
    // This flag leads every block. An empty slot's block holds nothing else, yet it counts in the
    // section's size, so the triggers after it keep their index.
    block.WriteBoolean(!r.name.empty());
    if (!r.name.empty()) WriteRecord(block, r);
    s.WriteCompressedStream(block.Bytes());
  }
  // Writing leaves the position at the end; without the rewind the loader would have nothing to
  // read.
  s.Seek(0);
  return s;
}

class TriggerList : public ::testing::Test {
 protected:
  CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    ClearTriggers();
    GameState.RoomRequest = ROOM_REQUEST_NONE;
  }
  void TearDown() override { ClearTriggers(); }
};

TEST_F(TriggerList, RecordsReadInTheirOrder) {
  CStream s;
  WriteRecord(s, {"Enemy near", "return x > 3", 2, "trg_near"});
  s.Seek(0);
  CTrigger t;
  // The default moment differs from the 2 in the record, so the check after loading cannot pass on
  // a value that was never read.
  EXPECT_EQ(t.moment, TRIGGER_MOMENT_BEGIN);
  ASSERT_TRUE(t.LoadFromStream(s));
  EXPECT_EQ(t.name, "Enemy near");
  EXPECT_EQ(t.condition, "return x > 3");
  EXPECT_EQ(t.moment, TRIGGER_MOMENT_END);
  EXPECT_EQ(t.constant_name, "trg_near");
  ASSERT_TRUE(t.Compile());
  EXPECT_NE(t.compiled, nullptr);
  t.Clear();
  EXPECT_EQ(t.name, "");
  EXPECT_EQ(t.condition, "");
  EXPECT_EQ(t.constant_name, "");
  EXPECT_EQ(t.moment, TRIGGER_MOMENT_BEGIN);  // a cleared trigger is tested at the beginning of the step
  EXPECT_EQ(t.compiled, nullptr);

  CStream other;
  WriteRecord(other, {"n", "c", 0, "k"}, 700);
  other.Seek(0);
  // The name is still empty as Clear left it, so a record refused for its version does not leave
  // its "n" behind.
  EXPECT_FALSE(t.LoadFromStream(other));
  EXPECT_EQ(t.name, "");
}

TEST_F(TriggerList, EmptySlotsAreDeletedAndSkipped) {
  // The triggers sit at 0, 2 and 3 around the empty slot 1, and the first and last share a
  // constant name so that the lookup has to choose.
  CStream s = Section({{"First", "return 1", 0, "trg_a"},
                       {"", "", 0, ""},
                       {"Third", "return 0", 1, "trg_b"},
                       {"Fourth", "return 0", 2, "trg_a"}});
  ASSERT_TRUE(LoadTriggers(s));
  EXPECT_EQ(GetTriggerCount(), 4);
  EXPECT_TRUE(TriggerExists(0));
  EXPECT_FALSE(TriggerExists(1));
  EXPECT_EQ(GetTrigger(1), nullptr);
  // An empty slot, a negative index, the count itself and an index far past it get the same
  // placeholder.
  for (int32_t missing : {1, -1, 4, 100}) EXPECT_EQ(GetTriggerName(missing), "<Deleted>") << missing;
  EXPECT_EQ(GetTriggerName(2), "Third");
  // For event type 11 the second number is the trigger's slot, so an empty slot puts the
  // placeholder inside the event text.
  EXPECT_EQ(GetEventName(11, 2), "Trigger Event: Third");
  EXPECT_EQ(GetEventName(11, 1), "Trigger Event: <Deleted>");
  EXPECT_EQ(FindTriggerByConstantName("trg_a"), 0);  // the lower of two equal constant names
  EXPECT_EQ(FindTriggerByConstantName("trg_b"), 2);
  // The lookup respects case, and an empty name matches nothing, not even the empty slot.
  EXPECT_EQ(FindTriggerByConstantName("TRG_B"), -1);
  EXPECT_EQ(FindTriggerByConstantName(""), -1);
  // The compiler knows resource names through the resolver that start-up installs.
  InstallResourceNameResolver();
  RValue value;
  ASSERT_TRUE(FindConstantValue("trg_b", value));
  // The constant's value is the trigger's slot index, 2, held as a real.
  EXPECT_EQ(value.real, 2.0);
  // The pass must step over the empty slot 1 to reach slot 3.
  ASSERT_TRUE(CompileTriggers());
  EXPECT_NE(GetTrigger(3)->compiled, nullptr);
}

TEST_F(TriggerList, DamagedSectionsFailAndLeaveTheListEmpty) {
  // The section's version and count are right here; only the 799 inside the record is wrong, so
  // the refusal has to come from reading the record.
  CStream bad_record;
  bad_record.WriteInteger(800);
  bad_record.WriteInteger(1);
  CStream block;
  block.WriteBoolean(true);
  WriteRecord(block, {"x", "return 1", 0, "k"}, 799);
  bad_record.WriteCompressedStream(block.Bytes());
  bad_record.Seek(0);
  CStream cut_record;
  cut_record.WriteInteger(800);
  cut_record.WriteInteger(1);
  // The block ends after the name, so reading the condition runs out of data.
  CStream short_block;
  short_block.WriteBoolean(true);
  short_block.WriteInteger(800);
  short_block.WriteString("only a name");
  cut_record.WriteCompressedStream(short_block.Bytes());
  cut_record.Seek(0);
  struct Case {
    const char* what;
    CStream* stream;
  };
  CStream version = Section({{"a", "return 1", 0, "k"}}, 801);
  const Case cases[] = {{"section version", &version}, {"record version", &bad_record}, {"record cut short", &cut_record}};
  for (const Case& c : cases) {
    // A good list is loaded before each bad section, so a count of 0 afterwards shows that the old
    // triggers were dropped.
    CStream good = Section({{"old", "return 1", 0, "k"}});
    ASSERT_TRUE(LoadTriggers(good));
    // A record cut short is a read error, as anywhere in the game data.
    if (c.stream == &cut_record)
      EXPECT_THROW(LoadTriggers(*c.stream), EStreamReadError) << c.what;
    else
      EXPECT_FALSE(LoadTriggers(*c.stream)) << c.what;
    EXPECT_EQ(GetTriggerCount(), 0) << c.what;
    EXPECT_FALSE(TriggerExists(0)) << c.what;
  }
}

TEST_F(TriggerList, ConditionsThatDoNotCompileStopWithTheirMessage) {
  struct Case {
    std::string name, condition;
  };
  const Case cases[] = {
      {"Door open", "return ("},
      {"", "x = = 1"},
      {"Two\r\nlines", "if return 1"},
  };
  for (const Case& c : cases) {
    // Section would turn an empty name into an empty slot, so "?" goes through the stream and the
    // real name is put back after loading.
    const std::string trigger_name = c.name.empty() ? std::string("?") : c.name;
    CStream s = Section({{"Fine", "return 1", 0, "a"}, {trigger_name, c.condition, 0, "b"}, {"Later", "return 1", 0, "c"}});
    ASSERT_TRUE(LoadTriggers(s));
    GetTrigger(1)->name = c.name;  // a name that is empty in the record itself
    ErrorChannel.ErrorRecorded = false;
    ErrorChannel.ErrorText.clear();
    // Compiling the same text alone yields the compiler's own message, which must reappear after
    // the trigger's heading. The channel is reset before and after, so neither compile sees the
    // other's text.
    CCode probe(c.condition, false);
    ASSERT_FALSE(probe.Compile()) << c.condition;
    const std::string compiler_text = ErrorChannel.ErrorText;
    ErrorChannel.ErrorRecorded = false;
    ErrorChannel.ErrorText.clear();
    GameState.GameAborting = false;
    EXPECT_FALSE(CompileTriggers()) << c.condition;
    EXPECT_EQ(ErrorChannel.ErrorLast, "COMPILATION ERROR in condition of trigger " + c.name + "\r" + compiler_text);
    EXPECT_TRUE(GameState.GameAborting) << c.condition;  // fatal
    // Slot 0 was compiled before the failure in slot 1 ended the pass.
    EXPECT_NE(GetTrigger(0)->compiled, nullptr);
    EXPECT_EQ(GetTrigger(2)->compiled, nullptr);  // the rest are not compiled
    EXPECT_FALSE(ErrorChannel.ErrorRecorded);
  }
}

}  // namespace
}  // namespace qv
