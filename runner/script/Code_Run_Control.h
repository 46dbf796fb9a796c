// The statements of the run form that direct others: blocks, if, the loops (while, do,
// for and its counting forms, repeat), return, switch, with, and the statements that end
// or pass over others.
#pragma once

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

// The routine of statement node n, its parts made, for its kind and shape: a statement
// whose parts are missing, or that is none, is refused when run. A for loop's node also
// learns here whether it counts (RRunNode::counter, count_step). General: the kind's
// general routine, as the reference form has it.
RunStatement ControlRoutine(RRunNode& n, bool general);
// The routine of a program's root that is no block: an empty program does nothing, and
// any other is refused when run.
RunStatement RootRoutine(const RRunNode& n);

#pragma GCC visibility pop

}  // namespace qv
