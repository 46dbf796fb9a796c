// The registry of built-in functions, and the id ranges of every callable: built-ins
// below 100000, scripts from 100000, extension functions from 500000 (the lookups over
// all three are in Code_Callable.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runner/script/Code_Value.h"

namespace qv {

class CInstance;

constexpr int32_t BUILTIN_ARG_SLOTS = 16;
constexpr int32_t SCRIPT_ID_BASE = 100000;
constexpr int32_t EXTENSION_ID_BASE = 500000;
constexpr size_t BUILTIN_NAME_MAX = 64;
// The table grows by this many records whenever it is full.
constexpr size_t BUILTIN_TABLE_GROWTH = 10;

// Every built-in: self and other may be null; args has 16 slots, those beyond argc are
// real 0; result is preset to real 0 with an empty string. Errors are reported by the
// handler itself through ShowRuntimeError; the call never fails.
using BuiltinHandler = void (*)(CInstance* self, CInstance* other, int32_t argc,
                                const RValue* args, RValue& result);

// The same built-in reading its arguments where they are: args[i] points at the i-th
// argument's value, for exactly argument_count of them (no entries beyond), so that a
// call hands in a variable's value without copying it; result as the handler's. A
// built-in offers this form beside its handler only when it needs neither instance,
// neither runs code of the game nor changes a variable, and does what the handler does
// on the same values: the values it reads then stay as they are while it runs, and
// which form a call takes is never seen.
using BuiltinInPlaceHandler = void (*)(const RValue* const* args, RValue& result);
// The in-place form of a built-in whose result is always a real with an empty text,
// giving that real: for a call whose value is only tested (an if's condition), which
// then makes no value of it.
using BuiltinInPlaceReal = double (*)(const RValue* const* args);

struct RBuiltinFunction {
  std::string name;
  BuiltinHandler handler = nullptr;
  int32_t argument_count = 0;  // -1: any number (0 to 16)
  // Needs nothing of the running game (no window, device, room, file or other program)
  // and changes nothing outside the language: arithmetic, texts, colours. Only such
  // calls may be run before the game exists, when it is packed.
  bool self_contained = false;
  BuiltinInPlaceHandler in_place = nullptr;  // the form above, or null; only for a fixed count
  BuiltinInPlaceReal in_place_real = nullptr;  // the same giving its real, or null
};

// Appends a record; the name is cut to 64 characters.
void RegisterBuiltinFunction(const std::string& name, BuiltinHandler handler, int32_t argument_count,
                             bool self_contained = false);

const std::vector<RBuiltinFunction>& BuiltinFunctions();

// One line of a family's registration table.
struct BuiltinTableEntry {
  const char* name;
  BuiltinHandler handler;
  int32_t argument_count;
  bool self_contained = false;  // see RBuiltinFunction
};

// Registers the lines of a family's table in order; with self_contained every line is
// (a family that only computes).
void RegisterBuiltinTable(std::span<const BuiltinTableEntry> table, bool self_contained = false);

// A handler's form that reads its arguments in place (BuiltinInPlaceHandler), given to
// every registered built-in of a fixed argument count whose handler is handler.
struct BuiltinInPlaceEntry {
  BuiltinHandler handler;
  BuiltinInPlaceHandler in_place;
  BuiltinInPlaceReal in_place_real = nullptr;  // for a handler whose result is always a real
};
void RegisterInPlaceHandlers(std::span<const BuiltinInPlaceEntry> entries);

// Whether the call with this id is to a built-in that is self-contained (see
// RBuiltinFunction); false for scripts, extension functions and unknown ids.
bool IsSelfContainedBuiltin(int32_t id);

// No built-in makes a text longer than the operators may (MAX_STRING_LENGTH of
// Code_Operator.h). True when a text of length bytes may be made; otherwise the
// operators' "String too long." is reported as the built-in's error (not fatal) and the
// built-in answers the empty string. The interpreter applies the same to every call's
// text result, so a built-in that cannot know its length beforehand is held to it too.
bool BuiltinTextFits(uint64_t length);

}  // namespace qv
