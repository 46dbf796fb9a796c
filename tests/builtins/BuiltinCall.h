// Calls a built-in the way compiled code does, found by name in the registry, and
// reads back the result and the message of an error it reported.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <span>
#include <string>

#include "runner/builtins/Function_Library.h"
#include "runner/support/Run_Global.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"

namespace qv::test {

inline RValue R(double v) { return RValue::Real(v); }
inline RValue S(std::string s) { return RValue::String(std::move(s)); }

struct CallOutcome {
  RValue value;
  std::string error;  // the message reported, without the place in front; empty for none
};

// Reports go nowhere but to error_last, and nothing aborts the test game.
class BuiltinTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAllBuiltinFunctions(); }

  // Calls name with the arguments; fails the test when the name is not registered with
  // a count that admits them.
  static CallOutcome Call(const std::string& name, std::initializer_list<RValue> arguments) {
    return CallAs(nullptr, name, std::span<const RValue>(arguments.begin(), arguments.size()));
  }

  // The same for a call that runs for the instance self, with the arguments in a span.
  static CallOutcome CallAs(CInstance* self, const std::string& name, std::span<const RValue> arguments) {
    CallOutcome outcome;
    int32_t id = -1;
    if (!FindFunctionId(name, id)) {
      ADD_FAILURE() << "not registered: " << name;
      return outcome;
    }
    int32_t count = GetFunctionArgCount(id);
    if (arguments.size() > static_cast<size_t>(BUILTIN_ARG_SLOTS)) {
      ADD_FAILURE() << name << " called with more than " << BUILTIN_ARG_SLOTS << " arguments";
      return outcome;
    }
    if (count >= 0 && count != static_cast<int32_t>(arguments.size())) {
      ADD_FAILURE() << name << " is registered with " << count << " arguments, called with " << arguments.size();
      return outcome;
    }
    std::array<RValue, BUILTIN_ARG_SLOTS> args{};
    int32_t argc = 0;
    for (const RValue& a : arguments) args[static_cast<size_t>(argc++)] = a;
    ErrorChannel.ErrorOccurred = false;
    ErrorChannel.ErrorLast.clear();
    BuiltinFunctions()[static_cast<size_t>(id)].handler(self, nullptr, argc, args.data(), outcome.value);
    if (ErrorChannel.ErrorOccurred) {
      size_t at = ErrorChannel.ErrorLast.rfind("\r\n\r\n");
      outcome.error = at == std::string::npos ? ErrorChannel.ErrorLast : ErrorChannel.ErrorLast.substr(at + 4);
    }
    return outcome;
  }

  // A call that must answer a real without reporting.
  static double Real(const std::string& name, std::initializer_list<RValue> arguments) {
    CallOutcome outcome = Call(name, arguments);
    EXPECT_EQ(outcome.error, "") << name;
    EXPECT_TRUE(outcome.value.IsReal()) << name;
    return outcome.value.real;
  }

  // A call that must answer a string without reporting.
  static std::string Text(const std::string& name, std::initializer_list<RValue> arguments) {
    CallOutcome outcome = Call(name, arguments);
    EXPECT_EQ(outcome.error, "") << name;
    EXPECT_TRUE(outcome.value.IsString()) << name;
    return outcome.value.str;
  }

 private:
  CErrorCapture errors_;
};

}  // namespace qv::test
