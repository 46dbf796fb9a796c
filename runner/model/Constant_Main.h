// The game's own constants as stored in the game data: names and value texts, kept in
// their stored order until the preparation pass defines them; and their definition,
// which compiles each value and runs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/Code_Main.h"
#include "runner/support/Support_Stream.h"

namespace qv {

// The user constants as read from the game data, names and value texts in parallel:
// one record, read through UserConstants.
struct RUserConstants {
  std::vector<std::string> UserConstantNames;
  std::vector<std::string> UserConstantValues;
  int32_t UserConstantCount = 0;
  // None (ClearUserConstants).
  void Reset() { *this = RUserConstants(); }
};
extern RUserConstants UserConstants;

void ClearUserConstants();
// Version 800, the count, then name and value text per constant (no blocks).
bool LoadUserConstants(CStream& stream);

// Compiles the text as an expression (CompileConstantValue) and runs it with a scratch
// instance (id 0 at 0, 0, object 0) as self and other. False when it does not compile
// (the message stays in ErrorChannel.ErrorText, unshown) or fails to run (value is then the string
// "ERROR").
bool EvaluateConstantValue(const std::string& text, RValue& value);
// Its second half: the compiled value run with the scratch instance.
bool RunConstantValue(CCode& code, RValue& value);
// Defines one user constant: the name trimmed of blanks and control characters must be
// a valid identifier and the value text must evaluate; otherwise a message box says
// which, and the result is false.
bool DefineConstant(const std::string& name, const std::string& valueText);
// DefineConstant for each pair in order; false at the first failure, defining no more.
bool DefineUserConstants(const std::vector<std::string>& names, const std::vector<std::string>& valueTexts);

}  // namespace qv
