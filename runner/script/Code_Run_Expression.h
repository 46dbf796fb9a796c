// The expressions of the run form: the leaves (constants, arguments, user and built-in
// variables and their elements), the operators, and their paths on plain numbers.
#pragma once

#include <cstdint>

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

// The shapes of expression node that the run form's builder makes, each read by routines
// of its own.
enum class RExpressionShape : uint8_t {
  NONE,             // no expression, or one whose parts are missing
  CONSTANT,
  CALL,             // its arguments, id and handler made (Code_Run_Call)
  OPERATOR,         // unary or binary, its operands made
  VARIABLE,         // a variable of any shape, read by the general routine
  ARGUMENT,         // argument0 .. argument15 of self: its entry
  BUILTIN,          // a built-in variable of self, of other or without a target: its getter
  BUILTIN_ELEMENT,  // an element of one, of a constant target, its indexes made
  USER_VARIABLE,    // a user variable of a fixed target: its id, target and slot
  USER_ELEMENT,     // an element of a user array of a fixed target the context reaches
                    // directly: its id, target, slot and indexes
};

// Sets the routines of expression node n, whose parts are made, for its shape: its value
// and general routine, and where the shape has them its place, its path on numbers and
// its kind of leaf. General: the kind's general routine alone (the shapes NONE, CONSTANT,
// CALL, OPERATOR and VARIABLE), as the reference form has it.
void ChooseExpressionRoutines(RRunNode& n, RExpressionShape shape, bool general);

// True when n is an element of a local array whose indexes are locals, read on numbers
// by its path (USER_ELEMENT): the loops that walk a row read it in place.
bool IsLocalElementRead(const RRunNode& n);

#pragma GCC visibility pop

}  // namespace qv
