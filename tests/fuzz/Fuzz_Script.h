// The names the script fuzz targets' programs may use: built-ins of 0, 1, 2 and any
// number of arguments that do nothing but give 1, and two object constants. No other
// built-in is registered, so a program reaches nothing outside the interpreter. Errors
// are neither shown nor logged.
#pragma once

#include "runner/support/Option_Main.h"
#include "tests/script/Script_Test_Support.h"

namespace qv::fuzz {

inline void Noop(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(1); }

// Registers them on the first call; every input calls it.
inline void EnsureScriptNames() {
  static const bool registered = [] {
    EnsureBuiltin("f0", Noop, 0);
    EnsureBuiltin("f1", Noop, 1);
    EnsureBuiltin("f2", Noop, 2);
    EnsureBuiltin("fany", Noop, -1);
    AddConstant("obj_a", RValue::Real(0));
    AddConstant("obj_b", RValue::Real(1));
    GameSettings.DisplayErrors = false;
    GameSettings.WriteErrorLog = false;
    return true;
  }();
  (void)registered;
}

}  // namespace qv::fuzz
