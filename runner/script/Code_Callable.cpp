#include "runner/script/Code_Callable.h"

#include <vector>

#include "runner/script/Code_Function.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Script_Main.h"

namespace qv {

int32_t GetFunctionArgCount(int32_t id) {
  if (id >= EXTENSION_ID_BASE) return GetExtensionFunctionArgCount(id - EXTENSION_ID_BASE);
  if (id >= SCRIPT_ID_BASE) return -1;
  const std::vector<RBuiltinFunction>& table = BuiltinFunctions();
  if (id < 0 || id >= static_cast<int32_t>(table.size())) return -100;
  return table[static_cast<size_t>(id)].argument_count;
}

bool FindFunctionId(const std::string& name, int32_t& id) {
  // Scripts and extension functions hide built-ins of the same name. Both lookups answer
  // "none" until the script list and the extension packages are built.
  const int32_t script = FindScriptByName(name);
  if (script >= 0) {
    id = SCRIPT_ID_BASE + script;
    return true;
  }
  const int32_t extension = FindExtensionFunctionId(name);
  if (extension >= 0) {
    id = EXTENSION_ID_BASE + extension;
    return true;
  }
  const std::vector<RBuiltinFunction>& table = BuiltinFunctions();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].name == name) {
      id = static_cast<int32_t>(i);
      return true;
    }
  }
  id = -1;
  return false;
}

}  // namespace qv
