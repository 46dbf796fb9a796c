// The forms the lines of the built-ins' lists (runner/names/Function_*_Table.h,
// Variable_*_Table.h) take in the engine's own tables: an entry with its handler, or with
// its getter and setter. A unit that includes a list after this header has the entries of
// a BuiltinTableEntry or RBuiltinVariableEntry table.
#pragma once

#define QV_FUNCTION(name, handler, argument_count) {name, handler, argument_count},
#define QV_SELF_CONTAINED_FUNCTION(name, handler, argument_count) {name, handler, argument_count, true},
#define QV_VARIABLE(name, array, getter, setter) {name, array, getter, setter},
#define QV_READ_ONLY_VARIABLE(name, array, getter) {name, array, getter, nullptr},
