// The script list: its stored form, compilation with the report naming the script, and
// script calls with their arguments, results, nesting and error prefixes.
#include "runner/script/Script_Main.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/model/Action_Class.h"
#include "runner/model/Event_Class.h"
#include "runner/model/Event_Main.h"
#include "runner/support/Option_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

// A slot of a hand-built scripts section: nullopt for an empty slot.
struct RSlot {
  std::string name;
  std::string source;
};
using Slots = std::vector<std::optional<RSlot>>;

CStream SectionBytes(const Slots& slots, int32_t version = 800, int32_t record_version = 800) {
  CStream s;
  s.WriteInteger(version);
  s.WriteInteger(static_cast<int32_t>(slots.size()));
  for (const auto& slot : slots) {
    CStream block;
    block.WriteBoolean(slot.has_value());
    if (slot) {
      block.WriteString(slot->name);
      block.WriteInteger(record_version);
      block.WriteString(slot->source);
    }
    s.WriteCompressedStream(block.Bytes());
  }
  s.Seek(0);
  return s;
}

// Built-ins that look at the shared argument array directly.
void ArgGet(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result = ArgumentValues[static_cast<size_t>(args[0].real)];
}
void ArgSet(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ArgumentValues[static_cast<size_t>(args[0].real)] = args[1];
}
void SelfId(CInstance* self, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(self->id); }
void WholeNumberText(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(std::to_string(static_cast<long long>(args[0].real)));
}
// The whole argument array as the running code sees it.
std::array<RValue, ARGUMENT_COUNT> Snapshot;
void TakeSnapshot(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  for (size_t i = 0; i < Snapshot.size(); ++i) Snapshot[i] = ArgumentValues[i];
}
// ExecuteScript as built-ins and actions call it: args[0] is the script, the rest its
// arguments.
void ViaExecuteScript(CInstance* self, CInstance* other, int32_t argc, const RValue* args, RValue& result) {
  ExecuteScript(static_cast<int32_t>(args[0].real), self, other, argc - 1, args + 1, result);
}
// The entries of the snapshot that are not an untouched real 0, in order: i:R for a
// real, i:R~t for a real carrying a text, i:'t' for a string.
std::string DescribeSnapshot() {
  std::string text;
  for (size_t i = 0; i < Snapshot.size(); ++i) {
    const RValue& v = Snapshot[i];
    if (v.IsReal() && v.real == 0 && v.str.empty()) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(i) + ':';
    if (v.IsString()) {
      text += "'" + v.str + "'";
    } else {
      text += std::to_string(static_cast<long long>(v.real));
      if (!v.str.empty()) text += "~" + v.str;
    }
  }
  return text;
}
void BuiltinTwice(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(args[0].real * 2);
}

class ScriptListTest : public ::testing::Test {
 protected:
  CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    EnsureBuiltin("sm_arg", ArgGet, 1);
    EnsureBuiltin("sm_setarg", ArgSet, 2);
    EnsureBuiltin("sm_twice", BuiltinTwice, 1);
    EnsureBuiltin("sm_snapshot", TakeSnapshot, 0);
    EnsureBuiltin("sm_self_id", SelfId, 0);
    EnsureBuiltin("sm_via", ViaExecuteScript, -1);
    EnsureBuiltin("sm_str", WholeNumberText, 1);
    world_ = std::make_unique<CTestWorld>();
    self_ = world_->Add(0);
    other_ = world_->Add(1);
    InitGlobalVariables();
    ResetGameSettings();
    GameSettings.DisplayErrors = false;
    GameSettings.WriteErrorLog = false;
    GameState.RoomRequest = ROOM_REQUEST_NONE;
    for (auto& v : ArgumentValues) v = RValue::Real(0);
  }
  void TearDown() override {
    ClearScripts();
    ResetGameSettings();
    for (auto& v : ArgumentValues) v = RValue::Real(0);
  }
  // Loads and compiles the scripts; false when either fails.
  bool Install(const Slots& slots) {
    CStream s = SectionBytes(slots);
    if (!LoadScripts(s)) return false;
    if (CompileScripts()) return true;
    ADD_FAILURE() << ErrorChannel.ErrorLast;
    return false;
  }
  // Compiles and runs a program for self and other; its result, or "FAIL: " + ErrorChannel.ErrorText.
  RValue Run(const std::string& text) {
    auto code = CompileText(text);
    if (!code) return RValue::String("COMPILE: " + ErrorChannel.ErrorText);
    RValue result;
    if (!ExecuteCode(self_, other_, *code, result)) return RValue::String("FAIL: " + ErrorChannel.ErrorText);
    return result;
  }

  std::unique_ptr<CTestWorld> world_;
  CInstance* self_ = nullptr;
  CInstance* other_ = nullptr;
};

TEST_F(ScriptListTest, LoadsSlotsNamesAndSources) {
  CStream s = SectionBytes({RSlot{"scr_a", "return 1;"}, std::nullopt, RSlot{"scr_b", ""}, RSlot{"scr_a", "x"}});
  ASSERT_TRUE(LoadScripts(s));
  EXPECT_EQ(s.Remaining(), 0);
  ASSERT_EQ(GetScriptCount(), 4);
  EXPECT_TRUE(ScriptExists(0));
  EXPECT_FALSE(ScriptExists(1));
  EXPECT_TRUE(ScriptExists(2));
  EXPECT_FALSE(ScriptExists(4));
  EXPECT_FALSE(ScriptExists(-1));
  EXPECT_EQ(GetScript(0)->Source(), "return 1;");
  EXPECT_EQ(GetScript(2)->Source(), "");
  EXPECT_EQ(GetScript(1), nullptr);
  EXPECT_EQ(GetScript(0)->Code(), nullptr);  // compiled only by the preparation
  struct Case {
    int32_t index;
    const char* name;
  } names[] = {{0, "scr_a"}, {1, "<undefined>"}, {2, "scr_b"}, {-1, "<undefined>"}, {4, "<undefined>"}};
  for (const Case& c : names) EXPECT_EQ(GetScriptName(c.index), c.name) << c.index;
  struct Find {
    const char* name;
    int32_t index;
  } finds[] = {{"scr_a", 0}, {"scr_b", 2}, {"SCR_A", -1}, {"", -1}, {"scr_c", -1}};
  for (const Find& f : finds) EXPECT_EQ(FindScriptByName(f.name), f.index) << f.name;
}

TEST_F(ScriptListTest, DamagedSectionsAreRefusedAndLeaveNoScripts) {
  struct Case {
    const char* what;
    int32_t version;
    int32_t record_version;
  } cases[] = {{"section version", 799, 800}, {"record version", 800, 700}};
  for (const Case& c : cases) {
    CStream s = SectionBytes({RSlot{"scr_a", "a = 1"}}, c.version, c.record_version);
    EXPECT_FALSE(LoadScripts(s)) << c.what;
    EXPECT_EQ(GetScriptCount(), 0) << c.what;
    EXPECT_EQ(FindScriptByName("scr_a"), -1) << c.what;
  }
  // A record cut short inside its block (the version is there, the source is not) is a
  // read error, as anywhere in the game data.
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1);
  CStream block;
  block.WriteBoolean(true);
  block.WriteString("scr_cut");
  block.WriteInteger(800);
  block.WriteInteger(50);  // a source length with no text behind it
  s.WriteCompressedStream(block.Bytes());
  s.Seek(0);
  EXPECT_THROW(LoadScripts(s), EStreamReadError);
  EXPECT_EQ(GetScriptCount(), 0);
  // A count the section cannot hold is refused before anything is allocated.
  CStream huge;
  huge.WriteInteger(800);
  huge.WriteInteger(0x7fffffff);
  huge.Seek(0);
  EXPECT_THROW(LoadScripts(huge), EStreamReadError);
  // A section that ends after its first script, with a second one counted: the throw
  // leaves no script behind, and no script without its name.
  std::vector<uint8_t> cut = SectionBytes({RSlot{"scr_a", "a = 1"}}).Bytes();
  cut[4] = 2;  // the count's low byte
  CStream truncated(cut);
  EXPECT_THROW(LoadScripts(truncated), EStreamReadError);
  ASSERT_EQ(GetScriptCount(), 0);
  EXPECT_EQ(FindScriptByName("scr_a"), -1);
}

TEST_F(ScriptListTest, AScriptHidesTheBuiltinOfItsName) {
  int32_t id = -1;
  ASSERT_TRUE(FindFunctionId("sm_twice", id));
  EXPECT_LT(id, SCRIPT_ID_BASE);
  ASSERT_TRUE(Install({std::nullopt, RSlot{"sm_twice", "return sm_arg(0) * 3"}}));
  ASSERT_TRUE(FindFunctionId("sm_twice", id));
  EXPECT_EQ(id, SCRIPT_ID_BASE + 1);
  EXPECT_EQ(GetFunctionArgCount(id), -1);  // any number of arguments
  EXPECT_EQ(Run("return sm_twice(4)").real, 12);
}

TEST_F(ScriptListTest, CallsPassArgumentsAndReturnValues) {
  ASSERT_TRUE(Install({
      RSlot{"sm_add", "return sm_arg(0) + sm_arg(1)"},
      RSlot{"sm_last_assignment", "a = sm_arg(0); b = a * 10"},
      RSlot{"sm_empty", ""},
      RSlot{"sm_kinds", "return sm_arg(1) + sm_arg(15)"},
      RSlot{"sm_exit", "return 5; x = 1"},
      RSlot{"sm_self", "return sm_self_id()"},
  }));
  struct Case {
    const char* code;
    RValue expected;
  } cases[] = {
      {"return sm_add(2, 3)", RValue::Real(5)},
      {"return sm_add('a', 'b')", RValue::String("ab")},
      {"return sm_last_assignment(4)", RValue::Real(40)},
      {"return sm_empty(1, 2, 3)", RValue::Real(0)},
      {"return sm_kinds(0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'y')", RValue::String("xy")},
      {"return sm_exit()", RValue::Real(5)},
      // Locals, constants and the caller's own arguments handed on as they are.
      {"var a, b; a = 2; b = 'q'; return sm_kinds(a, b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, b)", RValue::String("qq")},
      {"var a; a = 2; argument3 = 5; return sm_add(a, argument3) + sm_add(1.5, a)", RValue::Real(10.5)},
      {"return sm_self()", RValue::Real(100001)},
  };
  for (const Case& c : cases) {
    RValue v = Run(c.code);
    EXPECT_EQ(v.kind, c.expected.kind) << c.code << " gave " << v.str;
    if (c.expected.IsString()) EXPECT_EQ(v.str, c.expected.str) << c.code;
    else EXPECT_EQ(v.real, c.expected.real) << c.code;
  }
}

TEST_F(ScriptListTest, UnpassedArgumentsAreRealZeroAndTheCallersComeBack) {
  ASSERT_TRUE(Install({
      // Reports what it sees in entry 2 and overwrites its own arguments.
      RSlot{"sm_inner", "seen = sm_arg(2); sm_setarg(0, 'clobbered'); sm_setarg(5, 99); return seen"},
      RSlot{"sm_outer",
            "inner = sm_inner(1, 2);"
            "return sm_str(inner) + '|' + sm_arg(0) + '|' + sm_str(sm_arg(1)) + '|' + sm_str(sm_arg(5))"},
  }));
  ArgumentValues[2] = RValue::String("old text");
  ArgumentValues[2].SetReal(9);
  const RValue args[2] = {RValue::String("first"), RValue::Real(8)};
  RValue result;
  ASSERT_TRUE(ExecuteScript(1, self_, other_, 2, args, result)) << ErrorChannel.ErrorText;
  EXPECT_EQ(result.str, "0|first|8|0");
  // The entries the call did not pass were real 0, their texts untouched; all are back.
  EXPECT_EQ(ArgumentValues[0].kind, VALUE_REAL);
  EXPECT_EQ(ArgumentValues[0].real, 0);
  EXPECT_EQ(ArgumentValues[2].real, 9);
  EXPECT_EQ(ArgumentValues[2].str, "old text");
  EXPECT_EQ(ArgumentValues[5].real, 0);
  // More than 16 arguments from a caller outside the compiler are cut to 16.
  std::vector<RValue> many(20, RValue::Real(1));
  ASSERT_TRUE(ExecuteScript(0, self_, other_, 20, many.data(), result)) << ErrorChannel.ErrorText;
  EXPECT_EQ(result.real, 1);
}

TEST_F(ScriptListTest, WhatOneCallLeftInItsArgumentsNeverReachesTheNext) {
  ASSERT_TRUE(Install({
      // Writes entries it was not given, deep and shallow.
      RSlot{"sm_dirty", "sm_setarg(15, 'left'); sm_setarg(7, 3); sm_setarg(1, 'one'); sm_snap()"},
      RSlot{"sm_snap", "sm_snapshot()"},
      RSlot{"sm_outer", "sm_dirty(); sm_snap()"},
  }));
  auto expectClean = [](size_t from, const char* when) {
    for (size_t i = from; i < Snapshot.size(); ++i) {
      EXPECT_EQ(Snapshot[i].kind, VALUE_REAL) << when << " entry " << i;
      EXPECT_EQ(Snapshot[i].real, 0) << when << " entry " << i;
      EXPECT_EQ(Snapshot[i].str, "") << when << " entry " << i;
    }
  };
  RValue result;
  ASSERT_TRUE(ExecuteScript(0, self_, other_, 0, nullptr, result)) << ErrorChannel.ErrorText;
  const RValue one[1] = {RValue::String("a")};
  ASSERT_TRUE(ExecuteScript(1, self_, other_, 1, one, result)) << ErrorChannel.ErrorText;
  EXPECT_EQ(Snapshot[0].str, "a");
  expectClean(1, "after a call that wrote entries 1, 7 and 15");
  // One level down: sm_outer's inner calls share a nesting level, so the second must
  // not see what the first left.
  const RValue two[2] = {RValue::Real(4), RValue::String("five")};
  ASSERT_TRUE(ExecuteScript(2, self_, other_, 2, two, result)) << ErrorChannel.ErrorText;
  EXPECT_EQ(Snapshot[0].real, 0);
  EXPECT_EQ(Snapshot[0].str, "");
  EXPECT_EQ(Snapshot[1].kind, VALUE_REAL);
  EXPECT_EQ(Snapshot[1].str, "five");  // the caller's text, as unpassed entries keep it
  expectClean(2, "the second call of a level after the first wrote entries 1, 7 and 15");
  // A nested call without arguments: real 0 everywhere, the caller's texts kept.
  ArgumentValues[3] = RValue::String("caller3");
  const RValue texts[2] = {RValue::String("p"), RValue::String("q")};
  ASSERT_TRUE(Install({RSlot{"sm_snap", "sm_snapshot()"}, RSlot{"sm_mid", "sm_snap()"}}));
  ASSERT_TRUE(ExecuteScript(1, self_, other_, 2, texts, result)) << ErrorChannel.ErrorText;
  for (size_t i : {0, 1}) {
    EXPECT_EQ(Snapshot[i].kind, VALUE_REAL) << i;
    EXPECT_EQ(Snapshot[i].real, 0) << i;
  }
  EXPECT_EQ(Snapshot[0].str, "p");
  EXPECT_EQ(Snapshot[1].str, "q");
  EXPECT_EQ(Snapshot[3].str, "caller3");  // passed down through both calls
  EXPECT_EQ(Snapshot[3].kind, VALUE_REAL);
  EXPECT_EQ(ArgumentValues[3].kind, VALUE_STRING);
  EXPECT_EQ(ArgumentValues[3].str, "caller3");
}

// A script called from code sees the arguments, and gives back the result and the
// caller's arguments, exactly as ExecuteScript called by a built-in does; also where
// computing an argument writes the caller's arguments, calls scripts or fails. Each
// program runs in a script called with ('a', 'b', 'c'), once with CALL a script call
// and once a call through ExecuteScript; the snapshot is what sm_snap saw last.
TEST_F(ScriptListTest, CallsFromCodeGiveWhatExecuteScriptGives) {
  InitializeVariableBuiltInUnit();  // argument1, which a case reads by name
  struct Case {
    const char* program;
    const char* seen;    // the snapshot, as DescribeSnapshot gives it
    const char* result;  // the result's text, or "FAIL" for a failing run
  } cases[] = {
      // A failing argument first, while the deeper set has seen the fewest entries:
      // what it left there must not reach the next call.
      {"x = 1; return CALL(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, sm_str(1) + 4)", nullptr, "FAIL"},
      {"return CALL()", "0:0~a 1:0~b 2:0~c", "0"},
      {"return CALL(1, 'two')", "0:1 1:'two' 2:0~c", "1"},
      {"return CALL(sm_arg(2))", "0:'c' 1:0~b 2:0~c", "c"},
      // Computing the argument writes an entry of the caller: the call sees its text.
      {"return CALL(sm_setarg(5, 'late'))", "1:0~b 2:0~c 5:0~late", "0"},
      {"return CALL(CALL(7) + 1, 'x')", "0:8 1:'x' 2:0~c", "8"},
      {"sm_setarg(9, 'nine'); return CALL(sm_arg(9) + '!')", "0:'nine!' 1:0~b 2:0~c 9:0~nine", "nine!"},
      {"return CALL(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)",
       "0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 14:15", "1"},
      {"return CALL()", "0:0~a 1:0~b 2:0~c", "0"},
      // Calls of up to four arguments have routines of their own: every count, with a
      // failing argument first, in the middle and last.
      {"return CALL(3, 'y', sm_arg(0))", "0:3 1:'y' 2:'a'", "3"},
      {"var v; v = 'w'; return CALL(v, 2.5, argument1, 9)", "0:'w' 1:2 2:'b' 3:9", "w"},
      {"x = 1; return CALL(sm_str(1) + 4, 2, 3, 4)", nullptr, "FAIL"},
      {"x = 1; return CALL(1, sm_str(1) + 4, 3)", nullptr, "FAIL"},
      {"x = 1; return CALL(1, 2, 3, sm_str(1) + 4)", nullptr, "FAIL"},
      {"x = 1; return CALL(sm_str(1) + 4)", nullptr, "FAIL"},
      {"return CALL(CALL(1, 2, 3, 4) + CALL(5, 6, 7), 'z') + CALL(8)", "0:8 1:0~b 2:0~c", "14"},
      // The call as a statement leaves its value in the code's result.
      {"CALL('s')", "0:'s' 1:0~b 2:0~c", "s"},
  };
  for (const Case& c : cases) {
    std::string seen[2], result[2], error[2];
    for (int way = 0; way < 2; ++way) {
      std::string program = c.program;
      const std::string call = way == 0 ? "sm_snap(" : "sm_via(0, ";
      for (size_t at; (at = program.find("CALL(")) != std::string::npos;) {
        program.replace(at, 5, call);
        if (way == 1 && program.compare(at + call.size(), 1, ")") == 0) program.erase(at + call.size() - 2, 2);
      }
      ASSERT_TRUE(Install({RSlot{"sm_snap", "sm_snapshot(); return sm_arg(0)"}, RSlot{"sm_caller", program}}));
      Snapshot.fill(RValue::String("not called"));
      const RValue v = Run("return sm_caller('a', 'b', 'c')");
      seen[way] = DescribeSnapshot();
      result[way] = v.IsString() ? v.str : std::to_string(static_cast<long long>(v.real));
      if (result[way].rfind("FAIL: ", 0) == 0) {
        // The error of the same program run as the outermost code, with the prefix.
        error[way] = result[way];
        result[way] = "FAIL";
        EXPECT_EQ(error[way], "FAIL: In script sm_caller:\r" + Run(program).str.substr(6)) << program;
      }
      for (size_t i = 0; i < ARGUMENT_COUNT; ++i) {
        EXPECT_TRUE(ArgumentValues[i].IsReal() && ArgumentValues[i].real == 0 && ArgumentValues[i].str.empty())
            << program << ": entry " << i << " of the outermost code";
      }
    }
    if (c.seen) {
      EXPECT_EQ(seen[0], c.seen) << c.program;
    }
    EXPECT_EQ(seen[0], seen[1]) << c.program;
    EXPECT_EQ(result[0], c.result) << c.program;
    EXPECT_EQ(result[1], c.result) << c.program;
  }
}

// Deeper than other tests nest, where the argument sets have seen few entries: a call
// whose last argument fails after the others were computed leaves none of them to the
// next call of that level.
TEST_F(ScriptListTest, AFailedArgumentLeavesNothingToTheNextCall) {
  ASSERT_TRUE(Install({
      RSlot{"sm_snap", "sm_snapshot()"},
      RSlot{"sm_down",
            "if (sm_arg(0) > 0) return sm_down(sm_arg(0) - 1, sm_arg(1));"
            "if (sm_arg(1)) return sm_snap(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, sm_str(1) + 4);"
            "return sm_snap()"},
  }));
  EXPECT_EQ(Run("return sm_down(60, 1)").str.rfind("FAIL: In script sm_down:\r", 0), 0u);
  Snapshot.fill(RValue::String("not called"));
  EXPECT_EQ(Run("return sm_down(60, 0)").real, 0);
  EXPECT_EQ(DescribeSnapshot(), "");
}

// A stop request ends code at a script call as at any call: the script does not run,
// and the code ends without an error.
TEST_F(ScriptListTest, AStopRequestEndsCodeAtAScriptCall) {
  ASSERT_TRUE(Install({RSlot{"sm_count", "global.calls += 1; return 1"}}));
  struct StopRequest {
    StopRequest() { platform::detail::StopRequestRaised.store(true); }
    ~StopRequest() { platform::detail::StopRequestRaised.store(false); }
  };
  // Routed: the code ran once before, so that each call has found its callee (and a
  // call's value takes its route directly).
  for (bool routed : {false, true}) {
    for (const char* text : {"x = 1; sm_count(); x = 2", "x = 1; y = sm_count() + 1; x = 2", "x = sm_count()"}) {
      auto code = CompileText(text);
      ASSERT_TRUE(code) << text;
      RValue before;
      if (routed) {
        ASSERT_TRUE(ExecuteCode(self_, other_, *code, before)) << text;
      }
      ASSERT_EQ(Run("global.calls = 0; x = 1").real, 1);
      RValue result;
      {
        StopRequest stop;
        ErrorChannel.ErrorRecorded = false;
        EXPECT_TRUE(ExecuteCode(self_, other_, *code, result)) << text << ": " << ErrorChannel.ErrorText;
        EXPECT_FALSE(ErrorChannel.ErrorRecorded) << text;
      }
      EXPECT_EQ(Run("return global.calls * 10 + x").real, 1) << text << (routed ? " (routed)" : "");
    }
  }
  EXPECT_EQ(Run("x = sm_count() + sm_count(); return global.calls * 10 + x").real, 22);
}

TEST_F(ScriptListTest, RecursionWorksAndRunawayRecursionStops) {
  ASSERT_TRUE(Install({
      RSlot{"fib", "var n; n = sm_arg(0); if (n < 2) return n; return fib(n - 1) + fib(n - 2)"},
      RSlot{"forever", "return forever(sm_arg(0) + 1)"},
  }));
  struct Case {
    int n;
    double fib;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {10, 55}, {15, 610}};
  for (const Case& c : cases) {
    RValue v = Run("return fib(" + std::to_string(c.n) + ")");
    EXPECT_EQ(v.kind, VALUE_REAL) << c.n << " " << v.str;
    EXPECT_EQ(v.real, c.fib) << c.n;
  }
  RValue v = Run("return forever(0)");
  ASSERT_TRUE(v.IsString());
  EXPECT_EQ(v.str.rfind("FAIL: In script forever:\rIn script forever:\r", 0), 0u);
  EXPECT_NE(v.str.find(RECURSION_MESSAGE), std::string::npos);
  for (const auto& a : ArgumentValues) EXPECT_EQ(a.real, 0);
}

// A script whose code is one return of an expression on numbers gives, called from code,
// what the same script gives when a statement after the return keeps its execution
// whole: its value, its operands' errors, unset variables read as 0 or failing, values
// that are no plain real, and the recursion limit where any execution meets it.
TEST_F(ScriptListTest, AScriptReturningANumberGivesWhatItsWholeExecutionGives) {
  InitializeVariableBuiltInUnit();  // argument0 .. argument15
  struct Case {
    const char* value;  // the scripts' returned expression
    const char* call;   // the program, calling SCRIPT
  } cases[] = {
      {"(argument0 + argument1 * argument2) mod argument3", "return SCRIPT(3, 4, 5, 7)"},
      {"(argument0 + argument1 * argument2) mod argument3", "return SCRIPT(-3.5, 2, 1.25, 2)"},
      {"(argument0 + argument1 * argument2) mod argument3", "return SCRIPT(1, 2, 3, 0)"},
      {"(argument0 + argument1 * argument2) mod argument3", "return SCRIPT('a', 2, 3, 4)"},
      {"(argument0 + argument1 * argument2) mod argument3", "return SCRIPT(1, 2)"},
      {"argument0 / argument1 + x", "x = 1; return SCRIPT(6, 3)"},
      {"argument0 / argument1 + x", "return SCRIPT(6, 3)"},
      {"argument0 / argument1 + x", "x = 'q'; return SCRIPT(6, 3)"},
      {"argument0 / argument1 + x", "x = 2; return SCRIPT(1, 0)"},
      {"argument0", "t = 'q'; n = t == 'q'; y = SCRIPT(n); return y + 1"},
      {"argument0 + 1", "var s, i; s = 0; for (i = 0; i < 5; i += 1) s += SCRIPT(i); return s"},
      {"argument0 + 1", "with (other) x = SCRIPT(4); return other.x"},
      {"argument0 + 1", "SCRIPT(2)"},
      // Arguments handed as numbers where the value reads only those passed and every
      // argument is pure: what is no plain real (a text, an unset variable, a text in an
      // unpassed entry) and the callee's own failures give what the whole execution gives.
      {"x * 2", "x = 4; return SCRIPT()"},
      {"-argument0", "return SCRIPT(2)"},
      {"argument0 * argument1 - argument2", "var a; a = 'a'; return SCRIPT(a, 2, 3)"},
      {"argument0 * argument1 - argument2", "var a; a = 1; return SCRIPT(a, 2, u)"},
      {"argument0 * argument1 - argument2", "argument0 = 2; return SCRIPT(argument0, argument0 + 1, 4)"},
      {"argument0 - argument2", "argument2 = 'q'; return SCRIPT(5, 1)"},
      {"argument0 + x * argument1", "x = 3; return SCRIPT(x, x - 1)"},
      {"argument0 + argument1 + argument2 + argument3 + argument4", "var i; i = 2; return SCRIPT(1, i, i * i, 4, 5)"},
      {"argument0 + argument1 + argument2 + argument3 + argument4", "var e; e = 'e'; return SCRIPT(1, 2, 3, 4, e)"},
      {"argument0 + argument1 + argument2 + argument3 + argument4", "var z; z = 0; return SCRIPT(1, 2, 3, 4, 5 / z)"},
      {"(argument0 + argument1 * argument2) mod argument3", "return SCRIPT(SCRIPT(1, 2, 3, 4), 2, 3, 5)"},
      {"argument0 + argument1", "argument0 = 'k'; y = SCRIPT(1, 2); return argument0 + sm_str(y)"},
      {"argument0 div argument1", "var s, i; s = 0; for (i = -3; i < 4; i += 1) s += SCRIPT(7, i); return s"},
  };
  for (bool zero : {false, true}) {
    for (const Case& c : cases) {
      std::string outcome[2];
      for (int way = 0; way < 2; ++way) {
        // The second way's script has a statement after its return, never reached.
        const std::string source = std::string("return ") + c.value + (way == 0 ? "" : "; exit");
        ASSERT_TRUE(Install({RSlot{"sm_value", source}}));
        std::string program = c.call;
        program.replace(program.find("SCRIPT"), 6, "sm_value");
        GameSettings.UnsetVariablesAsZero = zero;
        InitGlobalVariables();
        self_->variables = CVariableList();
        other_->variables = CVariableList();
        const RValue v = Run(program);
        outcome[way] = (v.IsString() ? "'" + v.str + "'" : std::to_string(v.real)) + "~" + v.str;
        GameSettings.UnsetVariablesAsZero = false;
        // An error quotes the script's line: the same but for the added statement.
        for (size_t at; (at = outcome[way].find("; exit")) != std::string::npos;) outcome[way].erase(at, 6);
      }
      EXPECT_EQ(outcome[0], outcome[1]) << c.value << ": " << c.call << (zero ? " (unset variables read 0)" : "");
    }
  }
  // Nested as deep as executions may be: the call that is one too deep fails as always.
  for (int32_t depth = MAX_EXECUTION_DEPTH - 6; depth <= MAX_EXECUTION_DEPTH; ++depth) {
    std::string outcome[2];
    for (int way = 0; way < 2; ++way) {
      ASSERT_TRUE(Install({
          RSlot{"sm_value", std::string("return argument0 + 1") + (way == 0 ? "" : "; exit")},
          RSlot{"sm_deep", "if (argument0 <= 0) return sm_value(1); return sm_deep(argument0 - 1)"},
      }));
      const RValue v = Run("return sm_deep(" + std::to_string(depth) + ")");
      outcome[way] = v.IsString() ? v.str : std::to_string(v.real);
      for (size_t at; (at = outcome[way].find("; exit")) != std::string::npos;) outcome[way].erase(at, 6);
    }
    EXPECT_EQ(outcome[0], outcome[1]) << depth;
  }
  EXPECT_NE(Run("return sm_deep(" + std::to_string(MAX_EXECUTION_DEPTH) + ")").str.find(RECURSION_MESSAGE),
            std::string::npos);
}

// Code that calls a script keeps running the script list as it is now: after the
// scripts are loaded again, compiled again or cleared, the same compiled call reaches
// the new script, or fails as a call of a missing script does.
TEST_F(ScriptListTest, ACallFollowsTheScriptListAsItChanges) {
  ASSERT_TRUE(Install({RSlot{"sm_next", "return sm_arg(0) + 1"}}));
  auto code = CompileText("return sm_next(1)");
  ASSERT_TRUE(code) << ErrorChannel.ErrorText;
  RValue result;
  const auto run = [&] {
    const bool ok = ExecuteCode(self_, other_, *code, result);
    return ok ? std::to_string(static_cast<long long>(result.real)) : std::string("failed");
  };
  EXPECT_EQ(run(), "2");
  ASSERT_TRUE(Install({RSlot{"sm_next", "return sm_arg(0) + 10"}}));
  EXPECT_EQ(run(), "11");
  ASSERT_TRUE(CompileScript(0));
  EXPECT_EQ(run(), "11");
  ClearScripts();
  EXPECT_EQ(run(), "failed");
  ASSERT_TRUE(Install({std::nullopt, RSlot{"other", "return 3"}}));
  EXPECT_EQ(run(), "failed");
  ASSERT_TRUE(Install({RSlot{"sm_next", "return sm_arg(0) * 7"}}));
  EXPECT_EQ(run(), "7");
  // The same call made again in every way a callee may take it, one after the other:
  // its arguments as numbers (a constant among them), a frame for a block, for a value
  // reading an argument not passed, for a block with locals, and numbers again.
  InitializeVariableBuiltInUnit();  // argument0 .. argument15
  code = CompileText("var a; a = 4; return sm_next(a, 3)");
  ASSERT_TRUE(code) << ErrorChannel.ErrorText;
  struct Case {
    const char* source;
    const char* result;
  } cases[] = {
      {"return argument0 * argument1", "12"},
      {"return argument0 - argument1; exit", "1"},
      {"return argument0 + argument2 + 1", "5"},
      {"return argument1 * 10 + argument0", "34"},
      {"var v; v = argument1; return v", "3"},
      {"return argument0 mod argument1", "1"},
      {"if (argument0 > 3) return argument1; return 0", "3"},
      {"if (argument0 > 9) return argument1; return argument0", "4"},
      {"if (argument0 > 3) return argument1; return 0", "3"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Install({RSlot{"sm_next", c.source}}));
    EXPECT_EQ(run(), c.result) << c.source;
  }
}

// A callee whose code is a block of a few statements without locals runs them one after
// the other as any block runs its statements: its value, what it leaves in the caller's
// variables and arguments, its errors, exit and an early return are those of the same
// block with a local declared after its end (whose run goes through the general loop),
// and, where it does not fail, those of the call through ExecuteScript. The caller's
// arguments are ('a', 'b').
TEST_F(ScriptListTest, AShortBlockGivesWhatAnyBlockGives) {
  InitializeVariableBuiltInUnit();  // argument0 .. argument15
  struct Case {
    const char* source;  // sm_few's code
    const char* call;    // its arguments in the caller's call
    const char* value = nullptr;  // where given, the value the caller receives
  } cases[] = {
      {"return argument0 + 'x'", "'p'", "'px'"},
      {"vx = argument0", "7"},
      {"exit", "1"},
      {"return sm_str(argument0) + 1", "2"},
      {"argument1 = 'own'", "1, 2"},
      {"if (argument0 < 2) return argument0; return sm_few(argument0 - 1) + sm_few(argument0 - 2)", "9", "34.000000"},
      {"if (argument0 < 2) return argument0; return sm_few(argument0 - 1) + sm_few(argument0 - 2)", "'q'"},
      {"if (argument0 == 'a') return 1; return 2", "argument0"},
      {"if (argument0) exit; return 5", "1"},
      {"if (argument0) exit; return 5", "0"},
      {"if (argument0 > 1) vx = 3 else vx = 4; return vx", "2"},
      {"if (argument0 > 1) vx = 3; return vx", "1"},
      {"argument0 = 'k'; return argument0 + argument1", "1, 'm'"},
      {"return 1; return 2", ""},
      {"vx = sm_str(1) + 1; return 3", ""},
      {"vx = 1; vy = sm_str(vx) + 2", ""},
      {"vx = argument0; vx += 1; return vx", "4"},
      {"vx = 1; exit; vx = 2", ""},
      {"vx = 1; if (vx) return argument1; return 'b'", "0"},
      {"vx = 1; vx += argument2; vx *= 3; return vx + 1", "1, 2, 3"},
      {"vx = 1; vx += 1; vx += 'z'; return vx", ""},
      {"vx = 0; vx += 1; vx += 2; vx += argument0; return vx", "3"},
      {"sm_setarg(3, 'late'); vx = sm_arg(3); argument4 = vx; return sm_snapshot()", "1"},
      // Locals made through a computed target, given back when the call ends.
      {"t = -7; t.lv = argument0 + 'z'; return t.lv", "'k'", "'kz'"},
      {"t = -7; t.lv = argument0; if (argument0 > 0) return sm_few(argument0 - 1) + t.lv; return t.lv", "3"},
      // A first statement that guards with a return of an argument, decided by the call
      // where the argument it reads is a plain real: held, not held, every comparison,
      // a text or a real carrying a text read, a text returned, and the shapes that are
      // no such guard (an argument not passed, an else).
      {"if (argument0 >= 3) return argument1; return argument0 * 10", "5, 'held'", "'held'"},
      {"if (argument0 >= 3) return argument1; return argument0 * 10", "2, 'held'", "20.000000"},
      {"if (argument0 <= 1) return argument0; vx = argument0; return sm_few(argument0 - 2) + vx", "7", "10.000000"},
      {"if (argument0 > 1) return argument1; return 'no'", "1.5, 8"},
      {"if (argument0 == 2) return argument1; return 'no'", "2, 'eq'", "'eq'"},
      {"if (argument0 = 2) return argument1; return 'no'", "2.0000000000001, 'eq'"},
      {"if (argument0 != 2) return argument1; return 'no'", "2, 'ne'", "'no'"},
      {"if (argument0 < 2) return argument1; return argument0 + 1", "'t', 1"},
      {"if (argument0 > 0) return argument1; return 3", "'q' == 'q', 5"},
      {"if (argument0 < 9) return argument0; return 3", "sm_str(4) + ''"},
      {"if (argument0 < 2) return argument2; return 4", "1"},
      {"if (argument3 < 2) return argument0; return 4", "1"},
      {"if (argument0 < 1) return argument0 else return 9; exit", "0"},
      {"if (argument0 > 5) return argument0; exit", "1"},
      {"if (argument0 < 2) return argument0", "5", "0.000000"},
      {"if (argument0 < 2) return argument0", "-5", "-5.000000"},
      {"if (argument0 > 5) return argument0; argument1 = 'own'; vx = 1; return argument1", "1, 2", "'own'"},
      // The guard of an execution one too deep: the call fails as always.
      {"if (argument0 <= 0) return argument0; return sm_few(argument0 - 1)", "997"},
      {"if (argument0 <= 0) return argument0; return sm_few(argument0 - 1)", "998"},
      {"if (argument0 <= 0) return argument0; return sm_few(argument0 - 1)", "999"},
      // An argument + - * a constant worked out by the call, and where it is no plain real.
      {"if (argument0 < 1) return argument1; return sm_few(argument0 * 0.5, argument1 + 1)", "4, 1", "4.000000"},
      {"if (argument0 < 1) return argument1; return sm_few(argument0 - 1, argument1 + 1)", "2, 'p'"},
  };
  for (const Case& c : cases) {
    std::string outcome[3];
    for (int way = 0; way < 3; ++way) {
      // Way 1: the same block with a local declared on a line of its own after its end.
      const std::string source = std::string(c.source) + (way == 1 ? "\r\nvar sm_unused" : "");
      ASSERT_TRUE(Install({RSlot{"sm_few", source}}));
      self_->variables = CVariableList();
      std::string arguments = c.call;
      const std::string call =
          way == 2 ? "sm_via(0" + (arguments.empty() ? "" : ", " + arguments) + ")" : "sm_few(" + arguments + ")";
      Snapshot.fill(RValue::String("not called"));
      const RValue v = Run("argument0 = 'a'; argument1 = 'b'; vy = " + call + "; return vy");
      outcome[way] = (v.IsString() ? "'" + v.str + "'" : std::to_string(v.real)) + " vx:" + Run("return vx").str +
                     std::to_string(Run("return vx").real) + " seen:" + DescribeSnapshot() + " after:";
      for (size_t at; (at = outcome[way].find("\r\nvar sm_unused")) != std::string::npos;) outcome[way].erase(at, 16);
      for (size_t i = 0; i < ARGUMENT_COUNT; ++i) {
        const RValue& a = ArgumentValues[i];
        outcome[way] += a.IsString() ? "'" + a.str + "'" : std::to_string(a.real) + "~" + a.str;
      }
      for (auto& a : ArgumentValues) a = RValue::Real(0);
    }
    EXPECT_EQ(outcome[0], outcome[1]) << c.source << " (" << c.call << ")";
    if (c.value) {
      EXPECT_EQ(outcome[0].substr(0, outcome[0].find(' ')), c.value) << c.source;
    }
    // Through ExecuteScript a failing script leaves its caller running.
    if (outcome[0].rfind("'FAIL: ", 0) != 0) {
      EXPECT_EQ(outcome[0], outcome[2]) << c.source << " (" << c.call << ")";
    }
  }
}

// A return of + - * of two script calls gives what the general routines give: its value
// when both calls give plain reals, when either gives a text or a real carrying a text,
// when either fails, is missing or stops early, and the value the failed code leaves
// in its result. Each program runs as the outermost code, by the run form and by the
// general routines, with the callees' results and the caller's variables described.
TEST_F(ScriptListTest, AReturnOfTwoScriptCallsGivesWhatTheGeneralRoutinesGive) {
  InitializeVariableBuiltInUnit();  // argument0 .. argument15
  ASSERT_TRUE(Install({
      RSlot{"sm_num", "return argument0"},
      RSlot{"sm_text", "return 'w' + sm_str(argument0)"},
      RSlot{"sm_stale", "s = 'q'; w = s == 'q'; v = w * 2; return v"},  // real 2 carrying the text q
      RSlot{"sm_none", "vy = argument0"},
      RSlot{"sm_bad", "return argument0 + 'b'"},
      RSlot{"sm_fib", "if (argument0 < 2) return argument0; return sm_fib(argument0 - 1) + sm_fib(argument0 - 2)"},
      RSlot{"sm_deep", "if (argument0 <= 0) return 1; return sm_deep(argument0 - 1) * sm_num(1)"},
      RSlot{"sm_exit", "vz = 1; exit"},
      RSlot{"sm_pick", "if (argument0 > 0) return argument1; return argument0 - 1"},
  }));
  const std::string programs[] = {
      "return sm_num(2) + sm_num(3)",
      "return sm_num(2) - sm_num(3.5)",
      "return sm_num(2) * sm_num(-4)",
      "return sm_fib(12) - sm_fib(11)",
      "return sm_text(1) + sm_text(2)",
      "return sm_num(1) + sm_text(2)",
      "return sm_text(1) + sm_num(2)",
      "return sm_num(1) * sm_text(2)",
      "return sm_num('a') + sm_num('b')",
      "return sm_num(4) - sm_num('b')",
      "return sm_none(4) + sm_num(5)",
      "return sm_num(4) + sm_none(5)",
      "return sm_num(1) + sm_bad(2)",
      "return sm_bad(1) + sm_num(2)",
      "return sm_stale() + sm_num(2)",
      "return sm_num(2) - sm_stale()",
      "return sm_stale() * sm_stale()",
      "return sm_num(6) + sm_exit()",
      "return sm_exit() * sm_num(6)",
      "return sm_deep(5) + sm_deep(3)",
      "return sm_deep(" + std::to_string(MAX_EXECUTION_DEPTH) + ") + sm_num(1)",
      "return sm_num(1) + sm_deep(" + std::to_string(MAX_EXECUTION_DEPTH) + ")",
      // Callees whose guard the call decides: both held, neither, a text returned.
      "return sm_fib(1) + sm_fib(0)",
      "return sm_pick(1, 4) * sm_pick(0, 5)",
      "return sm_pick(1, 'a') + sm_pick(1, 'b')",
      "return sm_pick(1, 2) - sm_pick(1, 'b')",
      "return sm_pick('a', 2) + sm_pick(3, 4)",
  };
  for (const std::string& program : programs) {
    std::string outcome[2];
    for (int way = 0; way < 2; ++way) {
      self_->variables = CVariableList();
      auto code = CompileText(program);
      ASSERT_TRUE(code) << program << ": " << ErrorChannel.ErrorText;
      RValue result = RValue::String("before");
      const bool ok = way == 0 ? ExecuteCode(self_, other_, *code, result)
                               : ExecuteCodeByGeneralRules(self_, other_, *code, result);
      outcome[way] = (ok ? "ok " : "failed " + ErrorChannel.ErrorText + " ") + std::to_string(result.kind) + "/" +
                     std::to_string(result.real) + "/" + result.str;
      for (const char* name : {"vx", "vy", "vz"}) {
        const RValue v = Run(std::string("return ") + name);
        outcome[way] += std::string(" ") + name + ":" + v.str + std::to_string(v.real);
      }
    }
    EXPECT_EQ(outcome[0], outcome[1]) << program;
  }
}

TEST_F(ScriptListTest, ErrorsInNestedScriptsArePrefixedOutermostFirst) {
  ASSERT_TRUE(Install({
      RSlot{"scr_a", "x = 1;\r\ny = scr_b(2)"},
      RSlot{"scr_b", "z = sm_arg(0) + 'text'"},
  }));
  auto inner = CompileText("z = sm_arg(0) + 'text'");
  RValue scratch;
  ASSERT_FALSE(ExecuteCode(self_, other_, *inner, scratch));
  const std::string innerError = ErrorChannel.ErrorText;
  ASSERT_NE(innerError.find("Wrong type of arguments to +."), std::string::npos);

  RValue result;
  EXPECT_FALSE(ExecuteScript(0, self_, other_, 0, nullptr, result));
  EXPECT_TRUE(result.IsString());
  EXPECT_EQ(result.str, "ERROR");
  EXPECT_TRUE(ErrorChannel.ErrorRecorded);
  EXPECT_EQ(ErrorChannel.ErrorText, "In script scr_a:\rIn script scr_b:\r" + innerError);
  // Called from code, the code fails with the same text.
  EXPECT_EQ(Run("v = scr_a()").str, "FAIL: In script scr_a:\rIn script scr_b:\r" + innerError);
}

TEST_F(ScriptListTest, AnActionCallingAFailingScriptReportsOnceWithItsPlace) {
  ASSERT_TRUE(Install({
      RSlot{"scr_a", "sm_setarg(3, sm_arg(0) + sm_arg(1)); y = scr_b()"},
      RSlot{"scr_b", "z = sm_arg(3) + 'text'"},
  }));
  auto inner = CompileText("z = sm_arg(3) + 'text'");
  RValue scratch;
  ASSERT_FALSE(ExecuteCode(self_, other_, *inner, scratch));
  const std::string innerError = ErrorChannel.ErrorText;
  ErrorChannel.ErrorRecorded = false;

  CEvent event;
  auto action = std::make_unique<CAction>();
  action->execution_type = EXECUTE_FUNCTION;
  action->function_name = "scr_a";
  ASSERT_TRUE(FindFunctionId("scr_a", action->function_id));
  action->argument_count = 2;
  action->argument_texts[0] = "3";
  action->argument_texts[1] = "4";
  event.actions.push_back(std::move(action));
  ASSERT_TRUE(event.CompileActions()) << ErrorChannel.ErrorLast;
  GameState.CurrentEventType = 0;
  GameState.CurrentEventNumber = 0;
  GameState.CurrentEventObject = 0;
  ErrorChannel.ErrorLast.clear();
  ErrorChannel.ErrorOccurred = false;
  RunAction(self_, other_, event, 0);
  EXPECT_TRUE(ErrorChannel.ErrorOccurred);
  const std::string tail = "\r\n\r\nIn script scr_a:\rIn script scr_b:\r" + innerError;
  ASSERT_GE(ErrorChannel.ErrorLast.size(), tail.size());
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("ERROR in\r\naction number 1\r\n", 0), 0u) << ErrorChannel.ErrorLast;
  EXPECT_EQ(ErrorChannel.ErrorLast.substr(ErrorChannel.ErrorLast.size() - tail.size()), tail) << ErrorChannel.ErrorLast;
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
  for (const auto& a : ArgumentValues) EXPECT_EQ(a.real, 0);
}

TEST_F(ScriptListTest, AMissingScriptFailsWithoutAMessage) {
  ASSERT_TRUE(Install({std::nullopt, RSlot{"scr_b", "return 1"}}));
  RValue result;
  for (int32_t index : {0, 2, -1}) {
    EXPECT_FALSE(ExecuteScript(index, self_, other_, 0, nullptr, result)) << index;
    EXPECT_FALSE(ErrorChannel.ErrorRecorded) << index;
  }
}

TEST_F(ScriptListTest, ACompileErrorIsReportedFatallyNamingTheScript) {
  const std::string bad = "a = (1 +";
  ASSERT_EQ(CompileText(bad), nullptr);
  const std::string compileError = ErrorChannel.ErrorText;
  ErrorChannel.ErrorRecorded = false;
  CStream s = SectionBytes({RSlot{"scr_good", "return 1"}, RSlot{"scr_broken", bad}, RSlot{"scr_later", "return 2"}});
  ASSERT_TRUE(LoadScripts(s));
  EXPECT_FALSE(CompileScripts());
  EXPECT_EQ(ErrorChannel.ErrorLast, "COMPILATION ERROR in Script: scr_broken\r" + compileError);
  EXPECT_TRUE(GameState.GameAborting);
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
  ASSERT_NE(GetScript(0)->Code(), nullptr);
  EXPECT_TRUE(GetScript(0)->Code()->compiled);
  EXPECT_EQ(GetScript(2)->Code(), nullptr);  // the compilation stopped at the first failure
}

}  // namespace
}  // namespace qv
