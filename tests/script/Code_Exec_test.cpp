// The interpreter: statements, expressions, variables of every target and the run-time
// messages.
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Exec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runner/script/Code_Constant.h"

#include "runner/script/Code_Error.h"
#include "runner/script/Code_Operator.h"
#include "runner/script/Code_Variable.h"
#include "runner/support/Run_Global.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

int Calls = 0;
CTestWorld* World = nullptr;

void CountCall(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  ++Calls;
  result = args[0];
}
void SumArgs(CInstance*, CInstance*, int32_t argc, const RValue* args, RValue& result) {
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) sum += args[i].real;
  result.SetReal(sum);
}
CInstance* ById(int32_t id) {
  for (int32_t i = 0; i < World->InstanceCount(); ++i) {
    if (World->InstanceAt(i)->id == id) return World->InstanceAt(i);
  }
  return nullptr;
}
void Destroy(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CInstance* i = ById(static_cast<int32_t>(args[0].real))) i->deleted = true;
}
void Deactivate(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CInstance* i = ById(static_cast<int32_t>(args[0].real))) {
    i->deactivated = true;
    World->Remove(i);
  }
}
void Create(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(World->Add(static_cast<int32_t>(args[0].real))->id);
}
// Built-ins of fixed counts that also read their arguments in place, each form running
// one body: what every argument is (kind, number and text), and the second argument.
struct InPlaceArgs {
  const RValue* const* at;
  const RValue& operator[](int32_t i) const { return *at[i]; }
};
template <class Args>
void ShowArgs(int32_t argc, Args args, RValue& result) {
  std::string shown;
  for (int32_t i = 0; i < argc; ++i) {
    shown += std::to_string(args[i].kind) + "/" + std::to_string(args[i].real) + "/" + args[i].str + ";";
  }
  result.SetString(shown);
}
template <int32_t Count>
void Seen(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) { ShowArgs(Count, args, result); }
template <int32_t Count>
void SeenInPlace(const RValue* const* args, RValue& result) { ShowArgs(Count, InPlaceArgs{args}, result); }
void Second(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) { result = args[1]; }
void SecondInPlace(const RValue* const* args, RValue& result) { result = *args[1]; }
// Built-ins whose result is always a real, with the form that gives it in place too: the
// sum of their arguments' numbers (0.75 without arguments).
template <int32_t Count, class Args>
double Total(Args args) {
  double total = Count == 0 ? 0.75 : 0.0;
  for (int32_t i = 0; i < Count; ++i) total += args[i].real;
  return total;
}
template <int32_t Count>
void Truth(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) { result.SetReal(Total<Count>(args)); }
template <int32_t Count>
void TruthInPlace(const RValue* const* args, RValue& result) { result.SetReal(Total<Count>(InPlaceArgs{args})); }
template <int32_t Count>
double TruthReal(const RValue* const* args) { return Total<Count>(InPlaceArgs{args}); }
void SelfId(CInstance* self, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(self->id); }
void OtherId(CInstance*, CInstance* other, int32_t, const RValue*, RValue& result) { result.SetReal(other->id); }

bool SpeedGet(CInstance* instance, int32_t index, RValue& value) {
  if (index != 0) return false;
  value.SetReal(instance->x);
  return true;
}
bool SpeedSet(CInstance* instance, int32_t index, const RValue& value) {
  if (index != 0) return false;
  instance->x = value.real;
  return true;
}

// Stand-ins for built-in variables with the shapes the interpreter meets: an array of
// three elements of which two can be written (others fail), setters that change other
// fields (speed and direction keep hspeed and vspeed in step), a read-only one and a
// text.
bool ArrayGet(CInstance* instance, int32_t index, RValue& value) {
  if (index < 0 || index > 2) return false;
  value.SetReal(index == 0 ? instance->x : index == 1 ? instance->y : instance->speed);
  return true;
}
bool ArraySet(CInstance* instance, int32_t index, const RValue& value) {
  if (index < 0 || index > 1) return false;
  (index == 0 ? instance->x : instance->y) = value.real;
  return true;
}
bool SpeedOfGet(CInstance* instance, int32_t, RValue& value) {
  value.SetReal(instance->speed);
  return true;
}
bool SpeedOfSet(CInstance* instance, int32_t, const RValue& value) {
  instance->SetSpeed(value.real);
  return true;
}
bool DirectionGet(CInstance* instance, int32_t, RValue& value) {
  value.SetReal(instance->direction);
  return true;
}
bool DirectionSet(CInstance* instance, int32_t, const RValue& value) {
  instance->SetDirection(value.real);
  return true;
}
bool HSpeedGet(CInstance* instance, int32_t, RValue& value) {
  value.SetReal(instance->hspeed);
  return true;
}
bool TextGet(CInstance* instance, int32_t, RValue& value) {
  value.SetString(instance->creation_code);
  return true;
}
bool TextSet(CInstance* instance, int32_t, const RValue& value) {
  instance->creation_code = value.str;
  return true;
}

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureBuiltin("count", CountCall, 1);
    EnsureBuiltin("sum", SumArgs, -1);
    EnsureBuiltin("destroy", Destroy, 1);
    EnsureBuiltin("deactivate", Deactivate, 1);
    EnsureBuiltin("create", Create, 1);
    EnsureBuiltin("self_id", SelfId, 0);
    EnsureBuiltin("other_id", OtherId, 0);
    EnsureBuiltin("seen1", Seen<1>, 1);
    EnsureBuiltin("seen2", Seen<2>, 2);
    EnsureBuiltin("seen3", Seen<3>, 3);
    EnsureBuiltin("seen4", Seen<4>, 4);
    EnsureBuiltin("seen5", Seen<5>, 5);
    EnsureBuiltin("second", Second, 2);
    EnsureBuiltin("truth0", Truth<0>, 0);
    EnsureBuiltin("truth1", Truth<1>, 1);
    EnsureBuiltin("truth2", Truth<2>, 2);
    EnsureBuiltin("truth3", Truth<3>, 3);
    EnsureBuiltin("truth4", Truth<4>, 4);
    EnsureBuiltin("truth5", Truth<5>, 5);
    const BuiltinInPlaceEntry inPlace[] = {{Seen<1>, SeenInPlace<1>}, {Seen<2>, SeenInPlace<2>}, {Seen<3>, SeenInPlace<3>},
                                           {Seen<4>, SeenInPlace<4>}, {Seen<5>, SeenInPlace<5>}, {Second, SecondInPlace},
                                           {Truth<0>, TruthInPlace<0>, TruthReal<0>}, {Truth<1>, TruthInPlace<1>, TruthReal<1>},
                                           {Truth<2>, TruthInPlace<2>, TruthReal<2>}, {Truth<3>, TruthInPlace<3>, TruthReal<3>},
                                           {Truth<4>, TruthInPlace<4>, TruthReal<4>}, {Truth<5>, TruthInPlace<5>, TruthReal<5>}};
    RegisterInPlaceHandlers(inPlace);
    if (FindBuiltinVariable("tst_speed") < 0) RegisterBuiltinVariable("tst_speed", SpeedGet, SpeedSet, true);
    if (FindBuiltinVariable("tst_ro") < 0) RegisterBuiltinVariable("tst_ro", SpeedGet, nullptr, false);
    if (FindBuiltinVariable("tst_arr") < 0) RegisterBuiltinVariable("tst_arr", ArrayGet, ArraySet, true);
    if (FindBuiltinVariable("tst_spd") < 0) RegisterBuiltinVariable("tst_spd", SpeedOfGet, SpeedOfSet, true);
    if (FindBuiltinVariable("tst_dir") < 0) RegisterBuiltinVariable("tst_dir", DirectionGet, DirectionSet, true);
    if (FindBuiltinVariable("tst_hsp") < 0) RegisterBuiltinVariable("tst_hsp", HSpeedGet, nullptr, false);
    if (FindBuiltinVariable("tst_text") < 0) RegisterBuiltinVariable("tst_text", TextGet, TextSet, true);
    AddConstant("obj_a", RValue::Real(0));
    AddConstant("obj_b", RValue::Real(1));
    AddConstant("obj_child", RValue::Real(2));
    world_ = std::make_unique<CTestWorld>();
    World = world_.get();
    world_->SetParent(2, 0);
    self_ = world_->Add(0);
    other_ = world_->Add(1);
    InitGlobalVariables();
    GameSettings.UnsetVariablesAsZero = false;
    Calls = 0;
  }
  void TearDown() override {
    World = nullptr;
    GameSettings.UnsetVariablesAsZero = false;
  }
  // Runs a program; the result value, or the string "FAIL: " + the error's message.
  RValue Run(const std::string& text) {
    auto code = CompileText(text);
    if (!code) return RValue::String("COMPILE: " + ErrorChannel.ErrorText);
    RValue result;
    if (!ExecuteCode(self_, other_, *code, result)) return RValue::String("FAIL: " + Message());
    return result;
  }
  double Real(const std::string& text) {
    RValue v = Run(text);
    EXPECT_EQ(v.kind, VALUE_REAL) << text << " gave " << v.str;
    return v.real;
  }
  // The message part of ErrorChannel.ErrorText.
  static std::string Message() {
    const size_t at = ErrorChannel.ErrorText.rfind(": ");
    return at == std::string::npos ? ErrorChannel.ErrorText : ErrorChannel.ErrorText.substr(at + 2);
  }
  double Var(CInstance* instance, const std::string& name, int32_t index = 0) {
    RValue v;
    EXPECT_TRUE(instance->variables.GetValue(FindVariableId(name), index, v)) << name;
    return v.real;
  }

  std::unique_ptr<CTestWorld> world_;
  CInstance* self_ = nullptr;
  CInstance* other_ = nullptr;
};

TEST_F(ExecTest, PrecedenceAndOperators) {
  struct Case {
    const char* expression;
    double value;
  } cases[] = {
      {"1 + 2 * 3", 7},          {"1 << 2 + 1", 8},          {"6 | 1 == 7", 1},
      {"1 | 2 == 3", 1},         {"2 == 2 | 1", 0},          {"(1 or 0) and 0", 0},
      {"1 and 0 or 1", 1},       {"1 < 2 < 3", 1},           {"3 > 2 > 1", 0},
      {"10 - 4 - 3", 3},         {"2 * 3 mod 4", 2},         {"-2 * -3", 6},
      {"- -2", 2},               {"!0 == 1", 1},             {"not 1 + 1", 1},
      {"~5", -6},                {"7 div 2 * 2", 6},         {"1 = 1", 1},
      {"2 = 3", 0},              {"1 ^^ 1", 0},              {"5 & 3 ^ 1", 0},
      {"true + false", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real(std::string("x = ") + c.expression), c.value) << c.expression;
  }
  // div and mod truncate the quotient toward zero and clamp it to 32 bits, on locals
  // (the path on numbers) as in constants: on both sides of the range's ends, NaN as 0.
  const struct {
    const char* program;
    double value;
  } quotients[] = {
      {"var a, b; a = -7; b = 2; return a div b", -3},
      {"var a, b; a = -7; b = 2; return a mod b", -1},
      {"var a, b; a = 7; b = -3; return a mod b", 1},
      {"var a, b; a = 7.5; b = 2; return a mod b", 1.5},
      {"var a, b; a = 2147483647.5; b = 1; return a div b", 2147483647},
      {"var a, b; a = 2147483648; b = 1; return a div b", 2147483647},
      {"var a, b; a = -2147483648.5; b = 1; return a div b", -2147483648.0},
      {"var a, b; a = -2147483649; b = 1; return a div b", -2147483648.0},
      {"var a, b; a = 5000000000; b = 1; return a mod b", 5000000000.0 - 2147483647.0},
      {"var a, b; a = 0.5; b = -1; return a div b", 0},
  };
  for (const auto& q : quotients) EXPECT_EQ(Real(q.program), q.value) << q.program;
  // = inside an expression compares: a = b = c assigns the comparison.
  EXPECT_EQ(Real("b = 2; c = 2; a = b = c; return a"), 1);
  EXPECT_EQ(Real("b = 2; c = 3; a = b == c; return a"), 0);
}

TEST_F(ExecTest, AndOrEvaluateBothSides) {
  EXPECT_EQ(Real("x = 0 and count(1)"), 0);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Real("x = 1 or count(1)"), 1);
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(Real("x = count(0) xor count(1)"), 1);
  EXPECT_EQ(Calls, 4);
}

TEST_F(ExecTest, ResultIsTheLastReturnAssignmentOrCall) {
  EXPECT_EQ(Real("x = 3"), 3);
  EXPECT_EQ(Real("x = 1 sum(4, 5)"), 9);
  EXPECT_EQ(Real("return 5; x = 1"), 5);
  EXPECT_EQ(Real("x = 2; exit; x = 3"), 2);
  EXPECT_EQ(Real("x = 4; break; x = 5"), 4);
  EXPECT_EQ(Real("x = 4; continue; x = 5"), 4);
  EXPECT_EQ(Real("for (i = 0; i < 3; i += 1) {}"), 0);  // init and step write a temporary
  EXPECT_EQ(Run("").kind, VALUE_REAL);
}

TEST_F(ExecTest, Loops) {
  EXPECT_EQ(Real("n = 0; repeat (2.5) n += 1; return n"), 2);
  EXPECT_EQ(Real("n = 0; repeat (3.5) n += 1; return n"), 4);
  EXPECT_EQ(Real("n = 0; repeat (-1) n += 1; return n"), 0);
  EXPECT_EQ(Run("repeat ('a') n = 1").str, "FAIL: Repeat count must be a number");
  EXPECT_EQ(Real("n = 0; repeat (10) { n += 1; if n == 3 break } return n"), 3);
  EXPECT_EQ(Real("n = 0; m = 0; repeat (4) { n += 1; if n > 2 continue; m += 1 } return m"), 2);
  EXPECT_EQ(Real("i = 0; s = 0; while i < 5 do { i += 1; if i == 2 continue; s += i } return s"), 13);
  EXPECT_EQ(Real("i = 0; do i += 1 until i >= 4; return i"), 4);
  EXPECT_EQ(Real("s = 0; for (i = 0; i < 10; i += 1) { if i == 5 break; s += i } return s"), 10);
  EXPECT_EQ(Run("while 'a' x = 1").str, "FAIL: Boolean expression expected");
  EXPECT_EQ(Run("do x = 1 until 'a'").str, "FAIL: Boolean expression expected");
  EXPECT_EQ(Run("for (i = 0; 'a'; i += 1) x = 1").str, "FAIL: Expression expected");
  EXPECT_EQ(Run("if 'yes' then x = 1").str, "FAIL: Expression expected");
  EXPECT_EQ(Real("if 0.5 x = 1 else x = 2; return x"), 1);
  EXPECT_EQ(Real("if 0.4999 x = 1 else x = 2; return x"), 2);
}

TEST_F(ExecTest, Switch) {
  EXPECT_EQ(Real("x = 0; switch (3) { case 1: x = 1 default: x += 10 case 3: x += 100 } return x"), 110);
  EXPECT_EQ(Real("x = 0; switch (3) { case '3': x = 1 } return x"), 0);
  EXPECT_EQ(Real("x = 0; switch ('a') { case 'a': x = 1 case 'b': x += 2; break; case 'c': x = 9 } return x"), 3);
  EXPECT_EQ(Real("x = 0; switch (2) { case 1: x = 1 } return x"), 0);
  EXPECT_EQ(Real("s = 0; for (i = 0; i < 4; i += 1) switch (i) { case 1: continue; default: s += i } return s"), 5);
  EXPECT_EQ(Run("case 1: x = 1").str, "FAIL: Case statement only allowed inside switch statement.");
  EXPECT_EQ(Run("default: x = 1").str, "FAIL: Default statement only allowed inside switch statement.");
  EXPECT_EQ(Run("x = 1;; { ; x = 2 }").str, "FAIL: Statement expected.");
}

TEST_F(ExecTest, ArraysOfOneAndTwoDimensions) {
  EXPECT_EQ(Real("a[5] = 7; return a[5] + a[0] + a"), 7);
  EXPECT_EQ(Real("a[0] = 3; return a"), 3);
  EXPECT_EQ(Real("a[1,2] = 4; return a[1,2]"), 4);
  EXPECT_EQ(Var(self_, "a", 32000 + 2), 4);
  EXPECT_EQ(Real("b[31999] = 1; return b[31999]"), 1);
  EXPECT_EQ(Run("a[32000] = 1").str, "FAIL: Array index >= 32000");
  EXPECT_EQ(Run("a[-1] = 1").str, "FAIL: Negative array index");
  EXPECT_EQ(Run("a['x'] = 1").str, "FAIL: Wrong type of array index");
  EXPECT_EQ(Run("x = zq").str, "FAIL: Unknown variable zq");
  EXPECT_EQ(Run("x = zq[3]").str, "FAIL: Unknown variable zq or array index out of bounds");
  EXPECT_EQ(Run("a7[2] = 1; x = a7[3]").str, "FAIL: Unknown variable a7 or array index out of bounds");
  GameSettings.UnsetVariablesAsZero = true;
  EXPECT_EQ(Real("return zq + zq[3]"), 0);
  EXPECT_EQ(Real("zr += 2; return zr"), 2);
}

// Local variables, arrays and loops on numbers, where anything that is not a plain real
// (a text, a real carrying a stale text, a missing element, a failing operator) gives
// the same value or error as anywhere else.
TEST_F(ExecTest, NumbersOfLocalsArraysAndLoops) {
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"var i, s; s = 0; for (i = 0; i < 10; i += 1) s += i * 2; return s", "90"},
      {"var i, j, a, t; for (i = 0; i < 3; i += 1) for (j = 0; j < 4; j += 1) a[i, j] = i * 10 + j;"
       " t = 0; for (i = 0; i < 3; i += 1) for (j = 0; j < 4; j += 1) t += a[i, j]; return t", "138"},
      {"var a; a[2] = 5; a[2] *= 3; a[2] -= 1; a[2] /= 2; return a[2] + a[0]", "7"},
      {"var x; x = 1; x -= 0.5; x = x < 0.5 + 0.00000000000001; return x", "0"},
      {"var x; x = 0.1 + 0.2; return x == 0.3", "1"},
      {"var x; x = 7; x /= 0", "FAIL: Division by 0."},
      {"var x; x = 1; return x / 0", "FAIL: Division by 0."},
      {"var x; x = 'a'; x -= 1", "FAIL: Wrong type of arguments to -."},
      {"var x; x = 'a'; return x * 2 + 1", "FAIL: Wrong type of arguments to *."},
      {"var x; x = 1; while (x < 'b') x += 1", "FAIL: Cannot compare arguments."},
      {"var x; x = 'a'; while (x) x = 0", "FAIL: Boolean expression expected"},
      {"var x; x = 'a'; if (x) x = 0", "FAIL: Expression expected"},
      {"var i, a; a[0] = 1; i = 'k'; return a[i]", "FAIL: Wrong type of array index"},
      {"var i, a; a[0] = 1; i = -1; a[i] = 3", "FAIL: Negative array index"},
      {"var i, a; a[0] = 1; i = 31999.6; a[1, i] = 3", "FAIL: Array index >= 32000"},
      {"var i, a; a[0] = 1; i = 4; return a[i]", "FAIL: Unknown variable a or array index out of bounds"},
      {"var i, a; i = 4; a[i] += 1", "FAIL: Unknown variable a or array index out of bounds"},
      {"var v; v *= 2", "FAIL: Unknown variable v"},
      {"var s, i; s = ''; for (i = 0; i < 3; i += 1) s += 'ab'; return s", "ababab"},
      {"var k; k = 2; repeat (k + 1) k += 10; return k", "32"},
      {"var k; k = 0; do k += 3 until (k > 7); return k", "9"},
  };
  for (const auto& c : cases) {
    const RValue v = Run(c.text);
    const std::string shown = v.kind == VALUE_STRING ? v.str : std::to_string(static_cast<int64_t>(v.real));
    EXPECT_EQ(shown, c.expected) << c.text;
  }
  GameSettings.UnsetVariablesAsZero = true;
  EXPECT_EQ(Real("var a, i; i = 3; a[i] += 2; return a[i] + a[7]"), 2);
}

// What a run left: its success, result (kind, number and text), error text and the
// variables of self and other, with the fields the stand-ins of built-in variables reach.
std::string Outcome(bool ok, const RValue& result, CInstance* self, CInstance* other) {
  std::string shown = ok ? "ok " : "failed " + ErrorChannel.ErrorText + " ";
  shown += std::to_string(result.kind) + "/" + std::to_string(result.real) + "/" + result.str;
  for (CInstance* instance : {self, other}) {
    shown += " |";
    for (double field : {instance->x, instance->y, instance->speed, instance->direction, instance->hspeed,
                         instance->vspeed}) {
      shown += " " + std::to_string(field);
    }
    shown += " '" + instance->creation_code + "'";
    for (const RVariable& v : instance->variables.variables) {
      shown += " " + std::to_string(v.id) + "=" + std::to_string(v.value.kind) + "/" +
               std::to_string(v.value.real) + "/" + v.value.str + "[";
      for (const RArrayRow& row : v.rows) {
        shown += " (";
        row.ForEach([&](const RValue& e) {
          shown += " " + std::to_string(e.kind) + "/" + std::to_string(e.real) + "/" + e.str;
        });
        shown += ")";
      }
      shown += "]";
    }
  }
  return shown;
}

// The run form's routines specialised for speed against the general routines of the
// node kinds, which hold the language's rules: each program, run both ways on fresh
// instances, gives the same success, result, error text and variables. The programs go
// where the run form has paths of its own: locals by slot (read before set, set through
// a computed target, reached inside with), for loops that step their counter
// themselves, array elements by row and column, indexes that round.
TEST_F(ExecTest, SpecialisedRoutinesAgreeWithTheGeneralOnes) {
  const char* programs[] = {
      "var i, s; s = 0; for (i = 0; i < 10; i += 1) s += i * 2; return s",
      // Counting loops (a local counter and bound the body does not assign): the bound
      // read once, the counter after the loop, break and continue, exit, steps of a
      // fraction compared within the tolerance, a text put off in the body, a bound or
      // counter that is no plain real, bodies that assign either (inside with too).
      "var i, n, s; n = 5; s = 0; for (i = 0; i < n; i += 1) s += i; return s * 100 + i",
      "var i, n, s; n = 1; s = 0; for (i = 0; i <= n; i += 0.1) s += 1; return s * 100 + i",
      "var i, n, s; n = 0; s = 0; for (i = 3; i >= n; i -= 1) { if (i == 2) continue; s += i } return s * 10 + i",
      "var i, s; s = 0; for (i = 0; i < 100; i += 7) { if (i > 40) break; s += i } return s * 1000 + i",
      "var i, n, s; n = 6; for (i = 0; i != n; i += 2) { if (i == 4) exit; s = i } return s",
      "var i, n, t, r; n = 3; t = 'ab'; r = ''; for (i = 0; i < n; i += 1) r = t; return r",
      "var i, n, t, r; n = 3; t = 'ab'; for (i = 0; i < n; i += 1) { r = t; t = 'c' } return r + t",
      "var i, n; n = 'x'; for (i = 0; i < n; i += 1) {} return i",
      "var i, n; n = 3; i = 'a'; for (i = i; i < n; i += 1) {} return i",
      "var i, n, s; n = 5; s = 0; for (i = 0; i < n; i += 1) { s += i; n -= 1 } return s * 10 + n",
      "var i, n, s; n = 5; s = 0; for (i = 0; i < n; i += 1) { s += i; with (other) i += 1 } return s * 10 + i",
      "var i, s; s = 0; for (i = 0; i < 4; i += 1) { var k; k = i; s += k } return s",
      "var i, j, s; s = 0; for (i = 0; i < 3; i += 1) for (j = 0; j < i; j += 1) s += j; return s * 100 + i * 10 + j",
      // Steps by a local: read once, as -= too, no plain real, assigned by the body.
      "var i, k, n, a, c; n = 30; c = 0; for (i = 2; i < n; i += 1) { a[i] = 1 }"
      " for (k = 2; k < n; k += 1) if (a[k]) { c += 1; for (i = k * 2; i < n; i += k) a[i] = 0 } return c * 100 + i",
      "var i, k, s; k = 3; s = 0; for (i = 20; i > 0; i -= k) s += i; return s * 100 + i",
      "var i, k, s; k = '3'; s = 0; for (i = 0; i < 9; i += k) s += i; return s",
      "var i, k, s; k = 1; s = 0; for (i = 0; i < 20; i += k) { s += i; k += 1 } return s * 100 + k",
      "var i, s; s = 0; for (i = 10; i > 0; i -= 3) s += i; return s * 100 + i",
      // Locals added through a computed target while a counting loop runs move the
      // records: the counter is found at its slot again.
      "var i, n, s, t; n = 30; s = 0; t = -7; for (i = 0; i < n; i += 1) { t.z = i; t.y = i; t.w = i; t.v = i; t.u = i; s += i }"
      " return s * 1000 + i * 10 + t.z",
      // Loops whose one statement of a body the loop runs itself: an accumulated local
      // (by a local, a constant, an expression) and an element filled (by a constant, a
      // local, an expression), with everything that makes them leave that path: a local
      // not yet set, a text, an expression that fails, an index that rounds or is
      // negative, a copy put off before the loop, a bound passed by a fraction.
      "var i, s; s = 0; for (i = 0; i < 6; i += 1) s += i; return s * 100 + i",
      "var i, s; s = 1; for (i = 5; i >= 0; i -= 1) s += 2; return s * 100 + i",
      "var i, s; s = 0; for (i = 0; i <= 2.5; i += 0.5) s += i * 2; return s * 100 + i",
      "var i, s; for (i = 0; i < 3; i += 1) s += i; return s",
      "var i, s; s = 'a'; for (i = 0; i < 3; i += 1) s += i; return s",
      "var i, s; s = 0; for (i = 0; i < 3; i += 1) s += 6 / i; return s",
      "var i, s; s = 0; for (i = 2; i >= 0; i -= 1) s += 6 mod i; return s",
      "var i, s, k; k = 'x'; s = 0; for (i = 0; i < 3; i += 1) s += k; return s",
      "var i, s, t; t = 'q'; s = t == 'q'; for (i = 0; i < 3; i += 1) s += i; return s",
      "var a, i; for (i = 0; i < 5; i += 1) a[i] = 1; return a[0] + a[4] * 10 + i * 100",
      "var a, i, k; k = 3; for (i = 4; i > 0; i -= 1) a[i] = k; return a[1] + a[4] + a[0]",
      "var a, i, k; k = 'x'; for (i = 0; i < 3; i += 1) a[i] = k; return a[2]",
      "var a, i; for (i = 0; i < 3; i += 0.5) a[i] = i * 2; return a[1] + a[2] * 10",
      "var a, i; for (i = 2; i > -2; i -= 1) a[i] = 1",
      "var a, i; for (i = 31998; i < 32001; i += 1) a[i] = 1",
      "var a, i, j; for (i = 0; i < 3; i += 1) for (j = 0; j < 3; j += 1) a[i, j] = i * 3 + j; return a[2, 1] + a[1, 2] * 10",
      "var a, i; a = 'v'; for (i = 0; i < 3; i += 1) a[i] = 2; return a",
      "var a, i; for (i = 0; i < 4; i += 1) { a[i] = 1; if (i == 2) break } return i",
      // Bodies that, after one turn, run the turns that follow on what that turn found:
      // a sum by an expression (which may read the sum), an element stored along a row
      // by the counter as its one index or its second, a sum of the elements along a
      // row. What ends those turns midway: an expression that fails, an index that
      // rounds, is negative or passes the row's end, a row to grow or of full values,
      // the element 0, a missing element or a text, a row index no plain real or
      // assigned by the body, the array being its own row index or its own sum.
      "var i, s; s = 0; for (i = 0; i < 8; i += 1) s += 10 / (i - 5); return s",
      "var i, s, k; k = 2; s = 1; for (i = 0; i < 5; i += 1) s += i * k + s; return s",
      "var i, s; s = 0; for (i = 0; i < 4; i += 0.5) s += i * i; return s * 100 + i",
      "var i, s, t; t = 'q'; s = t == 'q'; for (i = 0; i < 3; i += 1) s += i * 2",
      "var i, s, t; t = 'ab'; s = 0; for (i = 0; i < 3; i += 1) s += i + t",
      "var a, i; for (i = 0; i < 50; i += 1) a[i] = i * i; return a + a[49] + a[7] * 10000",
      "var a, i, k; k = 3; for (i = 0; i < 40; i += 1) a[i] = k; return a[39] + a[0] * 10",
      "var a, i; a[9] = 'x'; for (i = 0; i < 12; i += 1) a[i] = i + 1; return a[9] + a[11] * 10",
      "var a, i; for (i = 0; i < 6; i += 1) a[i] = 12 / (i - 4)",
      "var a, i, j; for (i = 0; i < 3; i += 1) for (j = 0; j < 40; j += 1) a[i, j] = i + j;"
      " return a[0, 0] + a[2, 39] * 10 + a[1, 17] * 1000 + a",
      "var a, i, j; i = 2; for (j = 0; j < 40; j += 1) a[i, j] = 7; return a[2, 39] + a[2, 0]",
      "var a, i, j, k; i = 1; k = 'w'; for (j = 0; j < 3; j += 1) a[i, j] = k; return a[1, 2]",
      "var a, i, j; i = 1; a[1, 5] = 'x'; for (j = 0; j < 8; j += 1) a[i, j] = j * 2; return a[1, 7] + a[1, 5]",
      "var a, i, j; i = 2; for (j = 31990; j < 32005; j += 1) a[i, j] = j - i",
      "var a, i, j; i = 1; for (j = 0; j < 3; j += 0.4) a[i, j] = j; return a[1, 1] + a[1, 2] * 10 + j * 100",
      "var a, i, j; i = 1; for (j = 2; j > -3; j -= 1) a[i, j] = 5",
      "var a, i, j; i = 'r'; for (j = 0; j < 3; j += 1) a[i, j] = j",
      "var a, i, j; i = 1.5; for (j = 0; j < 3; j += 1) a[i, j] = j + 1; return a[2, 2]",
      "var a, j; a = 1; for (j = 0; j < 4; j += 1) a[a, j] = j + a; return a * 100 + a[1, 3]",
      "var a, i, j; i = 1; for (j = 0; j < 5; j += 1) a[i, j] = 4 / (j - 3)",
      "var a, i, j; i = 1; a[1, 0] = 1; for (j = 1; j < 6; j += 1) a[i, j] = a[i, j - 1] * 2; return a[1, 5]",
      "var a, i, j; i = 1; for (j = 0; j < 9; j += 2) a[i, j] = j + 1; return a[1, 8] + a[1, 3] * 100",
      "var a, i, j, s; for (i = 0; i < 3; i += 1) for (j = 0; j < 30; j += 1) a[i, j] = i * j + 1; s = 0;"
      " for (i = 0; i < 3; i += 1) for (j = 0; j < 30; j += 1) s += a[i, j]; return s",
      "var a, i, j, s; i = 1; a[1, 4] = 2; s = 0; for (j = 0; j < 8; j += 1) s += a[i, j]; return s",
      "var a, i, j, s; i = 1; for (j = 0; j < 6; j += 1) a[i, j] = j; a[1, 3] = 'x'; s = 0;"
      " for (j = 0; j < 6; j += 1) s += a[i, j]; return s",
      "var a, i, s; for (i = 0; i < 20; i += 1) a[i] = i; s = 0; for (i = 0; i < 20; i += 1) s += a[i]; return s",
      "var a, i; for (i = 0; i < 5; i += 1) a[i] = i + 1; for (i = 0; i < 5; i += 1) a += a[i]; return a",
      "var a, i, j; i = 1; for (j = 0; j < 5; j += 1) a[1, j] = 1; for (j = 0; j < 4; j += 1) i += a[i, j]; return i",
      "var a, j, s; for (j = 0; j < 5; j += 1) a[j] = j; s = 0; for (j = 0; j < 5; j += 0.5) s += a[j]; return s",
      "var a, j, s; s = 0; for (j = 0; j < 3; j += 1) s += a[j]",
      "var a, j, s; for (j = 0; j < 5; j += 1) a[j] = j; a[2] = 'x'; a[2] = 2; s = 0;"
      " for (j = 0; j < 5; j += 1) s += a[j]; return s",
      "var a, i, j, s; i = 'r'; a[1] = 1; s = 0; for (j = 0; j < 3; j += 1) s += a[i, j]",
      "var a, i, j, s; i = 0; for (j = 0; j < 4; j += 1) a[i, j] = j + 1; s = 0;"
      " for (j = 0; j < 4; j += 1) s += a[i, j]",
      "var a, i; a = 9; for (i = 3; i >= 0; i -= 1) a[i] = i + 1; return a * 10 + a[3]",
      "var a, i, j; a = 9; i = 0; for (j = 3; j >= 0; j -= 1) a[i, j] = j + 5; return a * 10 + a[0, 3]",
      "var a, j, s; a = 100; for (j = 1; j < 4; j += 1) a[j] = j; s = 0;"
      " for (j = 3; j >= 0; j -= 1) s += a[j]; return s",
      "var a, i, j; for (i = 0; i < 9; i += 1) for (j = 0; j < 4; j += 1) a[i, j] = i; i = 1;"
      " for (j = 0; j < 4; j += 1) i += a[i, j]; return i",
      // Right sides of +, - or * on the counter, constants and other locals, worked out
      // from the counter: a local that is the sum itself, a text, not yet set, the
      // array's own plain value.
      "var i, s, k; k = 7; s = 0; for (i = 0; i < 6; i += 1) s += k - i; return s",
      "var i, s; s = 0; for (i = 0; i < 6; i += 1) s += 10 - i * 1; return s",
      "var i, s; s = 0; for (i = 0; i < 6; i += 0.5) s += i * i; return s",
      "var i, s; s = 1; for (i = 0; i < 6; i += 1) s += s * 2; return s",
      "var i, s, k; k = 'x'; s = 0; for (i = 0; i < 6; i += 1) s += i * k",
      "var i, s, k; s = 0; for (i = 0; i < 6; i += 1) s += i * k",
      "var a, j; a = 3; for (j = 0; j < 6; j += 1) a[1, j] = a * j; return a[1, 5] + a",
      "var a, i, j, k; k = 2; i = 1; for (j = 0; j < 6; j += 1) a[i, j] = k - j; return a[1, 5]",
      "var a, j; for (j = 0; j < 6; j += 1) a[j] = j + j; return a[5] + a[1] * 100",
      // Counters and steps that are whole numbers or not, up to the end of a row exactly.
      "var a, i; for (i = 0.5; i < 6; i += 1) a[i] = 3; return a[2] + a[4] * 10 + a[6] * 100 + a",
      "var a, i; for (i = 0; i <= 32000; i += 8000) a[i] = 2",
      "var a, i; for (i = 1; i < 40000; i += 16000) a[i] = 2",
      "var a, j, s; for (j = 0; j < 8; j += 1) a[j] = j; a = 50; s = 0; for (j = 6; j >= -2; j -= 2) s += a[j]",
      "var a, j, s; for (j = 0; j < 8; j += 1) a[j] = j; s = 0; for (j = 1; j < 8; j += 2.5) s += a[j]; return s",
      "var a, j, s; for (j = 0; j < 5; j += 1) a[j] = j; s = 0; for (j = 1; j <= 32000; j += 7999) s += a[j]",
      // An if without else on an element that the counter indexes: the turns whose
      // element is a plain real that is not true run nothing; every other element (true,
      // a text, missing, the plain value) runs the if, which reads the counter.
      "var a, i, c; for (i = 0; i < 10; i += 1) a[i] = i mod 3 == 0; c = 0;"
      " for (i = 1; i < 10; i += 1) if (a[i]) c += i; return c * 100 + i",
      "var a, i, c; a[1] = 0.49; a[2] = 0.5; a[3] = -1; a[4] = 0.4999999; c = 0;"
      " for (i = 1; i < 5; i += 1) if (a[i]) c += i; return c",
      "var a, i, c; a[5] = 0; a[3] = 'x'; c = 0; for (i = 1; i < 6; i += 1) if (a[i]) c += i",
      "var a, i, c; a[4] = 0; c = 0; for (i = 1; i < 9; i += 1) if (a[i]) c += i",
      "var a, i, c; a = 1; a[5] = 0; c = 0; for (i = 5; i >= 0; i -= 1) if (a[i]) c += i + 10; return c",
      "var a, i, c; c = 0; for (i = 1; i < 4; i += 1) if (a[i]) c += i",
      "var a, i, c; a[4] = 1; a[2] = 1; c = 0; for (i = 0; i < 5; i += 0.5) if (a[i]) c += i; return c",
      "var a, i, c; for (i = 0; i < 9; i += 1) a[i] = i == 6; c = 0;"
      " for (i = 1; i < 9; i += 1) if (a[i]) { c += i; a[8] = 1; a[12] = 1 } return c",
      // The code's result is the last assignment's, also where the loop never turns.
      "var i, s; s = 0; for (i = 0; i < 6; i += 1) s += i", "var i, s; s = 5; x = 7; for (i = 0; i < 0; i += 1) s += i",
      "var i, s, t; t = 'q'; s = t == 'q'; for (i = 0; i < 3; i += 1) s += i",
      "var i, s; s = 0; for (i = 0; i <= 1; i += 0.1) s += i; return s * 100 + i",
      "var a, i; for (i = 0; i < 5; i += 1) a[i] = 1", "var a, i; x = 3; for (i = 5; i < 0; i += 1) a[i] = 1",
      "var a, i; x = 3; for (i = 31998; i < 32001; i += 1) a[i] = 7",
      "var a, i; for (i = 0; i < 3; i += 0.5) a[i] = 1; return a[1] + a[2] * 10 + i * 100",
      "var i, t; t = 0; s = 300 * 'a'; s += 'b'; for (i = 0; i < 3; i += 1) t += i; return t",
      "var i, t; t = 0; s = 300 * 'a'; s += 'b'; for (i = 0; i < 3; i += 1) t += i",
      "var a, i; s = 300 * 'a'; s += 'b'; for (i = 0; i < 3; i += 1) a[i] = 4",
      // Values without a path on numbers assigned to a variable itself: the value is
      // taken first, a failure leaves the variable and the result as they were.
      "var r; r = sum(1, 2); return r", "var r; r = 'ab' + 'c'; return r", "r = 'q'; r = r + r; return r",
      "var r; r = 5; r = tst_arr[7]", "var r, k; k = 'x'; r = 5; r = k + 1", "var r; r = tst_speed; return r",
      "other.w = 'q' + 'r'; return other.w", "globalvar gq; gq = 'a' + 'b'; return global.gq",
      "var i, r; for (i = 0; i < 3; i += 1) r = string(i); return r",
      // div and mod of arguments and locals: negative operands, fractions, 0.
      "argument0 = -7; argument1 = 2; return (argument0 div argument1) * 10 + argument0 mod argument1",
      "argument0 = 7.5; argument1 = -2; return (argument0 div argument1) * 10 + argument0 mod argument1",
      "argument0 = 7; argument1 = 0; return argument0 mod argument1",
      "argument0 = 7; argument1 = 0; return argument0 div argument1",
      "var a, b; a = -9; b = 4; return (a div b) * 100 + (a mod b) * 10 + (-a mod -b)",
      "var i, s; s = 0; for (i = 0; i <= 2; i += 0.5) s += i; return s",
      "var i, n, s; n = 4; s = ''; for (i = 0; i != n; i += 1) s += 'a'; return s",
      "var i, s; s = 0; for (i = 0; i < 10; i += 1) { if (i == 3) continue; if (i == 6) break; s += i } return s",
      "var i; for (i = 0; i < 5; i += 1) { if (i == 2) i = 'x' } return i",
      "var i; for (i = 0; i < 5; i += 1) { if (i == 2) i = 'x' + i } return i",
      "var i, t; t = 'q'; i = t == 'q'; for (i = i; i < 3; i += 1) {} return i",
      "var i; i = 'a'; for (i = i; i < 3; i += 1) {} return i",
      "var i; for (i = 0; i < 3; i += 1) {} return i",
      "var i, j; for (i = 0; i < 3; j += 1) { i += 1 } return j",
      "for (i = 0; i < 4; i += 1) {} return i",
      "var j; return j",
      "var j; j += 1",
      "var j; if (j) return 1",
      "var j; for (j = j; j < 2; j += 1) {}",
      "var q; t = -7; t.q = 5; return q",
      "var q; t = -7; t.r = 5; return t.r",
      "var q; q = 3; t = -7; return t.q",
      "var k; k = 1; with (other) k += 1; return k",
      "var k; with (other) k = 2; return k",
      "var a; a[3] = 1; return a[2] + a[3]",
      // Locals whose first write is of an element or through a computed target, then
      // read whole on numbers, in place by a built-in and in a comparison.
      "var a, i; i = 2; a[i] = 5; return seen2(a, a + 1) + seen1(a * 10 + a[i])",
      "var a, i; for (i = 1; i < 4; i += 1) a[i] = 7; if (a < 1) return a + a[3] + second(a, 1)",
      "var a; a[0, 3] = 2; return (a + 1) * seen1(a)", "var a, k; k = 'x'; a[k] = 1; return a + 1",
      "var q; t = -7; t.q = 5; return q * 2 + (q < 6) + seen1(q)",
      "var a; a[3] = 1; return a[4]",
      "var a; a = 7; return a[0, 0] + a[0]",
      "var a; a[0, 0] = 3; return a",
      "var a; a[2, 5] = 3; return a[2, 5] + a[2, 4]",
      "var a; a[2, 5] = 3; return a[1, 0]",
      "var a; a[1, 0] = 4; return a[0, 32000 - 1]",
      "var a, i; i = 0.5; a[i] = 2; return a",
      "var a, i; i = 1.5; a[i] = 2; return a[2]",
      "var a, i; i = 2.5; a[i] = 2; return a[2]",
      "var a, i; i = -0.4; a[i] = 2; return a",
      "var a, i; i = -0.6; a[i] = 2",
      "var a, i; i = 31999.4; a[i] = 2; return a[31999]",
      "var a, i; i = 31999.5; a[i] = 2",
      "var a, i; i = 32000; return a[1, i]",
      "var a, i; i = 'x'; a[i] = 1",
      "var a, i; a[1] = 'x'; a[1] += 1",
      "var a, i; a[1] = 5; a[1] /= 0",
      "var a, i; a[1] = 5; a[1] *= 'b'",
      "var a, i, s; s = 0; for (i = 0; i < 3; i += 1) a[i, i] = i; for (i = 0; i < 3; i += 1) s += a[i, i]; return s",
      "var a; a[1] = 2; a[1] -= 0.5; a[1] *= 3; a[1] /= 2; return a[1]",
      "a[2] = 5; b[1, 1] = a[2] * 2; return b[1, 1] + a[0]",
      "self.c[3] = 2; other.c[1] = 3; return self.c[3] * 10 + other.c[1]",
      "global.g[2] = 4; return global.g[2] + g[2]",
      "x = 1; x += 2; y = x * 3; z = y < 10; return x + y + z",
      "x = 'a'; y = x == 'a'; y += 1; return y",
      "x = 2; s = 0; for (x = 0; x < 3; x += 1) s += x; return s",
      "s = 0; for (self.x = 0; self.x < 3; self.x += 1) s += self.x; return s * 10 + x",
      "s = 0; for (x = 5; x > 0; x -= 2) { s += x; if (x < 3) x = 'e' } return s",
      "globalvar gi; s = 0; for (gi = 0; gi < 4; gi += 1) s += gi; return s * 10 + global.gi",
      "x = 7; return (x div 2) * 1000 + (x mod 3) * 100 + (-x div 2) * 10 + (-x mod 3)",
      "var x; x = 7.5; return x div 0.5 + x mod 2",
      "var x; x = 7; return x div 0", "var x; x = 7; return x mod 0", "var x; x = 'a'; return x div 2",
      "var x; x = 3; return (x << 2) + (x >> 1) + (x << 64) + (x << -1) + (1 << 62) + (x << 2.5)",
      "var x; x = -1; return x >> 60", "var x; x = 1000000 * 1000000 * 1000000 * 1000000; return x div 1",
      "var x, r; x = 2; switch (x) { case 1: r = 'a'; case 2: r = 'b'; case 3: r += 'c'; break; default: r = 'd' } return r",
      "var r; switch (3) { case 1: r = 1; default: r = 2; case 3: r = 3 } return r",
      "var r; r = 0; switch ('3') { case 3: r = 1; break; case '3': r = 2 } return r",
      "var r; r = 0; switch (5) { case 1: r = 1 } return r",
      "var r; r = 0; switch (0) { case 'a': r = 1; break; case 0: r = 2 } return r",
      "var i, r; r = 0; for (i = 0; i < 4; i += 1) switch (i) { case 1: continue; case 2: break; default: r += i } return r",
      "var r; switch (2) { case 1 + 1: return 7; } return 0",
      "var r; switch (2) { case zz: r = 1 }",
      "var r; switch (zz) { case 1: r = 1 }",
      "switch (1) { case 1: exit; } return 5",
      "var r; r = 1; switch (1.00000000000001) { case 1: r = 2 } return r",
      "obj_b.w = 3; return obj_b.w * 2 + other.w",
      "obj_b.w = 'a'; return obj_b.w",
      "return obj_b.nope", "return obj_child.w", "all.k = 2; return all.k + all.k * 3",
      "t = other_id(); t.q = 5; r = t.q + t.q * 2; t = 0; return r",
      "t = other_id(); t.q = 'x'; r = t.q + 'y'; t = 0; return r",
      "var t; t = other_id(); x = 0; return t.none",
      "t = -1; x = 4; return t.x", "t = -2; x = 1; other.x = 6; return t.x",
      "var x; x = 3; t = -7; return t.x", "var x; t = -7; return t.x",
      "t = -4; return t.x", "t = -5; gw = 1; global.gw = 8; return t.gw", "t = 'a'; return t.x",
      "t = 999999; return t.x", "t = -1.4; x = 2; return t.x",
      "t = other_id(); u = 'z'; t.q = u == 'z'; r = t.q; t = 0; return r",
      "t = other_id(); t.q = 1; s = 0; for (i = 0; i < 3; i += 1) s += t.q * i; t = 0; return s",
      // An if whose condition compares two leaves (locals, arguments, constants, others):
      // reals within 1e-13 of each other, = as ==, texts, a real carrying a text, a
      // local not yet set, kinds that cannot be compared.
      "var a, b; a = 3; b = 3.00000000000001; if (a == b) return 1; return 2",
      "var a, b; a = 3; b = 3.000000000001; if (a = b) return 1 else return 2",
      "var a; a = 2; if (a < 2) return 1; if (a <= 2) return 2",
      "var a; a = 'b'; if (a > 'a') return 1; return 2",
      "var a; a = 'b'; if (a > 1) return 1",
      "var a; if (a != 0) return 1",
      "var a, t; t = 'q'; a = t == 'q'; if (a >= 1) return a; return 0",
      "x = 3; if (x > 2.5) return x",
      "var a; a = 1; if (2 > a) y = 1 else y = 2; return y",
      "argument0 = 5; argument1 = 'x'; r = 0; if (argument0 > 4) r = 1; if (argument1 == 'x') r += 2; return r",
      "argument0 = 'x'; if (argument0 < 4) r = 1; return r",
      "argument2 = 1; if (argument2 >= argument3) r = argument2; return r",
      "var a; a = 2; argument0 = 2; if (a == argument0) return argument0 - a",
      // A return of an argument hands on its value as it is, text and all.
      "argument0 = 'p'; return argument0",
      "t = 'q'; argument0 = t == 'q'; return argument0",
      // Rows of numbers that must turn into full values, or read what was never written.
      "a[1] = 2; a[3] = 4; a[2] = 'x'; return a[3]",
      "t = 'q'; v = t == 'q'; a[1] = 5; a[2] = v; a[3] = a[2]; return a[2]",
      "t = 'q'; v = t == 'q'; a[2] = 1; a[2] += v; b[1] = v; b[1] += 1; return a[2] + b[1]",
      "a[3] = 1; return a[2] + a[1]", "a[3] = 1; return a[4]", "a[2, 3] = 1; return a[1, 0]",
      "a[2, 3] = 1; a[2, 3] += 1; a[1, 0] += 1", "var a; a[3] = 1; return a[1] + a[4]",
      "a[2] = 1; a[6] = 2; s = a[4] + a[6]; a[9] += 1", "a[1] = 'x'; a[4] = 2; return a[3]",
      "a[0, 1] = 1; a[0, 5] = 'x'; a[0, 8] = 3; return a[0, 7] + a[0, 8]",
      "a[1] = 3; a[1] *= 'ab'; return a[1]", "a[1] = 3; a[1] += 'ab'", "a[1] = 3; a[1] -= 'x'",
      "a[1] = 2; a[1] |= 5; a[1] ^= 1; a[1] &= 6; return a[1]", "a[1] = 8; a[1] /= 0",
      "a[1] = 1; a[0] = 'p'; a[0] += 'q'; return a", "a[1] = 'x'; a[1] = 2; a[2] = 3; a[1] += 1; return a[1] * a[2]",
      "a[1] = ''; for (i = 0; i < 300; i += 1) a[1] += 'x'; a[2] = 1; return a[2]",
      "a[1] = ''; for (i = 0; i < 300; i += 1) a[1] += 'x'; return a[1]",
      "a[1, 1] = 1; a[2, 2] = 'y'; a[3, 0] = 4; a[2, 4] = 5; return a[1, 1] + a[3, 0] + a[2, 4]",
      "for (i = 0; i < 40; i += 1) a[i] = i * 0.5; a[39] = 'e'; s = 0; for (i = 0; i < 39; i += 1) s += a[i]; return s",
      "var i, a, s; for (i = 0; i < 40; i += 1) a[i] = i; a[20] = 'e'; s = ''; for (i = 0; i < 40; i += 1) s += a[i]",
      // Built-in variables through their getters and setters: each compound operator,
      // the operator's errors (the variable then unchanged), read-only ones, indexes out
      // of a built-in's range, index errors, self, other and with, setters that change
      // other fields, texts, values kept from a failed read when unset variables read 0.
      "tst_speed = 3; tst_speed += 2; tst_speed *= 2; tst_speed -= 1; return tst_speed",
      "tst_speed = 5; tst_speed /= 2; tst_speed |= 8; tst_speed &= 14; tst_speed ^= 3; return tst_speed",
      "tst_speed = 1; tst_speed /= 0", "tst_speed = 2; tst_speed += 'a'", "tst_speed = 2; tst_speed *= 'ab'",
      "tst_speed = 'a'; return tst_speed", "t = 'q'; tst_speed = t == 'q'; return tst_speed",
      "tst_speed = 4; y = tst_speed * 2 + tst_speed; return y - tst_speed",
      "tst_ro = 1", "tst_speed = 3; tst_ro += 1", "tst_speed = 3; return tst_ro + 1", "other.tst_ro = 2",
      "x = tst_speed[2]", "tst_speed[1] = 2", "tst_speed[1] += 2", "tst_speed[0, 1] = 2",
      "tst_arr[1] = 4; tst_arr[0] = 2; tst_arr[0] += tst_arr[1]; return tst_arr[0] * 10 + tst_arr[1]",
      "return tst_arr[2]", "tst_arr[2] = 1", "tst_arr[2] += 1", "tst_arr[3] += 1", "return tst_arr[3]",
      "tst_arr[1, 0] = 1", "return tst_arr[0, 1]", "tst_arr['a'] = 1", "return tst_arr['a']",
      "tst_arr[-1] = 1", "return tst_arr[-0.6]", "tst_arr[32000] = 1", "return tst_arr[0, 32000]",
      "tst_arr[0.5] = 3; tst_arr[1.5] = 4; return tst_arr[0] * 10 + tst_arr[1]",
      "var i; i = 1; tst_arr[i] = 3; i = 'k'; tst_arr[i] = 2", "var i; i = 2.5; return tst_arr[i]",
      "tst_arr[1] = 7; return tst_arr[1] + tst_arr", "tst_arr = 6; tst_arr[0] -= 1; return tst_arr",
      "a[1] = 1; tst_arr[a[1]] = 5; return tst_arr[a[1]]", "tst_arr[zz] = 1", "return tst_arr[zz]",
      "tst_arr[tst_speed] = 8; return tst_arr[tst_speed]",
      "r = 'abc'; tst_arr[3] += 1", "r = 'abc'; tst_arr[3] += 1; return 2", "r = 'abc'; return tst_arr[3]",
      "other.tst_speed = 6; tst_speed = other.tst_speed + 1; other.tst_speed += tst_speed; return other.tst_speed",
      "self.tst_speed = 2; self.tst_speed -= 5; return self.tst_speed + tst_speed",
      "other.tst_arr[1] = 5; other.tst_arr[0] = other.tst_arr[1] * 2; return other.tst_arr[0]",
      "other.tst_arr[2] = 5", "self.tst_arr[1] = 3; return self.tst_arr[1] - other.tst_arr[1]",
      "with (other) tst_speed = 9; return other.tst_speed + tst_speed",
      "with (other) other.tst_speed = 9; with (all) tst_arr[1] += 1; return tst_arr[1]",
      "obj_b.tst_speed = 3; return obj_b.tst_speed + other.tst_speed",
      // Built-ins of the other targets: objects (with and without instances), ids, all,
      // noone, global, computed targets and their errors.
      "obj_b.tst_speed = 3; obj_b.tst_speed += 1; obj_b.tst_arr[1] = 2; return obj_b.tst_speed * obj_b.tst_arr[1]",
      "all.tst_arr[1] = 2; all.tst_arr[1] *= 3; all.tst_text = 'z'; all.tst_text += 'y'; return all.tst_arr[1] + other.tst_arr[1]",
      "var t; t = other_id(); t.tst_speed = 4; t.tst_speed -= 1; return t.tst_speed",
      "var t; t = other_id(); t.tst_arr[1] = 2; r = t.tst_arr[1]; t.tst_arr[5] = 1", "var t; t = other_id(); x = 0; r = t.tst_arr[3]",
      "t = 'a'; t.tst_speed = 1", "t = 'a'; return t.tst_speed", "t = 'a'; t.tst_arr[1] += 1",
      "noone.tst_speed = 1", "return noone.tst_speed", "return (noone).tst_arr[1]",
      "global.tst_speed = 3; global.tst_speed += 1; return global.tst_speed", "return global.tst_speed",
      "obj_child.tst_speed = 2; return 1", "return obj_child.tst_speed", "obj_child.tst_speed += 1",
      "(999999).tst_ro = 1", "obj_b.tst_ro = 1", "all.tst_ro += 1", "return all.tst_ro + obj_b.tst_hsp",
      "t = -1; t.tst_speed = 5; t.tst_arr[1] = 6; return t.tst_speed + self.tst_speed + tst_arr[1]",
      "t = -2; t.tst_arr[0] = 1; t.tst_spd = 2; t.tst_dir += 90; return other.tst_arr[0] + other.tst_hsp",
      "t = -7; t.tst_speed = 1", "t = -7; return t.tst_speed", "t = -1.4; t.tst_speed = 2; return t.tst_speed",
      "var t; t = other_id(); x = 0; t.tst_arr['k'] = 1", "var t; t = other_id(); x = 0; t.tst_arr[-1] = 1",
      "var t; t = other_id(); x = 0; return t.tst_arr[1, 0]",
      "tst_spd = 2; tst_dir = 90; r = tst_hsp; tst_dir += 90; return tst_hsp * 10 + r",
      "tst_spd = 3; tst_dir = 450; tst_dir -= 540; tst_spd *= 2; return tst_dir",
      "tst_hsp = 1", "tst_dir = 30; tst_hsp += 1",
      "tst_text = 'ab'; tst_text += 'c'; tst_text += tst_text; return tst_text",
      "tst_text = 'ab'; tst_text -= 1", "tst_text = 2; return tst_text", "tst_text = 'x'; tst_speed = tst_text",
      "tst_text = 'x'; if (tst_text == 'x') return 1", "tst_text = 'x'; if (tst_text) return 1",
      "s = 300 * 'a'; s += 'b'; tst_text = s; s += 'c'", "s = 300 * 'a'; s += 'b'; tst_text += 'c'",
      // Conditions comparing values that have no path on numbers (built-ins, calls).
      "tst_speed = 2; if (tst_speed < 3) return 1 else return 2", "tst_speed = 3; if (tst_speed = 3) return 1",
      "tst_speed = 3; if (tst_speed <= 3.00000000000001) r = 5; if (tst_speed > 2.99999999999999) r += 1; return r",
      "tst_speed = 3; if (tst_speed != 3) return 1; if (tst_speed >= 4) return 2", "if (tst_text < 1) return 1",
      "if (tst_speed != 'a') return 1", "tst_text = 'b'; if (tst_text > 'a') return 1", "if (sum(1, 2) >= 3) return 4",
      "if (count(2) == 2) x = count(3); return x", "if (tst_arr[5] < 1) return 1", "if (tst_speed < zz) return 1",
      "s = 300 * 'a'; s += 'b'; if (tst_speed < 1) s += 'c'", "s = 300 * 'a'; s += 'b'; if (sum(1) < 1) s += 'c'",
      // Loops: conditions that compare, counts, the codes of their bodies.
      "s = 0; for (tst_speed = 0; tst_speed < 5; tst_speed += 1) s += tst_speed; return s * 10 + tst_speed",
      "tst_speed = 0; while (tst_speed < 10) tst_speed += 3; return tst_speed",
      "tst_speed = 0; do tst_speed += 4 until (tst_speed >= 10); return tst_speed",
      "tst_speed = 1; repeat (tst_speed + 2) tst_speed *= 2; return tst_speed",
      "repeat (tst_text) x = 1", "tst_text = 'a'; while (tst_text) x = 1", "tst_text = 'a'; do x = 1 until (tst_text)",
      "var i; i = 0; while (i < 5) { i += 1; if (i == 2) continue; if (i == 4) break; x = i } return i * 10 + x",
      "var i; i = 0; while (i != 'a') i += 1", "var i; i = 0; while (i <= 3.00000000000001) i += 1; return i",
      "var i, n; i = 0; n = 3; while (n > i) { i += 1 } return i", "var i; i = 0; while (i >= 'a') i += 1",
      "var i; i = 0; do { i += 1; if (i == 2) continue; if (i > 5) break } until (i == 4); return i",
      "var i; i = 0; do i += 1 until (i >= 'z')", "var i; i = 'a'; do i = 3 until (i > 2); return i",
      "i = 0; do { i += 1; if (i == 3) exit } until (i > 9); x = 1",
      "var i; i = 0; while (i < 3) i += 0.5; return i", "var i; while (i < 3) i += 1",
      "var k; k = 0; repeat (2.5) k += 1; repeat (3.5) k += 10; repeat (-1) k += 100; return k",
      "var k; k = 0; repeat (4) { k += 1; if (k == 2) continue; if (k == 3) break } return k",
      "var k; k = 'a'; repeat (2) k += 'b'; return k", "repeat ('a') x = 1", "repeat (zz) x = 1",
      "k = 0; repeat (3) { k += 1; if (k == 2) return k } return 9",
      "t = 'q'; n = t == 'q'; k = 0; repeat (n + 1) k += 1; return k",
      // Calls of built-ins: counts of arguments from none to more than four, texts that
      // grow, shrink, reach and pass 16 bytes or hold a NUL's place, a variable given a
      // call of itself, a real carrying a text, the last call's value as the result, and
      // errors while the arguments are evaluated.
      "return sum() + sum(1) * 10 + sum(1, 2) * 100 + sum(1, 2, 3, 4) * 1000 + sum(1, 2, 3, 4, 5, 6)",
      "var a, b; a = count('word1'); b = count('word12345'); a = count(b); b = count('x'); return a + '|' + b",
      "var s; s = count('abcdefghijklmno'); s = count('abcdefghijklmnop'); s = count(s + s); return s",
      "var s; s = count('abcdefghijklmnopqrstu'); s = count('ab'); s = count(s); return s + '|'",
      "s = count('abc'); s = count(s); tst_text = count(s + 'd'); return s + tst_text",
      "var w, i; w = ''; for (i = 0; i < 12; i += 1) { w = count(w + 'ab'); x = count(w) } return w + x",
      "t = 'q'; n = t == 'q'; x = count(n); return x", "x = count('over sixteen bytes long'); count(5)",
      "var a; a = count('tail'); count(a)", "x = count(zz)", "t = 'a'; x = sum(1, t + 1)", "x = count(sum(zz))",
      "if (count('a') == 'a') return count('b') + count(sum(2, 3))",
      // A call of a built-in given to a local, taken as an if's condition and as the left
      // operand of + - * with a constant: texts and reals, every count of arguments, a
      // local given a call of itself or not yet set, a text put off before, a condition
      // that is no real, an operator that fails on a text, and errors while the
      // arguments are evaluated (the local and the result stay as they were).
      "var w, i, n; n = 0; for (i = 0; i < 6; i += 1) { w = count('w' + string(i mod 3)); if (count(w == 'w1')) n += 1 } return n * 10 + i",
      "var w; w = sum(); w = sum(1) + w; w = sum(1, 2, 3, 4, 5) * w; return w",
      "var w; w = count(w)", "var w; w = 7; w = count(zz); return w", "var w; w = 'a'; w = count(w + w); return w",
      "var w, t; t = 0; s = 300 * 'a'; s += 'b'; w = count('x'); return s + w",
      "var w; s = 300 * 'a'; s += 'b'; w = count(s)",
      "if (count('a')) x = 1", "if (count(zz)) x = 1; else x = 2", "if (sum(0.4)) x = 1; else x = 2; return x",
      "if (sum(1, 2, 3, 4, 5, 6) > 0) x = 1", "s = 300 * 'a'; s += 'b'; if (count(1)) x = 2",
      "var k; k = 0; if (count(k) + 1) k = count(5) - 1; return k * 10 + (count(2) * 3)",
      "return count('a') + 1", "return count('a') * 2", "return count('ab') + 'c'", "return count(zz) + 1",
      "return sum(1, 2, 3, 4, 5) - 1", "return count(1) mod 1", "return count(3) + tst_speed",
      "var i, n; n = 0; for (i = 0; i < 5; i += 1) { n = count(n) + 1; if (n > 3) break } return n * 10 + i",
      "var i, n; n = 0; for (i = 0; i < 5; i += 1) { if (i == 2) continue; n += 1 } return n * 10 + i",
      "var i, n; n = 0; for (i = 0; i < 5; i += 1) { n += 1; if (i == 3) exit } return n",
      // A counting loop's block of every count run without the loop, and of more: its
      // statements' results (the code's result), break, continue, exit and an error
      // from each place.
      "var i, n; n = 0; for (i = 0; i < 4; i += 1) { n += i * 2 } return n",
      "var i, n; for (i = 0; i < 3; i += 1) { n = i; n += 5 }",
      "var i, n, m; n = 0; m = ''; for (i = 0; i < 9; i += 1) { n += 1; if (i == 5) break; m += string(i) } return m + string(n) + string(i)",
      "var i, a, b; a = 0; b = 0; for (i = 10; i > 0; i -= 2) { a += i; if (i == 4) continue; b += 1; if (b > 3) exit }",
      "var i, a, b; a = 0; b = 0; for (i = 0; i <= 6; i += 1) { a += i; b = a * 2; if (i == 2) continue; b -= 1; a += b } return a",
      "var i, n; for (i = 0; i < 3; i += 1) { n = i; n += 'x' }", "var i, n; for (i = 0; i < 3; i += 1) { n = i; if (i == 1) exit; n += 1 }",
      // Built-ins that read their arguments in place, taken by every routine that makes a
      // call: constants and locals handed as they stand (texts, a real carrying a text, a
      // local not yet set, a local given a call of itself), other arguments evaluated
      // first (other variables, arguments, expressions, calls, texts of every length),
      // and errors while they are evaluated.
      "var a, b; a = 2; b = 'x'; return seen3(a, b, 7)", "var a; a = 'w'; return seen1(a) + seen1('k')",
      "var a, t; t = 'q'; a = t == 'q'; return seen2(a, t)", "var a, b; b = 1; return seen2(b, a)",
      "var a, b; b = 1; return seen2(a, b + 1)", "var a; return seen1(a)", "var a, b; a = 1; b = 2; seen2(a, b)",
      "var a; a = 'x'; a = seen1(a); a = seen2(a, a); return a", "var a, b; a = 4; b = second(a, 'p'); return b",
      "var w; w = second(w, 1)", "var w; w = 5; w = second(1, w + zz); return w",
      "var a; a = 3; if (second(a, 0)) x = 1 else x = 2; return x", "var a; a = 3; if (second(a, 'y')) x = 1",
      "var a; if (second(1, a)) x = 1 else x = 2; return x", "var a; a = 1; if (second(a, a + 1) > 1) return 9",
      "var a; a = 3; return second(a, 5) + 1", "var a; a = 3; return second(a, a * 2) * 2",
      "var a; a = 'u'; return second(a, a) + 1", "var a; return second(1, a) - 1",
      "var a, b; a = 1; b = 'b'; x = 7; argument0 = 'r'; return seen4(a, x, argument0, b + 'c')",
      "var a; a = 1; tst_text = 'z'; return seen3(tst_text, a, tst_speed)",
      "var a, b; a = 1; b = 2; return second(a, second(b, a)) + second(b, second(a, 'n'))",
      "var a; a = 'abcdefghijklmnopqrstu'; return seen3(a, a + a, 'abcdefghijklmnop')",
      "var a; a = 1; return seen5(a, a, a, a, a)", "var a; return seen5(1, 2, 3, 4, a)",
      "var a; a = 'k'; return seen2(a, a * 2)", "var a; a = 1; return seen2(a, zz)",
      "var a; a = 1; x = seen2(count(a), a); return x",
      "var i, s; s = ''; for (i = 0; i < 4; i += 1) s = second(i, s + string(i)); return s",
      "var w, m; s = 300 * 'a'; s += 'b'; w = second(1, s)", "s = 300 * 'a'; s += 'b'; if (second(s, 1)) x = 2",
      // The same with the other arguments pure expressions on numbers, handed as their
      // numbers: by every routine that makes a call, in a loop, and what leaves that path
      // (a local not yet set, in the expression or as a leaf beside it, a real carrying a
      // text, a text, a division by 0, an argument of the running code, an element).
      "var a; a = 3; x = seen3(a, a * 2, 7); seen2(a mod 2, 1); if (second(a, a - 3)) x += 1; return x + seen1(a * a)",
      "var a; a = 3; return second(a, a / 2) + 1", "var a; a = 1.5; if (second(a, a * 2 > 2)) return 'y'",
      "var i, s; s = ''; for (i = 0; i < 5; i += 1) s += seen2(i, (i * 7919) mod 3); return s",
      "var i, w; for (i = 0; i < 4; i += 1) w = second(w, -i); return w", "var a; return seen2(1, a * 2)",
      "var a, b; b = 2; return seen2(a, b * 2)", "var a, t; t = 'q'; a = t == 'q'; return seen2(a * 2, 1)",
      "var a; a = 'k'; return seen2(1, a + 1)", "var a; a = 0; x = seen2(1, 6 / a); return x",
      "var a; a = 2; argument1 = 4; return seen3(argument1 * a, a, -argument1)",
      "var a, e; e[2] = 5; a = 2; return seen2(e[a] + 1, e[a])", "var a; a = 2; return seen4(a, a + 1, a + 2, a + 3)",
      "var a, w; a = 3; w = seen3(a, a / 0, a * 2); return w", "var a, w; a = 3; w = seen3(a, a - 1, a mod 0); return w",
      "var a, w; a = 3; w = 1; if (second(a, a * 2 - 6)) w = 2; seen2(a, a * a); return w + seen3(1, a, a div 2)",
      // Arguments that are calls of such built-ins handed constants and locals, alone or
      // with a constant under an operator, beside the others: every routine, a local not
      // yet set inside such a call or after it, an operator that fails on a text.
      "var a, b; a = 2; b = 't'; seen3(a, second(a, b) + 'u', second(b, a) * 3); return seen2(second(1, a) - 1, a * 2)",
      "var a; a = 2; if (second(a, second(a, 0) + 1)) x = 1 else x = 2; return x",
      "var a; a = 5; x = second(a, second(a, 3) mod 2); return x + seen2(second(a, 'k'), -a)",
      "var i, m; m = ''; for (i = 0; i < 4; i += 1) m = seen2(second(i, m) + 'x', (i * 3) mod 2); return m",
      "var a, b; a = 1; return seen2(a, second(b, 1) + 1)", "var a, b; a = 1; return seen2(second(a, a) + 1, b)",
      "var a; a = 'q'; x = 3; x = seen2(1, second(1, a) + 1); return x", "var a; a = 1; return seen2(second(a, zz), a)",
      // The same call as the last argument beside locals, constants and numbers, by
      // every routine that makes a call; its value a real carrying a text or a text
      // under a real constant, its inner local not yet set, a local before it not set.
      "var a, b, w; a = 2; b = 'm'; w = seen3(a, b, second(a, b) + 'z'); seen2(a * 2, second(b, a) * 2);"
      " if (second(a, second(a, 0) - 1)) w += 'y'; return w + seen2(a, second(a, 1.5) * 3)",
      "var a, t; t = 'q'; a = t == 'q'; return second(1, a) + 1", "var a; a = 'k'; return second(a, a) - 1",
      "var a; a = 2; return second(1, a) * 0.5 + (second(a, 3) - 1)", "var a; a = 1; seen2(a, second(a, 'k') * 2)",
      "var a, b; a = 1; x = seen2(a, second(b, a) + 1)", "var a, b, w; w = 4; w = seen2(b, second(1, 2) + 1); return w",
      "var a, w; a = 2; if (seen2(a, second(a, a) + 1) == '') w = 1 else w = seen2(w, 1); return w",
      // An operator on numbers whose left operand is + - * of a local and a constant and
      // whose right one is a constant, read inline: every such operand under several
      // operators, and a local not yet set, a text, a real carrying a text, a mod by 0.
      "var i, s; s = 0; for (i = 0; i < 7; i += 1) s += (i * 7919) mod 50 + (i + 3) div 2 - (i - 1) * 2 + (i * 3 < 9); return s",
      "var i; i = 2.5; return (i * 2) / 0.5 + ((i - 1) > 1)", "var i; i = 'a'; return (i * 3) mod 5",
      "var i; return (i + 1) mod 3", "var i, t; t = 'q'; i = t == 'q'; return (i * 2) mod 3", "var i; i = 4; return (i - 4) mod 0",
      // A divisor that is a constant: not 0 (negative, a fraction) taken as known to be
      // so, and 0 under / div and mod beside every kind of left operand.
      "var i; i = -7.5; return (i - 1) mod -2 + (i + 2) div 0.25 + (i * 3) / 4 + i mod 3 + i div -2 + i / 8",
      "var i; i = 7; return (i + 1) div 0", "var i; i = 7; return (i * 2) / 0", "var x; x = 7; return x / 0",
      "argument0 = 7; return argument0 mod 0", "argument0 = 7; return argument0 / 0 + 1",
      "var i; i = 3; return (i * 2 + 1) mod 0",
      // Built-ins whose in-place form also gives its real, tested by an if: every count,
      // constants and locals (a real carrying a text, a text), a local not yet set, an
      // argument to evaluate, a count with no routine of its own, a text put off.
      "if (truth0()) x = 1 else x = 2; return x", "var a; a = 0.3; if (truth1(a)) x = 1 else x = 2; return x",
      "var a, b; a = 0.3; b = 'k'; if (truth2(a, b)) x = 1 else x = 2; return x",
      "var a, t; t = 'q'; a = t == 'q'; if (truth2(a, 0.5)) x = 1 else x = 2; return x",
      "var a; if (truth2(1, a)) x = 1 else x = 2; return x", "var a, b; a = 1; b = -2; if (truth3(a, b, 2)) x = 1; return x",
      "var a; a = 0.25; if (truth4(a, a, a, a)) return 'y'; return 'n'", "var a; a = 1; if (truth2(a, a + 1)) x = 1; return x",
      "var a; a = 0.1; if (truth5(a, a, a, a, a)) x = 1 else x = 2; return x",
      "var i, n; n = 0; for (i = 0; i < 4; i += 1) if (truth2(i, -1.5)) n += 1; return n",
      "var a; a = 1; s = 300 * 'a'; s += 'b'; if (truth1(a)) x = 2; return s",
      "var a, t; a = -300; t = 300 * 'a'; t += 'b'; if (truth2(a, t)) x = 1",
      "var t; t = 300 * 'a'; t += 'b'; if (truth1(t)) t += 'c' else t += 'd'",
  };
  for (bool zero : {false, true}) {
    GameSettings.UnsetVariablesAsZero = zero;
    for (const char* text : programs) {
      auto code = CompileText(text);
      ASSERT_TRUE(code) << text << ": " << ErrorChannel.ErrorText;
      std::string outcome[2];
      for (int way = 0; way < 2; ++way) {
        InitGlobalVariables();
        CInstance* self = world_->Add(0);
        CInstance* other = world_->Add(1);
        RValue result;
        const bool ok = way == 0 ? ExecuteCode(self, other, *code, result)
                                 : ExecuteCodeByGeneralRules(self, other, *code, result);
        outcome[way] = Outcome(ok, result, self, other);
      }
      EXPECT_EQ(outcome[0], outcome[1]) << text << (zero ? " (unset variables read 0)" : "");
    }
  }
  for (auto& v : ArgumentValues) v = RValue::Real(0);
}

// A real keeps the text it carried (a comparison leaves its left text in place): a
// value computed from it, the result of an assignment and an element changed in place
// carry it on as they always did.
TEST_F(ExecTest, RealsKeepTheirStaleTexts) {
  EXPECT_EQ(Real("a = 'q'; x = a == 'q'; y = x * 2; x += 1; z = x; return z"), 2);
  RValue y, z;
  ASSERT_TRUE(self_->variables.GetValue(FindVariableId("y"), 0, y));
  ASSERT_TRUE(self_->variables.GetValue(FindVariableId("z"), 0, z));
  EXPECT_EQ(y.kind, VALUE_REAL);
  EXPECT_EQ(y.real, 2);
  EXPECT_EQ(y.str, "q");
  EXPECT_EQ(z.real, 2);
  EXPECT_EQ(z.str, "q");
  // The statement's result is the element as it is, text included.
  const RValue result = Run("a = 'r'; x = a == 'r'; x -= 1");
  EXPECT_EQ(result.kind, VALUE_REAL);
  EXPECT_EQ(result.real, 0);
  EXPECT_EQ(result.str, "r");
}

TEST_F(ExecTest, VarAndGlobalvar) {
  EXPECT_EQ(Real("var i; i = 3; return i"), 3);
  EXPECT_FALSE(self_->variables.Find(FindVariableId("i")) >= 0);
  EXPECT_EQ(Run("var j; return j").str, "FAIL: Unknown variable j");
  EXPECT_EQ(Real("k = 1; var k; k = 5; return self.k"), 1);
  // globalvar: from the moment it has run, the bare name is the global one.
  EXPECT_EQ(Real("score2 = 4; globalvar score2; score2 = 9; return self.score2 * 100 + global.score2"), 409);
  EXPECT_EQ(Real("return score2"), 9);
  EXPECT_TRUE(IsGlobalVariable(FindVariableId("score2")));
  EXPECT_EQ(Real("global.g1 = 2; return global.g1"), 2);
}

TEST_F(ExecTest, Targets) {
  EXPECT_EQ(Real("other.hp = 5; return other.hp"), 5);
  EXPECT_EQ(Var(other_, "hp"), 5);
  EXPECT_EQ(Run("noone.x2 = 1").str, "FAIL: Cannot assign to the variable");
  EXPECT_EQ(Real("obj_child.x2 = 1; return 7"), 7);  // no instances: no effect, success
  CInstance* child = world_->Add(2);
  EXPECT_EQ(Real("obj_a.hp = 3; return obj_child.hp"), 3);  // descendants are included
  EXPECT_EQ(Var(self_, "hp"), 3);
  EXPECT_EQ(Var(child, "hp"), 3);
  EXPECT_EQ(Real("all.z9 = 8; return other.z9"), 8);
  const std::string byId = std::to_string(other_->id);
  EXPECT_EQ(Real("(" + byId + ").w = 6; return (" + byId + ").w"), 6);
  EXPECT_EQ(Run("x = (999999).w").str, "FAIL: Unknown variable w");
  EXPECT_EQ(Real("(999999).w = 1; return 2"), 2);
  EXPECT_EQ(Run("x = 'a'.b").str, "COMPILE: Error in code at line 1:\r   x = 'a'.b\r      ^\rat position 5: Left hand side must be a real value.");
  EXPECT_EQ(Run("t = 'a'; x = t.b").str, "FAIL: Wrong type of variable index");
  // Built-in variables go through their getters and setters.
  EXPECT_EQ(Real("tst_speed = 4; other.tst_speed = 2; return tst_speed * 10 + other.tst_speed"), 42);
  EXPECT_EQ(self_->x, 4);
  EXPECT_EQ(Run("tst_ro = 1").str, "FAIL: Cannot assign to the variable");
  EXPECT_EQ(Run("x = tst_speed[2]").str, "FAIL: Unknown variable tst_speed or array index out of bounds");
}

TEST_F(ExecTest, CompoundAssignment) {
  EXPECT_EQ(Real("a = 5; a -= 2; a *= 4; a /= 3; a |= 1; a &= 7; a ^= 2; return a"), 7);
  EXPECT_EQ(Run("s = 'x'; s += 'y'; s += 'z'; return s").str, "xyz");
  EXPECT_EQ(Run("s = 'ab'; s += 1").str, "FAIL: Wrong type of arguments to +.");
  RValue s;
  ASSERT_TRUE(self_->variables.GetValue(FindVariableId("s"), 0, s));
  EXPECT_EQ(s.str, "ab");  // not written
  EXPECT_EQ(Run("x = 1; x /= 0").str, "FAIL: Division by 0.");
  EXPECT_EQ(Var(self_, "x"), 1);
  EXPECT_EQ(Run("q += 1").str, "FAIL: Unknown variable q");
  EXPECT_EQ(Run("s = 'ab'; s += s; return s").str, "abab");
  EXPECT_EQ(Real("tst_speed = 1; tst_speed += 2; return tst_speed"), 3);
}

// Long texts appended in place: the code's result is still the value the last
// assignment, call or return left, whatever later statements do to the variable.
TEST_F(ExecTest, ResultOfLongTextAppends) {
  const std::string a(300, 'a');
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"s = 300 * 'a'; for (i = 0; i < 3; i += 1) s += 'b'", a + "bbb"},
      {"s = 300 * 'a'; s += 'b'; exit", a + "b"},
      {"var t; t = 300 * 'a'; t += 'b'; t += 'c'", a + "bc"},
      // The step changes the variable after the body left its value.
      {"s = 300 * 'a'; for (i = 0; i < 2; s += 'z') { i += 1; s += 'b' }", a + "bzb"},
      {"me = self_id(); s = 300 * 'a'; for (i = 0; i < 2; me.s += 'z') { i += 1; s += 'b' }", a + "bzb"},
      {"s = 300 * 'a'; s += 'b'; if (sum(1)) s += 'c'", a + "bc"},
      {"s = 300 * 'a'; s += 'b'; t = s + 'c'", a + "bc"},
      {"s = 300 * 'a'; s += 'b'; s += 1", "FAIL: Wrong type of arguments to +."},
      {"with (all) { u = 300 * 'a'; u += 'b' }", a + "b"},
  };
  for (const auto& c : cases) {
    const RValue v = Run(c.text);
    EXPECT_EQ(v.str, c.expected) << c.text;
  }
  EXPECT_EQ(Real("s = 300 * 'a'; s += 'b'; x = 1"), 1);
  EXPECT_EQ(Real("s = 300 * 'a'; for (i = 0; i < 3; i += 1) { s += 'b'; n = i }"), 2);
  RValue s;
  ASSERT_TRUE(self_->variables.GetValue(FindVariableId("s"), 0, s));
  EXPECT_EQ(s.str, a + "bbb");
}

TEST_F(ExecTest, With) {
  CInstance* third = world_->Add(0);
  EXPECT_EQ(Real("n = 0; with (all) other.n += 1; return n"), 3);
  EXPECT_EQ(Real("with (obj_a) v = 1; return 0"), 0);
  EXPECT_EQ(Var(third, "v"), 1);
  EXPECT_EQ(Var(self_, "v"), 1);
  EXPECT_EQ(Real("with (other) { r = other_id() * 10 + self_id() } return other.r"),
            self_->id * 10.0 + other_->id);
  EXPECT_EQ(Real("with (noone) x = 1; return 4"), 4);
  EXPECT_EQ(Run("with (global) x = 1").str, "FAIL: Cannot use global in with statement.");
  EXPECT_EQ(Run("with (local) x = 1").str, "FAIL: Cannot use local in with statement.");
  EXPECT_EQ(Run("with ('a') x = 1").str, "FAIL: Object id expected");
  EXPECT_EQ(Real("c = 0; with (all) { other.c += 1; break } return c"), 1);
  EXPECT_EQ(Real("c = 0; with (all) { other.c += 1; continue } return c"), 3);
  EXPECT_EQ(Real("with (" + std::to_string(third->id) + ") u = 5; return 0"), 0);
  EXPECT_EQ(Var(third, "u"), 5);
  // Instances made by the body are not visited.
  EXPECT_EQ(Real("c = 0; with (all) { other.c += 1; create(1) } return c"), 3);
}

TEST_F(ExecTest, WithSkipsInstancesGoneDuringTheWalk) {
  CInstance* third = world_->Add(0);
  // Destroyed while visiting the first: the second is skipped.
  const std::string second = std::to_string(other_->id);
  EXPECT_EQ(Real("c = 0; with (all) { other.c += 1; destroy(" + second + ") } return c"), 2);
  other_->deleted = false;
  // Deactivation takes instances out of the list at once: the walk never steps past the
  // shorter list and never touches a missing instance.
  const std::string a = std::to_string(other_->id), b = std::to_string(third->id);
  EXPECT_EQ(Real("c = 0; with (all) { other.c += 1; deactivate(" + a + "); deactivate(" + b + ") } return c"), 1);
  EXPECT_EQ(world_->InstanceCount(), 1);
  CInstance* d1 = world_->Add(0);
  CInstance* d2 = world_->Add(0);
  const std::string i1 = std::to_string(d1->id), i2 = std::to_string(d2->id);
  EXPECT_EQ(Real("c = 0; with (obj_a) { other.c += 1; deactivate(" + i1 + "); deactivate(" + i2 + ") } return c"), 1);
}

TEST_F(ExecTest, EntryPoints) {
  CErrorCapture errors;
  auto code = CCode::Create("x = 1", false);
  RValue result;
  EXPECT_FALSE(ExecuteCode(self_, other_, *code, result));
  EXPECT_NE(ErrorChannel.ErrorText.find("Internal Error: Executing non-compiled code."), std::string::npos);
  auto compiled = CompileText("x = 1");
  EXPECT_FALSE(ExecuteCode(nullptr, other_, *compiled, result));
  EXPECT_NE(ErrorChannel.ErrorText.find("Internal Error: Executing code for nil instance."), std::string::npos);
  auto constant = CompileText("2 * 21", true);
  EXPECT_TRUE(ExecuteCode(nullptr, nullptr, *constant, result));  // folded: no instance needed
  EXPECT_EQ(result.real, 42);
  auto expression = CompileText("tst_speed + 1", true);
  self_->x = 2;
  EXPECT_TRUE(ExecuteCode(self_, other_, *expression, result));
  EXPECT_EQ(result.real, 3);
  // A program's root: empty does nothing; anything but a block is refused.
  auto empty = CompileText("");
  ASSERT_TRUE(empty);
  result = RValue::Real(5);
  EXPECT_TRUE(ExecuteCode(self_, other_, *empty, result)) << ErrorChannel.ErrorText;
  EXPECT_EQ(result.real, 5);
  auto notBlock = CompileText("x = 1");
  ASSERT_TRUE(notBlock);
  notBlock->root.kind = NODE_CONSTANT;
  notBlock->root.position = 1;
  EXPECT_FALSE(ExecuteCode(self_, other_, *notBlock, result));
  EXPECT_NE(ErrorChannel.ErrorText.find("This is not a program."), std::string::npos) << ErrorChannel.ErrorText;
  auto failing = CompileText("x = zz_missing");
  EXPECT_FALSE(ExecuteCodeForResult(self_, other_, *failing, result));
  EXPECT_EQ(result.str, "ERROR");
  EXPECT_TRUE(ErrorChannel.ErrorRecorded);
  EXPECT_FALSE(ExecuteCodeReportingError(self_, other_, *failing, result));
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
  EXPECT_NE(ErrorChannel.ErrorLast.find("Unknown variable zz_missing"), std::string::npos);
  EXPECT_EQ(ErrorChannel.ErrorLast.substr(0, 10), "ERROR in\r\n");
}

TEST_F(ExecTest, RunTimeErrorText) {
  auto code = CompileText("a = 1\r\nb = a + 'x'");
  RValue result;
  ASSERT_FALSE(ExecuteCode(self_, other_, *code, result));
  EXPECT_EQ(ErrorChannel.ErrorText,
            "Error in code at line 2:\r   \nb = a + 'x'\r           ^\rat position 10: Wrong type of arguments to +.");
}

// A built-in that makes whatever text length its argument asks for.
void MakeText(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(std::string(static_cast<size_t>(args[0].real), 'x'));
}

TEST_F(ExecTest, BuiltinTextsAreHeldToTheOperatorsLimit) {
  EnsureBuiltin("make_text", MakeText, 1);
  GameSettings.DisplayErrors = false;
  GameSettings.WriteErrorLog = false;
  GameState.GameAborting = false;
  ErrorChannel.ErrorLast.clear();
  // At the limit the text is kept; one byte more is refused with the operators' message,
  // the call answers the empty string and the code goes on.
  const RValue kept = Run("return make_text(" + std::to_string(MAX_STRING_LENGTH) + ")");
  EXPECT_EQ(kept.str.size(), MAX_STRING_LENGTH);
  EXPECT_EQ(ErrorChannel.ErrorLast, "");
  // Given to an instance's variable and to a local (whose assignment checks the length
  // where it copies the text).
  for (const char* target : {"t", "var t; t"}) {
    ErrorChannel.ErrorLast.clear();
    const RValue refused =
        Run(std::string(target) + " = make_text(" + std::to_string(MAX_STRING_LENGTH + 1) + "); x = 7; return t");
    EXPECT_EQ(refused.kind, VALUE_STRING) << target;
    EXPECT_EQ(refused.str, "") << target;
    EXPECT_EQ(Var(self_, "x"), 7) << target;
    ASSERT_GE(ErrorChannel.ErrorLast.size(), std::string(STRING_TOO_LONG).size()) << target;
    EXPECT_EQ(ErrorChannel.ErrorLast.substr(ErrorChannel.ErrorLast.size() - std::string(STRING_TOO_LONG).size()),
              STRING_TOO_LONG) << target;
    Run("x = 0");
  }
  GameSettings.DisplayErrors = true;
}

// A stop request cuts running code at its next loop turn or call, as exit does, and
// without an error.
TEST_F(ExecTest, AStopRequestEndsLoopsAndCallsWithoutAnError) {
  struct StopRequest {
    StopRequest() { platform::detail::StopRequestRaised.store(true); }
    ~StopRequest() { platform::detail::StopRequestRaised.store(false); }
  };
  const char* programs[] = {
      "x = 1; while (true) {}; x = 2",
      "x = 1; do {} until (false); x = 2",
      "x = 1; for (i = 0; true; i += 1) {}; x = 2",
      "x = 1; repeat (1000000000) {}; x = 2",
      "x = 1; count(5); x = 2",
      "x = 1; y = count(5) + 1; x = 2",
      // Built-ins that read their arguments in place, by every routine that makes a call.
      "var a, w; a = 1; x = 1; w = second(a, (a * 3) mod 2); x = 2",
      "var a; a = 1; x = 1; if (truth2(a, a)) x = 3; x = 2",
      "var a; a = 1; x = 1; seen3(a, a, second(a, a) + 1); x = 2",
      "var a; a = 1; x = 1; y = second(a, a) + 1; x = 2",
  };
  for (const char* text : programs) {
    auto code = CompileText(text);
    ASSERT_TRUE(code) << text;
    Calls = 0;
    RValue result;
    {
      StopRequest stop;
      ErrorChannel.ErrorRecorded = false;
      EXPECT_TRUE(ExecuteCode(self_, other_, *code, result)) << text << ": " << ErrorChannel.ErrorText;
      EXPECT_FALSE(ErrorChannel.ErrorRecorded) << text;
    }
    EXPECT_EQ(Var(self_, "x"), 1) << text;
    EXPECT_EQ(Calls, 0) << text;
  }
  // Without the request the same code runs to its end.
  EXPECT_EQ(Real("x = 1; repeat (3) {}; count(5); x = 2; return x"), 2);
}

// A request that arrives while a counting loop runs a body of its own ends the loop
// there too: without the stop the loops below would run for days.
TEST_F(ExecTest, AStopRequestEndsCountingLoopsMidway) {
  const char* programs[] = {
      "var i, s; x = 1; s = 0; for (i = 0; i < 1000000000000000; i += 1) s += i; x = 2",
      "var a, i; x = 1; for (i = 0; i < 1000000000000000; i += 0) a[i] = 1; x = 2",
      "var i, s; x = 1; s = 0; for (i = 0; i < 1000000000000000; i += 1) s += i * 2; x = 2",
      "var a, i; x = 1; a[1] = 0; for (i = 1; i < 1000000000000000; i += 0) if (a[i]) x = 3; x = 2",
      "var a, i, j; x = 1; i = 1; for (j = 1; j < 1000000000000000; j += 0) a[i, j] = j * 2; x = 2",
      "var a, i, j, s; x = 1; i = 1; a[1, 1] = 1; s = 0;"
      " for (j = 1; j < 1000000000000000; j += 0) s += a[i, j]; x = 2",
  };
  for (const char* text : programs) {
    auto code = CompileText(text);
    ASSERT_TRUE(code) << text;
    std::thread stopper([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      platform::detail::StopRequestRaised.store(true);
    });
    RValue result;
    ErrorChannel.ErrorRecorded = false;
    const bool ok = ExecuteCode(self_, other_, *code, result);
    stopper.join();
    platform::detail::StopRequestRaised.store(false);
    EXPECT_TRUE(ok) << text << ": " << ErrorChannel.ErrorText;
    EXPECT_FALSE(ErrorChannel.ErrorRecorded) << text;
    EXPECT_EQ(Var(self_, "x"), 1) << text;
  }
}

TEST_F(ExecTest, ScriptCallsGoToTheScriptList) {
  // Without a script 3 the call fails and, as the script list does, records nothing.
  RValue result;
  ErrorChannel.ErrorRecorded = false;
  EXPECT_FALSE(CallScriptFunction(3, self_, other_, 0, nullptr, result));
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
}

// Nested executions through a built-in that runs code: the depth limit ends them.
const CCode* NestedCode = nullptr;
void RunNested(CInstance* self, CInstance* other, int32_t, const RValue*, RValue& result) {
  if (!ExecuteCode(self, other, *NestedCode, result)) {
    const std::string inner = ErrorChannel.ErrorText;
    ErrorChannel.ErrorRecorded = true;  // keep the innermost message for the outer levels
    ErrorChannel.ErrorText = inner;
    result.SetString("ERROR");
  }
}

TEST_F(ExecTest, DeepRecursionEndsInAnError) {
  EnsureBuiltin("nest", RunNested, 0);
  auto code = CompileText("depth += 1; x = nest()");
  NestedCode = code.get();
  RValue result;
  GameSettings.UnsetVariablesAsZero = true;
  ExecuteCode(self_, other_, *code, result);
  EXPECT_NE(ErrorChannel.ErrorText.find(RECURSION_MESSAGE), std::string::npos);
  EXPECT_LE(Var(self_, "depth"), MAX_EXECUTION_DEPTH);
  EXPECT_GT(Var(self_, "depth"), 50);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(ArgumentFrame, InstallsThenRestoresEveryEntry) {
  for (auto& v : ArgumentValues) v = RValue::Real(0);
  ArgumentValues[0] = RValue::String("caller0");
  ArgumentValues[5] = RValue::Real(7);
  ArgumentValues[9] = RValue::String("caller9");
  {
    const RValue args[2] = {RValue::Real(1), RValue::String("two")};
    CArgumentFrame frame(2, args);
    EXPECT_EQ(ArgumentValues[0].real, 1);
    EXPECT_EQ(ArgumentValues[0].kind, VALUE_REAL);
    EXPECT_EQ(ArgumentValues[1].str, "two");
    EXPECT_EQ(ArgumentValues[5].real, 0);
    EXPECT_EQ(ArgumentValues[9].kind, VALUE_REAL);
    EXPECT_EQ(ArgumentValues[9].str, "caller9");  // text left as it was
    ArgumentValues[3] = RValue::String("written by the callee");
    ArgumentValues[9].SetString("changed");
  }
  EXPECT_EQ(ArgumentValues[0].kind, VALUE_STRING);
  EXPECT_EQ(ArgumentValues[0].str, "caller0");
  EXPECT_EQ(ArgumentValues[1].kind, VALUE_REAL);
  EXPECT_TRUE(ArgumentValues[1].str.empty());
  EXPECT_TRUE(ArgumentValues[3].str.empty());
  EXPECT_EQ(ArgumentValues[5].real, 7);
  EXPECT_EQ(ArgumentValues[9].kind, VALUE_STRING);
  EXPECT_EQ(ArgumentValues[9].str, "caller9");
  for (auto& v : ArgumentValues) v = RValue::Real(0);
}

}  // namespace
}  // namespace qv
