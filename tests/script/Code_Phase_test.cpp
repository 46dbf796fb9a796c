// The compile pipeline: lexer, identifier classes, parser and folding, with their messages.
#include <gtest/gtest.h>

#include "runner/script/Code_Constant.h"

#include "runner/script/Code_Phase1.h"
#include "runner/script/Code_Phase3.h"
#include "runner/script/Code_Phase4.h"
#include "runner/script/Code_Variable.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

// Leaves its result untouched; the tests here compile calls to it and check names and argument
// counts.
void Noop(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {}

// Supplies the names the compiled texts use: functions taking no, two and any number of arguments,
// and one constant. SetUp runs before each test of the fixture, while the tables it fills outlive
// a single test.
class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureBuiltin("f0", Noop, 0);
    EnsureBuiltin("f2", Noop, 2);
    EnsureBuiltin("fany", Noop, -1);
    // TreeShapes expects this 4 in place of the name.
    AddConstant("spr_ball", RValue::Real(4));
  }
  // The message of a failed compilation.
  std::string Fails(const std::string& text, bool expression = false) {
    // The message lives in the shared ErrorChannel, so it is read right after the compilation that
    // produced it.
    auto code = CompileText(text, expression);
    EXPECT_EQ(code, nullptr) << text;
    return ErrorChannel.ErrorText;
  }
};

// Reduces a text to its token kinds, so that spellings with the same meaning can be compared. The
// list ends with the end token, -2.
std::vector<int32_t> Kinds(const std::string& text) {
  CCode code(text, false);
  RTokenList1 list;
  EXPECT_TRUE(Tokenize(code, list)) << text;
  std::vector<int32_t> kinds;
  for (const RToken1& t : list) kinds.push_back(t.kind);
  return kinds;
}

// Here 0 is a name, 1 a number and -2 the end. Word and symbol forms share a kind: begin and { are
// both 11, and and && are both 201. A blank splits an operator, so "< =" gives 204 and 101 instead
// of 205. Numbers have no exponent form: 1e5 is the number 1 followed by the name e5.
TEST(Lexer, SymbolsKeywordsAndLiterals) {
  EXPECT_EQ(Kinds("a<>b"), Kinds("a!=b"));
  EXPECT_EQ(Kinds("a<=b"), (std::vector<int32_t>{0, 205, 0, -2}));
  EXPECT_EQ(Kinds("a< =b"), (std::vector<int32_t>{0, 204, 101, 0, -2}));
  EXPECT_EQ(Kinds("a.b"), (std::vector<int32_t>{0, 112, 0, -2}));
  EXPECT_EQ(Kinds("BEGIN begin { } end"), (std::vector<int32_t>{0, 11, 11, 12, 12, -2}));
  EXPECT_EQ(Kinds("and or not div mod xor && || ! ^^"),
            (std::vector<int32_t>{201, 202, 203, 214, 215, 216, 201, 202, 203, 216, -2}));
  EXPECT_EQ(Kinds("/* a */ b // c\nd"), (std::vector<int32_t>{0, 0, -2}));
  EXPECT_EQ(Kinds("  /* only */ // comments"), (std::vector<int32_t>{-2}));
  EXPECT_EQ(Kinds("12abc 1e5"), (std::vector<int32_t>{1, 0, 1, 0, -2}));
  EXPECT_EQ(Kinds("|= &= ^= << >> := += -= *= /="),
            (std::vector<int32_t>{114, 115, 116, 221, 222, 101, 102, 103, 104, 105, -2}));
}

TEST(Lexer, TokenTexts) {
  CCode code("x=$1F .5 1.2.3 'it''s' \"a'b\" $", false);
  RTokenList1 list;
  ASSERT_TRUE(Tokenize(code, list));
  // Nine tokens and the end token. A doubled quote is no escape: 'it''s' gives two strings, the
  // second starting at its opening quote, position 20 counted from 1.
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[2].text, "$1F");
  EXPECT_EQ(list[3].text, ".5");
  EXPECT_EQ(list[4].text, "1.2.3");
  EXPECT_EQ(list[5].text, "it");
  EXPECT_EQ(list[6].text, "s");
  EXPECT_EQ(list[6].position, 20);
  EXPECT_EQ(list[7].text, "a'b");
  EXPECT_EQ(list[8].text, "$");
  CCode open("'abc", false);
  ASSERT_TRUE(Tokenize(open, list));
  EXPECT_EQ(list[0].text, "abc   ");  // an open string runs over the three appended blanks
}

// The caret line has position + 1 blanks before the caret, so position 3 gives four.
TEST(Lexer, UnexpectedSymbol) {
  CCode code("a # b", false);
  RTokenList1 list;
  EXPECT_FALSE(Tokenize(code, list));
  EXPECT_EQ(ErrorChannel.ErrorText, "Error in code at line 1:\r   a # b\r    ^\rat position 3: Unexpected symbol.");
}

TEST(Numbers, Conversion) {
  EXPECT_EQ(ConvertNumber("$ff"), 255);
  EXPECT_EQ(ConvertNumber("$FF"), 255);
  EXPECT_EQ(ConvertNumber("0.25"), 0.25);
  EXPECT_EQ(ConvertNumber(".5"), 0.5);
  // A second point is skipped and the digits after it carry on as decimals, giving 1.23; the
  // comparison allows for rounding in the last bits.
  EXPECT_DOUBLE_EQ(ConvertNumber("1.2.3"), 1.23);
  EXPECT_EQ(ConvertNumber("$"), 0);
}

TEST_F(CompileTest, ErrorPlaceAndCaret) {
  // An error at the end of the text is placed on its last character: "x = " is four characters
  // long, hence position 4.
  EXPECT_EQ(Fails("x = "), "Error in code at line 1:\r   x = \r     ^\rat position 4: Unexpected symbol in expression.");
  // Third line of a text with CR LF line ends: the column counts the LF, the line text
  // begins with it.
  EXPECT_EQ(Fails("a = 1\r\nb = 2\r\nc = )"),
            "Error in code at line 3:\r   \nc = )\r       ^\rat position 6: Unexpected symbol in expression.");
  // Expressions get the short form: the whole text and a position, with no line number or caret.
  EXPECT_EQ(Fails("1 +", true), "Error in expression:1 +\r position 3: Unexpected symbol in expression.");
}

// CompileText has already compiled the object it returns, so a second Compile must return false
// and record a message at position 1. This holds for code and for an expression folded to a
// constant.
TEST_F(CompileTest, RecompilingIsRefused) {
  auto code = CompileText("x = 1");
  ASSERT_NE(code, nullptr);
  EXPECT_FALSE(code->Compile());
  EXPECT_EQ(ErrorChannel.ErrorText,
            "Error in code at line 1:\r   x = 1\r  ^\rat position 1: Internal Error: Recompiling compiled code.");
  auto expr = CompileText("2", true);
  ASSERT_NE(expr, nullptr);
  EXPECT_FALSE(expr->Compile());
  EXPECT_EQ(ErrorChannel.ErrorText, "Error in expression:2\r position 1: Internal Error: Recompiling compiled code.");
}

TEST_F(CompileTest, EveryParserMessageAtItsPosition) {
  struct Case {
    const char* text;
    int32_t column;
    const char* message;
  };
  // Argument counts are checked at the closing bracket: f2(1) fails at 5, and even fany refuses 17
  // arguments. An unknown function is reported at its name. The last rows fail while constants are
  // folded, and their position is that of the right or only operand: in "x = 1/0" the 0 is at 7,
  // in "x = -'a'" the string is at 6.
  const Case cases[] = {
      {"x = )", 5, "Unexpected symbol in expression."},
      {"x = (1", 6, "Symbol ) expected."},
      {"f2(1,", 5, "Symbol ) expected."},
      {"f2(1", 4, "Symbol , or ) expected."},
      {"f2(1 2)", 6, "Symbol , or ) expected."},
      {"f2(1)", 5, "Wrong number of arguments to function or script."},
      {"f0(1)", 5, "Wrong number of arguments to function or script."},
      {"fany(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", 47, "Wrong number of arguments to function or script."},
      {"x = a.3", 7, "Variable name expected."},
      {"3 = 1", 3, "Variable name expected."},
      {"x = a[1 2]", 9, "Symbol , or ] expected."},
      {"x = a[1,", 8, "Symbol ] expected."},
      {"x = a[1", 7, "Symbol , or ] expected."},
      {"x = a[1,2,3] + 1", 14, "Only 1- and 2-dimensional arrays are supported."},
      {"x 1", 3, "Assignment operator expected."},
      {"do x = 1 y = 2", 10, "Keyword until expected."},
      {"switch (x) x = 1", 12, "Symbol { expected."},
      {"{ x = 1", 7, "Symbol } expected."},
      {"switch (x) { case 1 x = 1 }", 21, "Symbol : expected."},
      {"switch (x) { default x = 1 }", 22, "Symbol : expected."},
      {"var x, tst_builtin", 8, "Cannot redeclare a builtin variable."},
      {"if x", 4, "Unexpected end of code reached."},
      {"{ x = 1 } y = 2", 11, "Program ends before end of the code."},
      {"for x = 1", 5, "Symbol ( expected."},
      {"for (i = 0; i < 1; i += 1 x = 1", 27, "Symbol ) expected."},
      {"var a = 5", 7, "Unexpected symbol in expression."},
      {"x = nosuch(1)", 5, "Unknown function or script: nosuch"},
      {"x = 'abc'.y", 5, "Left hand side must be a real value."},
      {"x = 1/0", 7, "Division by 0."},
      {"x = 5 mod 0", 11, "Modulo by 0."},
      {"x = 'a' + 1", 11, "Wrong type of arguments to +."},
      {"x = -'a'", 6, "Wrong type of arguments to unary operator."},
  };
  // The variable table is shared by the whole test program, so the name is registered only when it
  // is absent.
  if (FindBuiltinVariable("tst_builtin") < 0) RegisterBuiltinVariable("tst_builtin", nullptr, nullptr, true);
  for (const Case& c : cases) {
    const std::string error = Fails(c.text);
    const std::string tail = "at position " + std::to_string(c.column) + ": " + c.message;
    // Only the end of the message is compared. The size test comes first because the unsigned
    // subtraction would wrap around for a message shorter than the tail.
    EXPECT_TRUE(error.size() >= tail.size() && error.compare(error.size() - tail.size(), tail.size(), tail) == 0)
        << c.text << " gave " << error;
  }
}

TEST_F(CompileTest, TreeShapes) {
  auto code = CompileText("x = 1 y = 2;;; z = 3");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->root.kind, NODE_BLOCK);
  // Each statement is one child of the root block, with or without a separator, and the extra
  // semicolons add no empty nodes.
  EXPECT_EQ(code->root.ChildCount(), 3);
  auto a = CompileText("if a > b then c = 1 else c = 2");
  auto b = CompileText("if (a > b) { c = 1 } else { c = 2 }");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The three children are the condition and the two branches; then, brackets and braces leave no
  // trace in the tree.
  EXPECT_EQ(a->root.children[0].ChildCount(), 3);
  EXPECT_EQ(b->root.children[0].ChildCount(), 3);
  auto dotted = CompileText("other.x = 5");
  ASSERT_NE(dotted, nullptr);
  // The root's first child is the assignment, and its children are the left and right sides. A
  // known target such as other is stored in extra of a fixed variable; with an index the node
  // stays a general variable that keeps target and index as children.
  const RToken& left = dotted->root.children[0].children[0];
  EXPECT_EQ(left.kind, NODE_FIXED_VARIABLE);
  EXPECT_EQ(left.extra, TARGET_OTHER);
  auto indexed = CompileText("other.a[2] = 5");
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->root.children[0].children[0].kind, NODE_VARIABLE);
  auto sprite = CompileText("x = spr_ball");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->root.children[0].children[1].kind, NODE_CONSTANT);
  EXPECT_EQ(sprite->root.children[0].children[1].value.real, 4);
  // a[] is the plain variable; a[i,] has one index; f(a,) has one argument.
  auto empty = CompileText("x = a[] + b[1,] + fany(1,)");
  ASSERT_NE(empty, nullptr);
  // Addition groups to the left, so this is (a[] + b[1,]) + fany(1,): children[0] is the inner sum
  // and children[1] the call.
  const RToken& sum = empty->root.children[0].children[1];
  EXPECT_EQ(sum.children[0].children[0].kind, NODE_FIXED_VARIABLE);  // a[]
  EXPECT_EQ(sum.children[0].children[1].ChildCount(), 2);  // b[1,]: target and one index
  EXPECT_EQ(sum.children[1].ChildCount(), 1);
}

// A var statement works in text order: the i before it stays unqualified and the i after it is
// local. The declaration is itself a statement, so the last assignment is child 2.
TEST_F(CompileTest, VarMakesLaterUsesLocal) {
  auto code = CompileText("i = 1; var i; i = 3");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->root.children[0].children[0].extra, TARGET_UNQUALIFIED);
  EXPECT_EQ(code->root.children[2].children[0].extra, TARGET_LOCAL);
}

TEST_F(CompileTest, Folding) {
  struct Case {
    const char* text;
    double value;
  };
  // An empty expression folds to 0, and "1 2" yields its first value, 1, without an error about
  // the rest.
  const Case cases[] = {{"3*4+1", 13}, {"2*(3+4)", 14}, {"1+2*3", 7}, {"-5", -5}, {"", 0}, {"1 2", 1}};
  for (const Case& c : cases) {
    auto code = CompileText(c.text, true);
    ASSERT_NE(code, nullptr) << c.text;
    EXPECT_EQ(code->mode, CODE_CONSTANT) << c.text;
    EXPECT_EQ(code->constant.real, c.value) << c.text;
  }
  // A variable's value is not known at compile time, so this stays an expression.
  auto variable = CompileText("x + 1", true);
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->mode, CODE_EXPRESSION);
}

TEST_F(CompileTest, FirstErrorWins) {
  CCode code("x", false);
  // With the flag still set from an earlier test, "first" would be dropped as well.
  ErrorChannel.ErrorRecorded = false;
  RecordCodeError(code, 1, "first");
  RecordCodeError(code, 1, "second");
  EXPECT_NE(ErrorChannel.ErrorText.find("first"), std::string::npos);
  EXPECT_EQ(ErrorChannel.ErrorText.find("second"), std::string::npos);
}

TEST(Scrambling, EveryByteRoundTrips) {
  std::string text;
  // Starts at 1 because the zero byte maps to itself, which the last check covers separately.
  for (int i = 1; i < 256; ++i) text += static_cast<char>(i);
  CCode code(text, false);
  EXPECT_NE(code.source, text);
  EXPECT_EQ(code.GetSource(), text);
  EXPECT_EQ(ScrambleText(std::string(1, '\0')), std::string(1, '\0'));
}

TEST(VariableIds, InterningAndNames) {
  const int32_t id = FindVariableId("zz_interned");
  EXPECT_GE(id, USER_VARIABLE_ID_BASE);
  EXPECT_EQ(FindVariableId("zz_interned"), id);
  EXPECT_EQ(GetVariableName(id), "zz_interned");
  // Ids from USER_VARIABLE_ID_BASE up are looked up among the interned names and lower ones among
  // the built-ins, so each range has its own placeholder for an id that names nothing.
  EXPECT_EQ(GetVariableName(USER_VARIABLE_ID_BASE + 9999999), "<unknown variable>");
  EXPECT_EQ(GetVariableName(-1), "<unknown built-in variable>");
}

// Overly deep code must fail with an ordinary message. Depth is not only a matter of brackets: the
// limits also cover repeated signs, operators, dots and nested statements.
TEST_F(CompileTest, NestingLimits) {
  EXPECT_NE(Fails(std::string(5000, '(') + "1" + std::string(5000, ')'), true).find(NESTING_MESSAGE), std::string::npos);
  EXPECT_NE(Fails("x = " + std::string(5000, '-') + "1").find(NESTING_MESSAGE), std::string::npos);
  std::string chain = "x = a";
  // Without any brackets, each further + takes the whole sum so far as its left child, so the tree
  // gets about 3000 levels deep.
  for (int i = 0; i < 3000; ++i) chain += "+a";
  EXPECT_NE(Fails(chain).find(NESTING_MESSAGE), std::string::npos);
  std::string dots = "x = a";
  for (int i = 0; i < 3000; ++i) dots += ".a";
  EXPECT_NE(Fails(dots).find(NESTING_MESSAGE), std::string::npos);
  std::string ifs;
  // Each if is the body of the one before it, so the statements nest 3000 deep.
  for (int i = 0; i < 3000; ++i) ifs += "if 1 ";
  EXPECT_NE(Fails(ifs + "x = 1").find(NESTING_MESSAGE), std::string::npos);
  // Real code stays far below the limits.
  std::string ok = "x = a";
  for (int i = 0; i < 500; ++i) ok += "+a";
  EXPECT_NE(CompileText(ok), nullptr);
}

}  // namespace
}  // namespace qv
