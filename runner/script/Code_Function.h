// The registry of built-in functions and the one id space of every callable:
// built-ins below 100000, scripts from 100000, extension functions from 500000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/Code_Main.h"

namespace qv {

class CInstance;

constexpr int32_t BUILTIN_ARG_SLOTS = 16;
constexpr int32_t SCRIPT_ID_BASE = 100000;
constexpr int32_t EXTENSION_ID_BASE = 500000;
constexpr size_t BUILTIN_NAME_MAX = 64;

// Every built-in: self and other may be null; args has 16 slots, those beyond argc are
// real 0; result is preset to real 0 with an empty string. Errors are reported by the
// handler itself through ShowRuntimeError; the call never fails.
using BuiltinHandler = void (*)(CInstance* self, CInstance* other, int32_t argc,
                                const RValue* args, RValue& result);

struct RBuiltinFunction {
  std::string name;
  BuiltinHandler handler = nullptr;
  int32_t argument_count = 0;  // -1: any number (0 to 16)
};

// Appends a record; the name is cut to 64 characters.
void RegisterBuiltinFunction(const std::string& name, BuiltinHandler handler, int32_t argument_count);

// Runs every family's registrar once, in the fixed order that gives the ids.
void RegisterAllBuiltinFunctions();

const std::vector<RBuiltinFunction>& BuiltinFunctions();

// Registered argument count of a built-in, -1 for a script, the declared count of an
// extension function, -100 for an id that names nothing.
int32_t GetFunctionArgCount(int32_t id);

// Scripts first, then extension functions, then built-ins; exact, case-sensitive.
bool FindFunctionId(const std::string& name, int32_t& id);

}  // namespace qv
