/*
 * Loads the constants' names and value texts into one shared record, and separately turns name and
 * text pairs into defined constants. Loading compiles nothing. Defining checks the name first,
 * then compiles and runs the text, and adds the constant only when both succeed. The defining
 * functions take their lists as parameters and do not read the record.
 */
#include "runner/model/Constant_Main.h"

#include <algorithm>
#include <memory>

#include "platform/app/Dialog.h"
#include "runner/model/Instance_Class.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Code_Exec.h"
#include "runner/support/Resource_Section.h"

namespace qv {

RUserConstants UserConstants;

void ClearUserConstants() { UserConstants.Reset(); }

bool LoadUserConstants(CStream& stream) {
  ClearUserConstants();
  if (stream.ReadInteger() != 800) return false;
  const int32_t count = stream.ReadInteger();
  // Must come before the resizes: cast to size_t, a negative count would become a huge size.
  CheckStoredCount(stream, count, 8);  // two string lengths at least
  UserConstants.UserConstantNames.resize(static_cast<size_t>(count));
  UserConstants.UserConstantValues.resize(static_cast<size_t>(count));
  UserConstants.UserConstantCount = count;
  for (int32_t i = 0; i < count; ++i) {
    UserConstants.UserConstantNames[static_cast<size_t>(i)] = stream.ReadString();
    UserConstants.UserConstantValues[static_cast<size_t>(i)] = stream.ReadString();
  }
  return true;
}

bool RunConstantValue(CCode& code, RValue& value) {
  CInstance scratch(0, 0, 0, 0);
  return ExecuteCodeForResult(&scratch, &scratch, code, value);
}

bool EvaluateConstantValue(const std::string& text, RValue& value) {
  std::unique_ptr<CCode> code = CompileConstantValue(text);
  // Text that does not compile gives null code, so nothing runs and value keeps what it held.
  return code && RunConstantValue(*code, value);
}

bool DefineConstant(const std::string& name, const std::string& valueText) {
  const std::string trimmed = ConstantDefinitionName(name);
  if (!IsValidIdentifier(trimmed)) {
    platform::ShowMessage(InvalidConstantNameMessage(trimmed));
    return false;
  }
  RValue value;
  if (!EvaluateConstantValue(valueText, value)) {
    platform::ShowMessage(InvalidConstantValueMessage(trimmed));
    return false;
  }
  AddConstant(trimmed, value);
  return true;
}

bool DefineUserConstants(const std::vector<std::string>& names, const std::vector<std::string>& valueTexts) {
  const size_t count = std::min(names.size(), valueTexts.size());
  for (size_t i = 0; i < count; ++i) {
    // Earlier pairs stay defined: if the second of three fails, the first remains and the third is
    // not tried.
    if (!DefineConstant(names[i], valueTexts[i])) return false;
  }
  return true;
}

}  // namespace qv
