// The interpreter: runs compiled code for a self and an other instance, through the run
// form it makes of the code's tree at its first execution.
#pragma once

#include <cstdint>

#include "runner/script/Code_Completion.h"
#include "runner/script/Code_Main.h"

namespace qv {

class CCodeInstance;

// Runs code; the result is the value of the last return, assignment or call statement
// (or the expression's value). False after a run-time error, whose text is in ErrorChannel.ErrorText.
bool ExecuteCode(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result);
// ExecuteCode through a run form of the general routines alone, one for each kind of
// node, made for this call: the reference that the routines specialised for shapes are
// tested against (both must give the same values and errors).
bool ExecuteCodeByGeneralRules(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result);
// ExecuteCode, reporting a failure through ShowRuntimeError (not fatal) and clearing
// ErrorChannel.ErrorRecorded.
bool ExecuteCodeReportingError(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result);
// ExecuteCode; on failure result becomes the string "ERROR" and the caller reports.
inline bool ExecuteCodeForResult(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result) {
  if (ExecuteCode(self, other, code, result)) return true;
  result.SetString("ERROR");
  return false;
}

// The call of a script (function id 100000 + index: ExecuteScript of the script list)
// and of an extension function (id 500000 + index: CallExtensionFunction) from compiled
// code and actions. False after an error, whose text is in ErrorChannel.ErrorText.
bool CallScriptFunction(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc,
                        const RValue* args, RValue& result);
bool CallExtensionFunctionId(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc,
                             const RValue* args, RValue& result);

}  // namespace qv
