// Names that the compiler replaces by values: the game's resource names (their
// indexes), the built-in constants and the user constants. Looked up at compile time only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/Code_Main.h"

namespace qv {

constexpr int32_t BUILTIN_CONSTANT_COUNT = 289;
// The constant lists grow by this many entries whenever they are full.
constexpr size_t CONSTANT_TABLE_GROWTH = 10;

// Appends one entry. Entries are never removed; a name may occur more than once and the
// latest definition hides the earlier ones.
void AddConstant(const std::string& name, const RValue& value);
// AddConstant with a real.
void RegisterBuiltinConstant(const std::string& name, double number);
// The module initialisation: the table holds the 289 built-in constants, first and
// once, from its first use on; this makes sure of it at program start.
void RegisterBuiltinConstants();

// The parallel lists, in the order of definition (built-in constants first).
const std::vector<std::string>& ConstantNames();
const std::vector<RValue>& ConstantValues();

// Not empty, a letter or "_" first, then letters, digits or "_".
bool IsValidIdentifier(const std::string& text);

// A user constant's value text compiled as an expression (null when it does not
// compile, the message in ErrorChannel.ErrorText). The model runs it (Constant_Main): a value may read
// what an instance reads.
std::unique_ptr<CCode> CompileConstantValue(const std::string& text);
// The name as a constant is defined under: trimmed of blanks and control characters.
std::string ConstantDefinitionName(const std::string& name);
// The texts of the two failures of a definition (two spaces before "is").
std::string InvalidConstantNameMessage(const std::string& name);   // "Constant name NAME  is not valid."
std::string InvalidConstantValueMessage(const std::string& name);  // "Value for constant NAME  is not valid."
// What the compiler asks of the game for a name: the index of the resource of that name,
// or -1. The engine installs it (builtins/Constant_Resource); while none is installed no
// name is a resource.
using ResourceNameResolver = int32_t (*)(const std::string& name);
void SetResourceNameResolver(ResourceNameResolver resolver);

// The compiler's lookup: the resource names first (objects, sprites, sounds,
// backgrounds, paths, fonts, time lines, scripts, rooms, trigger constants), then the
// constant table from the last entry to the first. Exact, case-sensitive.
bool FindConstantValue(const std::string& name, RValue& value);

}  // namespace qv
