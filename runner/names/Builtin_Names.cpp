/*
 * Expands the shared lists of built-ins into constant tables that carry names and argument counts
 * but hardly any handlers, so they can be built without the engine. The four macros must be
 * defined before the lists are included, since they decide what each line becomes.
 * BuiltinFunctionNames and BuiltinVariableNames join the tables into vectors, and
 * RegisterBuiltinNames passes those, in the same order, to the language's registries.
 */
#include "runner/names/Builtin_Names.h"

#include <span>

#include "runner/builtins/Function_Color.h"
#include "runner/builtins/Function_Math.h"

namespace qv {

namespace {

// A list's line without the engine: the handler of a self-contained built-in only, and
// of a variable whether it has a setter.
#define QV_FUNCTION(name, handler, argument_count) {name, nullptr, argument_count},
// The handler is named here, so it must be declared by an included header; QV_FUNCTION drops its
// handler argument, which therefore needs no declaration.
#define QV_SELF_CONTAINED_FUNCTION(name, handler, argument_count) {name, handler, argument_count, true},
#define QV_VARIABLE(name, array, getter, setter) {name, true},
#define QV_READ_ONLY_VARIABLE(name, array, getter) {name, false},

constexpr BuiltinTableEntry kActionNames[] = {
#include "runner/names/Function_Action_Table.h"
};
constexpr BuiltinTableEntry kGraphicsNames[] = {
#include "runner/names/Function_Graphics_Table.h"
};
constexpr BuiltinTableEntry kGameNames[] = {
#include "runner/names/Function_Game_Table.h"
};
constexpr BuiltinTableEntry kFileNames[] = {
#include "runner/names/Function_File_Table.h"
};
constexpr BuiltinTableEntry kInteractionNames[] = {
#include "runner/names/Function_Interaction_Table.h"
};
constexpr BuiltinTableEntry kDPlayNames[] = {
#include "runner/names/Function_DPlay_Table.h"
};
constexpr BuiltinTableEntry kMiscNames[] = {
#include "runner/names/Function_Misc_Table.h"
};
constexpr BuiltinTableEntry kResourceNames[] = {
#include "runner/names/Function_Resource_Table.h"
};
constexpr BuiltinTableEntry kParticlesNames[] = {
#include "runner/names/Function_Particles_Table.h"
};
constexpr BuiltinTableEntry kDataStructuresNames[] = {
#include "runner/names/Function_Data_Structures_Table.h"
};
constexpr BuiltinTableEntry kSoundNames[] = {
#include "runner/names/Function_Sound_Table.h"
};
constexpr BuiltinTableEntry k3DNames[] = {
#include "runner/names/Function_3D_Table.h"
};

// The array, getter and setter of a list's line are dropped by the macros, leaving just these two
// fields.
struct RVariableName {
  const char* name;
  bool settable;
};

constexpr RVariableName kInstanceVariableNames[] = {
#include "runner/names/Variable_Instance_Table.h"
};
constexpr RVariableName kGlobalVariableNames[] = {
#include "runner/names/Variable_Global_Table.h"
};

#undef QV_FUNCTION
#undef QV_SELF_CONTAINED_FUNCTION
#undef QV_VARIABLE
#undef QV_READ_ONLY_VARIABLE

}  // namespace

std::vector<RBuiltinFunction> BuiltinFunctionNames() {
  std::vector<RBuiltinFunction> names;
  // An entry counts as self-contained if its whole family is or if its own line says so.
  auto add = [&](std::span<const BuiltinTableEntry> family, bool self_contained) {
    for (const BuiltinTableEntry& entry : family)
      names.push_back({entry.name, entry.handler, entry.argument_count, self_contained || entry.self_contained});
  };
  // The families in the function library's order, which gives the ids; the arithmetic
  // family is self-contained whole.
  add(kActionNames, false);
  // This family comes from a function instead of a list above, with its handlers. Its place
  // matters: moving it, or any other call here, would shift the ids of the functions after it.
  add(MathFunctionTable(), true);
  add(kGraphicsNames, false);
  add(kGameNames, false);
  add(kFileNames, false);
  add(kInteractionNames, false);
  add(kDPlayNames, false);
  add(kMiscNames, false);
  add(kResourceNames, false);
  add(kParticlesNames, false);
  add(kDataStructuresNames, false);
  add(kSoundNames, false);
  add(k3DNames, false);
  return names;
}

std::vector<RBuiltinVariable> BuiltinVariableNames() {
  std::vector<RBuiltinVariable> names;
  // Instance variables come before global ones. The arrays differ in length and so in type, hence
  // the explicit spans.
  for (const std::span<const RVariableName> list : {std::span<const RVariableName>(kInstanceVariableNames),
                                                    std::span<const RVariableName>(kGlobalVariableNames)})
    for (const RVariableName& variable : list) names.push_back({variable.name, nullptr, nullptr, variable.settable});
  return names;
}

// The static flag makes a second call return before anything is registered twice.
void RegisterBuiltinNames() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const RBuiltinFunction& function : BuiltinFunctionNames())
    RegisterBuiltinFunction(function.name, function.handler, function.argument_count, function.self_contained);
  for (const RBuiltinVariable& variable : BuiltinVariableNames())
    RegisterBuiltinVariable(variable.name, nullptr, nullptr, variable.settable);
}

}  // namespace qv
