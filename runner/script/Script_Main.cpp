#include "runner/script/Script_Main.h"

#include <algorithm>

#include "runner/support/Resource_Section.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"

namespace qv {

RScriptList Scripts;

namespace {

// Reads one existing slot's script record into slot; false for another version (a
// record cut short throws).
bool LoadScriptBody(CStream& block, std::unique_ptr<CScript>& slot) {
  auto script = std::make_unique<CScript>();
  if (!script->LoadFromStream(block)) return false;
  slot = std::move(script);
  return true;
}

// A change to the code of the listed scripts.
void CodeChanged() { ++Scripts.code_generation; }

}  // namespace

void ClearScripts() {
  CodeChanged();
  Scripts.slots.clear();
  Scripts.names.clear();
}

bool LoadScripts(CStream& stream) {
  ClearScripts();
  // The scripts are gathered aside and taken with their names at the end: a section that
  // throws part way leaves the list empty, never scripts without names.
  RResourceSlots slots;
  std::vector<std::unique_ptr<CScript>> loaded;
  const bool ok = ReadResourceSection(stream, SCRIPT_SECTION_VERSION, slots, [&](int32_t index, CStream& block) {
    if (loaded.size() < slots.names.size()) loaded.resize(slots.names.size());
    return LoadScriptBody(block, loaded[static_cast<size_t>(index)]);
  });
  if (!ok) {
    ClearScripts();
    return false;
  }
  loaded.resize(slots.names.size());
  Scripts.slots = std::move(loaded);
  Scripts.names = std::move(slots.names);
  return true;
}

bool CompileScripts() {
  for (int32_t i = 0; i < GetScriptCount(); ++i)
    if (!CompileScript(i)) return false;
  return true;
}

bool CompileScript(int32_t index) {
  if (!ScriptExists(index)) return true;
  CScript& script = *Scripts.slots[static_cast<size_t>(index)];
  CodeChanged();
  return CompileReportingError([&script] { return script.Compile(); },
                               "COMPILATION ERROR in Script: " + GetScriptName(index), true);
}

int32_t GetScriptCount() { return static_cast<int32_t>(Scripts.slots.size()); }

bool ScriptExists(int32_t index) { return GetScript(index) != nullptr; }

std::string GetScriptName(int32_t index) {
  if (!ScriptExists(index)) return "<undefined>";
  return Scripts.names[static_cast<size_t>(index)];
}

int32_t FindScriptByName(const std::string& name) {
  for (int32_t i = 0; i < GetScriptCount(); ++i) {
    if (ScriptExists(i) && Scripts.names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

void PrefixScriptError(int32_t index) {
  ErrorChannel.ErrorText = "In script " + GetScriptName(index) + ":\r" + ErrorChannel.ErrorText;
}

}  // namespace qv
