#include "runner/script/Variable_Main.h"

#include <cstdio>

#include "runner/script/Code_Instance.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_World.h"

namespace qv {

CVariableList GlobalVariables;

namespace {

// What the engine binds the variables to: the built-in variables, the instances the
// interpreter walks (installed: the running room's), and two positions of their list
// remembered between lookups by id (CacheA, CacheB): one record. Constant-initialized (the
// empty vector needs no code), so a registration from any unit's start-up finds it
// ready, and a lookup by id, which every read or write of a built-in variable makes,
// costs no guard.
struct RVariableBindings {
  std::vector<RBuiltinVariable> BuiltinTable;
  CInstanceWorld* World = nullptr;
  int32_t CacheA = 0;
  int32_t CacheB = 0;
};
constinit RVariableBindings Bindings;

std::vector<RBuiltinVariable>& Table() { return Bindings.BuiltinTable; }

}  // namespace

CInstanceWorld* InstanceWorld() { return Bindings.World; }
void SetInstanceWorld(CInstanceWorld* world) { Bindings.World = world; }

void RegisterBuiltinVariable(const std::string& name, BuiltinGetter getter, BuiltinSetter setter,
                             bool settable) {
  std::vector<RBuiltinVariable>& table = Table();
  if (static_cast<int32_t>(table.size()) >= BUILTIN_VARIABLE_MAX) {
    // A message box once the application layer offers one; the program registers fewer.
    std::fprintf(stderr, "INTERNAL ERROR: Adding too many variables\n");
    return;
  }
  table.push_back({name.substr(0, BUILTIN_VARIABLE_NAME_MAX), getter, setter, settable});
}

const std::vector<RBuiltinVariable>& BuiltinVariables() { return Table(); }

int32_t FindBuiltinVariable(const std::string& name) {
  const std::vector<RBuiltinVariable>& table = Table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string GetBuiltinVariableName(int32_t id) {
  const std::vector<RBuiltinVariable>& table = Table();
  if (id < 0 || id >= static_cast<int32_t>(table.size())) return "<unknown built-in variable>";
  return table[static_cast<size_t>(id)].name;
}

void InitGlobalVariables() {
  GlobalVariables.Clear();
  DeclaredGlobal().assign(DECLARED_GLOBAL_INITIAL, 0);
}

void DeclareGlobalVariable(int32_t id) {
  const int64_t k = static_cast<int64_t>(id) - USER_VARIABLE_ID_BASE;
  if (k < 0) return;
  std::vector<uint8_t>& flags = DeclaredGlobal();
  if (k >= static_cast<int64_t>(flags.size())) flags.resize(static_cast<size_t>(k) + 1000, 0);
  flags[static_cast<size_t>(k)] = 1;
  GlobalVariables.AddVariable(id);
}

bool GetGlobalVariable(int32_t id, int32_t index, RValue& value) {
  return GlobalVariables.GetValue(id, index, value);
}

void SetGlobalVariable(int32_t id, int32_t index, const RValue& value) {
  GlobalVariables.SetValue(id, index, value);
}

void SaveGlobalVariables(CStream& stream) {
  stream.WriteInteger(GLOBAL_VARIABLES_VERSION);
  GlobalVariables.SaveToStream(stream);
  const std::vector<uint8_t>& flags = DeclaredGlobal();
  stream.WriteInteger(static_cast<int32_t>(flags.size()));
  for (uint8_t flag : flags) stream.WriteBoolean(flag != 0);
}

bool ReadGlobalVariables(CStream& stream, RGlobalScope& scope) {
  scope = RGlobalScope{};
  try {
    if (stream.ReadInteger() != GLOBAL_VARIABLES_VERSION) return true;
    scope.variables.LoadFromStream(stream);
    const int32_t n = stream.ReadInteger();
    if (n < 0 || static_cast<int64_t>(n) * 4 > stream.Remaining()) return false;
    scope.declared.assign(static_cast<size_t>(n), 0);
    for (uint8_t& flag : scope.declared) flag = stream.ReadBoolean() ? 1 : 0;
    scope.present = true;
    return true;
  } catch (const EStreamReadError&) {
    return false;
  }
}

void InstallGlobalVariables(RGlobalScope&& scope) {
  if (!scope.present) return;
  GlobalVariables = std::move(scope.variables);
  DeclaredGlobal() = std::move(scope.declared);
}

bool LoadGlobalVariables(CStream& stream) {
  RGlobalScope scope;
  if (!ReadGlobalVariables(stream, scope)) return false;
  InstallGlobalVariables(std::move(scope));
  return true;
}

bool GetInstanceVariable(CCodeInstance* instance, int32_t id, int32_t index, RValue& value) {
  if (id < BUILTIN_VARIABLE_ID_LIMIT) {
    const std::vector<RBuiltinVariable>& table = Table();
    if (id < 0 || id >= static_cast<int32_t>(table.size()) || !table[id].getter) return false;
    return table[id].getter(EngineInstance(instance), index, value);
  }
  return instance->variables.GetValue(id, index, value);
}

bool SetInstanceVariable(CCodeInstance* instance, int32_t id, int32_t index, const RValue& value) {
  if (id < BUILTIN_VARIABLE_ID_LIMIT) {
    const std::vector<RBuiltinVariable>& table = Table();
    if (id < 0 || id >= static_cast<int32_t>(table.size())) return false;
    const RBuiltinVariable& v = table[id];
    if (!v.settable || !v.setter) return false;
    return v.setter(EngineInstance(instance), index, value);
  }
  instance->variables.SetValue(id, index, value);
  return true;
}

CCodeInstance* FindInstanceById(int32_t id, bool forRead) {
  if (!Bindings.World) return nullptr;
  // After an instance changed into another object the old one (destroyed) and its
  // replacement share the id until the next purge: the live one is the answer, for
  // writing too, wherever the two stand in the list.
  const int32_t count = Bindings.World->InstanceCount();
  if (Bindings.CacheA < count) {
    CCodeInstance* instance = Bindings.World->InstanceAt(Bindings.CacheA);
    if (instance && instance->id == id && !instance->deleted) return instance;
  }
  if (Bindings.CacheB < count) {
    CCodeInstance* instance = Bindings.World->InstanceAt(Bindings.CacheB);
    if (instance && instance->id == id && !instance->deleted) return instance;
  }
  Bindings.CacheB = Bindings.CacheA;
  CCodeInstance* destroyed = nullptr;
  for (int32_t n = count - 1; n >= 0; --n) {
    CCodeInstance* instance = Bindings.World->InstanceAt(n);
    if (!instance || instance->id != id) continue;
    if (!instance->deleted) {
      Bindings.CacheA = n;
      return instance;
    }
    if (!destroyed) destroyed = instance;
  }
  return forRead ? nullptr : destroyed;
}

bool GetTargetVariable(int32_t target, int32_t id, int32_t index, RValue& value) {
  CCodeInstance* found = TargetInstanceForRead(target);
  if (!found) return false;
  return GetInstanceVariable(found, id, index, value);
}

CCodeInstance* TargetInstanceForRead(int32_t target) {
  CCodeInstance* found = nullptr;
  if (target == TARGET_ALL) {
    const int32_t count = Bindings.World ? Bindings.World->InstanceCount() : 0;
    for (int32_t i = 0; i < count && !found; ++i) {
      CCodeInstance* instance = Bindings.World->InstanceAt(i);
      if (instance && !instance->deleted) found = instance;
    }
  } else if (target < 0) {
    return nullptr;
  } else if (target >= INSTANCE_ID_BASE) {
    found = FindInstanceById(target, true);
  } else if (Bindings.World) {
    const int32_t count = Bindings.World->ObjectInstanceCount(target);
    for (int32_t i = 0; i < count && !found; ++i) {
      CCodeInstance* instance = Bindings.World->ObjectInstance(target, i);
      if (instance && !instance->deleted) found = instance;
    }
  }
  return found;
}

bool SetTargetVariable(int32_t target, int32_t id, int32_t index, const RValue& value) {
  if (target == TARGET_ALL) {
    bool result = true;
    // A setter may change the list (a built-in that destroys or moves instances): the
    // count is re-read at every step, so no position past the end is ever used.
    for (int32_t i = 0; Bindings.World && i < Bindings.World->InstanceCount(); ++i) {
      CCodeInstance* instance = Bindings.World->InstanceAt(i);
      if (instance && !instance->deleted) result = SetInstanceVariable(instance, id, index, value);
    }
    return result;
  }
  if (target < 0) return false;
  if (target >= INSTANCE_ID_BASE) {
    CCodeInstance* instance = FindInstanceById(target, false);
    if (!instance || instance->deleted) return true;
    return SetInstanceVariable(instance, id, index, value);
  }
  bool result = true;
  for (int32_t i = 0; Bindings.World && i < Bindings.World->ObjectInstanceCount(target); ++i) {
    CCodeInstance* instance = Bindings.World->ObjectInstance(target, i);
    if (instance && !instance->deleted) result = SetInstanceVariable(instance, id, index, value);
  }
  return result;
}

}  // namespace qv
