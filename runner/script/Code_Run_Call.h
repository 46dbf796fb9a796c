// The calls of the run form: built-ins through the handler the form holds, scripts with
// their arguments evaluated straight into the set the script sees, and any other
// function as the context dispatches it.
#pragma once

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

// The routine of call node n, its arguments, id and handler made, as an expression's
// value and as a statement. General: the general routine (the arguments evaluated into
// the argument arrays, then the call by id).
RunValue CallValueRoutine(const RRunNode& n, bool general);
RunStatement CallStatementRoutine(const RRunNode& n, bool general);

// The general call once the stop is checked: the arguments evaluated in order into the
// argument arrays of the calls, then the function as RExecContext::Dispatch calls it.
int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result);

// The call of a script of the script list, as a value and as a statement: what
// ExecuteScript does, with the arguments evaluated straight into the argument set the
// script will see and the code run without the general entry's checks, which its code
// passes once compiled (it is a program, and the running code's self and other always
// exist). A script that is missing or not compiled takes the general call, which gives
// its outcome. Made with the entries (Code_Exec), which reach the script list.
int32_t ScriptCall(const RRunNode& n, RExecContext& c, RValue& result);
int32_t ScriptCallStatement(const RRunNode& n, RExecContext& c, RValue& slot);

#pragma GCC visibility pop

}  // namespace qv
