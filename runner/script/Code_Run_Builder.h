// The builder of run forms: the tree of compiled code made into run nodes, each of which
// takes from its family (Code_Run_Expression, _Assign, _Control, _Call) the routine for
// its shape.
#pragma once

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

// Builds into form the run form of code's tree (general: of its general routines alone).
void BuildRunForm(const CCode& code, RRunForm& form, bool general);
// Makes code's run form, at its first execution.
__attribute__((noinline, cold)) void BuildRunForm(const CCode& code);

inline const RRunForm& RunFormOf(const CCode& code) {
  if (!code.run_form) [[unlikely]] BuildRunForm(code);
  return *code.run_form;
}

#pragma GCC visibility pop

}  // namespace qv
