// The interpreter: runs compiled code for a self and an other instance, through the run
// form it makes of the code's tree at its first execution.
#pragma once

#include <cstdint>

#include "platform/os/Signals.h"
#include "runner/script/Code_Main.h"

namespace qv {

class CCodeInstance;

// Completion codes of statements.
enum : int32_t {
  EXEC_NORMAL = 0,
  EXEC_ERROR = -1,
  EXEC_EXIT = -2,  // exit or return
  EXEC_BREAK = -3,
  EXEC_CONTINUE = -4,
};

// The program was asked to stop (a stop signal): running code ends at its next loop
// turn or call as if by exit, without an error, so that no loop of the game's code can
// hold the program. Kept to one load: it is checked on every turn of every loop.
inline bool ExecutionStopRequested() { return platform::StopRequested(); }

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

// Nested executions (scripts calling scripts, code run by built-ins, events performed
// from code) end in an error instead of exhausting the stack: at most
// MAX_EXECUTION_DEPTH executions may be active at once, and an execution does not start
// when the ones below it already use more than EXECUTION_STACK_BUDGET bytes of stack.
constexpr int32_t MAX_EXECUTION_DEPTH = 1000;
constexpr size_t EXECUTION_STACK_BUDGET = size_t{4} << 20;
constexpr const char* RECURSION_MESSAGE = "Recursion too deep: too many nested script calls or executions.";

// The call of a script (function id 100000 + index: ExecuteScript of the script list)
// and of an extension function (id 500000 + index: CallExtensionFunction) from compiled
// code and actions. False after an error, whose text is in ErrorChannel.ErrorText.
bool CallScriptFunction(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc,
                        const RValue* args, RValue& result);
bool CallExtensionFunctionId(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc,
                             const RValue* args, RValue& result);

}  // namespace qv
