#include "runner/script/Support_DLL.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qv {
namespace {

const std::string TestLibrary = QV_BINARY_DIR "/tests/fixtures/libqvtestdll.so";

std::array<int32_t, 17> Types(std::initializer_list<int32_t> list) {
  std::array<int32_t, 17> t{};
  size_t i = 0;
  for (int32_t v : list) t[i++] = v;
  return t;
}

int32_t DefineReals(const std::string& library, const std::string& name, int32_t n) {
  return DefineDllFunction(library, name, DLL_CALL_CDECL, false, Types({}), n);
}

RValue Call(int32_t id, std::vector<RValue> args) {
  RValue result = RValue::String("stale");
  CallDllFunction(id, static_cast<int32_t>(args.size()), args.data(), result);
  return result;
}

std::vector<RValue> Reals(int32_t n) {
  std::vector<RValue> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(RValue::Real(i + 1));
  return v;
}

// The sum of (i + 1) * (i + 1) for i below n.
double SquareSum(int32_t n) { return n * (n + 1) * (2 * n + 1) / 6.0; }

TEST(SupportDll, RealArgumentsArriveInTheirPlaces) {
  for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 16}) {
    const int32_t id = DefineReals(TestLibrary, "wsum" + std::to_string(n), n);
    ASSERT_GE(id, 0) << n;
    const RValue r = Call(id, Reals(n));
    EXPECT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, n == 0 ? 42 : SquareSum(n)) << n;
  }
}

TEST(SupportDll, StringArgumentsAndResults) {
  const int32_t join = DefineDllFunction(TestLibrary, "join4", DLL_CALL_STDCALL, true, Types({1, 1, 1, 1}), 4);
  ASSERT_GE(join, 0);
  EXPECT_EQ(Call(join, {RValue::String("a"), RValue::String("bc"), RValue::String(""), RValue::String("d")}).str,
            "a|bc||d");
  // A real given for a string parameter arrives as empty text; a string's text stops at
  // its first NUL.
  EXPECT_EQ(Call(join, {RValue::Real(5), RValue::String(std::string("x\0y", 3)), RValue::String("z"),
                        RValue::Real(1)})
                .str,
            "|x|z|");
  const int32_t mixed = DefineDllFunction(TestLibrary, "mixed4", DLL_CALL_CDECL, true, Types({0, 1, 0, 1}), 4);
  EXPECT_EQ(Call(mixed, {RValue::Real(1.5), RValue::String("two"), RValue::Real(-3), RValue::String("four")}).str,
            "1.5 two -3 four");
  const int32_t length = DefineDllFunction(TestLibrary, "text_length", DLL_CALL_CDECL, false, Types({1}), 1);
  EXPECT_EQ(Call(length, {RValue::String("hello")}).real, 5);
  // A null text pointer gives an empty string.
  const int32_t none = DefineDllFunction(TestLibrary, "no_text", DLL_CALL_CDECL, true, Types({}), 0);
  const RValue empty = Call(none, {});
  EXPECT_TRUE(empty.IsString());
  EXPECT_EQ(empty.str, "");
}

TEST(SupportDll, ShapesBeyondTheLimitsAreRefused) {
  const size_t before = DllFunctions().size();
  EXPECT_EQ(DefineDllFunction(TestLibrary, "wsum5", DLL_CALL_CDECL, false, Types({0, 0, 1, 0, 0}), 5), -1);
  EXPECT_EQ(DefineReals(TestLibrary, "wsum16", 17), -1);
  EXPECT_EQ(DefineReals(TestLibrary, "no_such_function", 0), -1);
  EXPECT_EQ(DefineReals(QV_BINARY_DIR "/tests/fixtures/no_such_library.so", "wsum0", 0), -1);
  EXPECT_EQ(DllFunctions().size(), before);
  EXPECT_GE(DefineReals(TestLibrary, "wsum16", 16), 0);
}

TEST(SupportDll, NegativeArgumentCountTakesAnIdThatNoCallMatches) {
  const int32_t any = DefineReals(TestLibrary, "wsum0", -1);
  ASSERT_GE(any, 0);
  EXPECT_EQ(DefineReals(TestLibrary, "wsum0", 0), any + 1);
  for (const RValue& r : {Call(any, {}), Call(any, Reals(1))}) {
    EXPECT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, 0);
  }
}

TEST(SupportDll, BadIdsAndCountsGiveRealZero) {
  const int32_t id = DefineReals(TestLibrary, "wsum2", 2);
  ASSERT_GE(id, 0);
  for (const RValue& r : {Call(id, Reals(3)), Call(id, Reals(1)), Call(-1, {}), Call(1000000, Reals(2))}) {
    EXPECT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, 0);
  }
}

TEST(SupportDll, OneLibraryPerNameFreedForAllItsFunctions) {
  // The same file under a name that differs only in case is the same library.
  const std::string upper = QV_BINARY_DIR "/tests/fixtures/LIBQVTESTDLL.SO";
  const int32_t a = DefineReals(TestLibrary, "wsum1", 1);
  const int32_t b = DefineReals(upper, "wsum1", 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(DllFunctions()[static_cast<size_t>(a)].module, DllFunctions()[static_cast<size_t>(b)].module);
  EXPECT_EQ(Call(a, {RValue::Real(7)}).real, 7);
  EXPECT_EQ(Call(b, {RValue::Real(8)}).real, 8);
  FreeDllLibrary(upper);
  EXPECT_EQ(Call(a, {RValue::Real(7)}).real, 0);
  EXPECT_EQ(Call(b, {RValue::Real(8)}).real, 0);
  // Defined again, the library is loaded anew; the old ids stay unusable.
  const int32_t c = DefineReals(TestLibrary, "wsum1", 1);
  ASSERT_GT(c, b);
  EXPECT_EQ(Call(c, {RValue::Real(9)}).real, 9);
  EXPECT_EQ(Call(a, {RValue::Real(7)}).real, 0);
  FreeDllLibrary("no such name");  // nothing happens
  EXPECT_EQ(Call(c, {RValue::Real(9)}).real, 9);
}

TEST(SupportDll, AnotherNameOfTheFileIsALoadOfItsOwn) {
  // The same file by another path: freeing one name leaves the other's functions usable.
  const std::string other = QV_BINARY_DIR "/tests/fixtures/../fixtures/libqvtestdll.so";
  const int32_t a = DefineReals(TestLibrary, "wsum1", 1);
  const int32_t b = DefineReals(other, "wsum1", 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  FreeDllLibrary(TestLibrary);
  EXPECT_EQ(Call(a, {RValue::Real(7)}).real, 0);
  EXPECT_EQ(Call(b, {RValue::Real(8)}).real, 8);
  FreeDllLibrary(other);
  EXPECT_EQ(Call(b, {RValue::Real(8)}).real, 0);
}

}  // namespace
}  // namespace qv
