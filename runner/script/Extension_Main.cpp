#include "runner/script/Extension_Main.h"

#include <algorithm>
#include <array>
#include <exception>

#include "platform/app/Dialog.h"
#include "runner/support/Support_Secure.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Support_DLL.h"

namespace qv {

RExtensionState Extensions;

const char* const ExtensionSecureMessage = "In secure mode you cannot use extension packages.";

namespace {

// Every file of every package, in order.
template <typename F>
void ForEachFile(F&& visit) {
  for (auto& package : Extensions.ExtensionPackages)
    for (auto& file : package->files) visit(*package, *file);
}

bool InTables(int32_t id) { return id >= 0 && id <= Extensions.MaxExtensionFunctionId && static_cast<size_t>(id) < Extensions.ExtensionDllIds.size(); }

void Fail(const std::string& message) {
  if (!ErrorChannel.ErrorRecorded) {
    ErrorChannel.ErrorRecorded = true;
    ErrorChannel.ErrorText = message;
  }
}

}  // namespace

void ClearExtensionPackages() { Extensions.ExtensionPackages.clear(); }

bool LoadExtensionPackages(CStream& stream) {
  ClearExtensionPackages();
  if (stream.ReadInteger() != EXTENSION_VERSION) return false;
  const int32_t count = stream.ReadInteger();
  // A package record holds at least its version, two names, a file count and a block.
  CheckStoredCount(stream, count, 20);
  Extensions.ExtensionPackages.resize(static_cast<size_t>(count));
  for (auto& package : Extensions.ExtensionPackages) {
    package = std::make_unique<CExtensionPackage>();
    // A record cut short or content that does not inflate throws, like every read of
    // the game data; only a record the reader refuses has the message.
    if (!package->LoadFromStream(stream)) {
      platform::ShowMessage("Error in loading extension packages.");
      return false;
    }
  }
  return true;
}

void SizeExtensionTables() {
  Extensions.MaxExtensionFunctionId = 0;
  ForEachFile([](CExtensionPackage&, CExtensionFile& file) {
    for (auto& f : file.functions) Extensions.MaxExtensionFunctionId = std::max(Extensions.MaxExtensionFunctionId, f->id);
  });
  const size_t size = static_cast<size_t>(Extensions.MaxExtensionFunctionId) + 1;
  Extensions.ExtensionDllIds.assign(size, -1);
  Extensions.ExtensionIsScript.assign(size, 0);
  Extensions.ExtensionCodes.clear();
  Extensions.ExtensionCodes.resize(size);
}

bool PrepareExtensionFunction(const CExtensionPackage& package, const CExtensionFile& file, CExtensionFunction& f) {
  // A negative id has no entry in the tables; its DLL function is still defined and so
  // takes its DLL id, which the game's own definitions then follow.
  const bool in_tables = f.id >= 0 && static_cast<size_t>(f.id) < Extensions.ExtensionDllIds.size();
  const size_t id = in_tables ? static_cast<size_t>(f.id) : 0;
  if (file.kind == EXTENSION_FILE_DLL) {
    const std::string temp = GetTempDirectory();
    // Without a temp folder the library was never written: nothing to bind.
    if (temp.empty()) return true;
    std::array<int32_t, 17> types{};
    for (int32_t i = 0; i < 17; ++i)
      types[static_cast<size_t>(i)] = f.GetArgType(i) == EXTENSION_TYPE_STRING ? DLL_ARG_STRING : DLL_ARG_REAL;
    const int32_t call = f.call_type == EXTENSION_CALL_CDECL ? DLL_CALL_CDECL : DLL_CALL_STDCALL;
    // The library's name is written as a game writes it from temp_directory, so that
    // external_free of that name frees the package's functions too.
    const std::string library = temp + "\\" + package.folder + "\\" + file.file_name;
    const int32_t dll = DefineDllFunction(library, f.external_name, call, f.result_type == EXTENSION_TYPE_STRING,
                                          types, f.argument_count);
    if (in_tables) {
      Extensions.ExtensionDllIds[id] = dll;
      Extensions.ExtensionIsScript[id] = 0;
    }
    return true;
  }
  if (!in_tables || file.kind != EXTENSION_FILE_SCRIPT) return true;
  Extensions.ExtensionCodes[id].reset();
  if (f.script_body.empty()) return true;
  Extensions.ExtensionCodes[id] = CCode::Create(f.script_body, false);
  f.script_body.clear();
  if (!CompileReportingError(*Extensions.ExtensionCodes[id], "COMPILATION ERROR in extension package " + package.name, true))
    return false;
  Extensions.ExtensionIsScript[id] = 1;
  return true;
}

std::string MissingFileFunctionMessage(const CExtensionFile& file, bool initialization) {
  const std::string& name = initialization ? file.init_function : file.final_function;
  if (name.empty() || file.FindFunctionByName(name)) return std::string();
  return std::string(initialization ? "Could not locate initialization function "
                                    : "Could not locate finalization function ") + name;
}

int32_t FindExtensionFunctionId(const std::string& name) {
  for (auto& package : Extensions.ExtensionPackages) {
    CExtensionFunction* f = package->FindFunctionByName(name);
    if (f && f->id >= 0) return f->id;
  }
  return -1;
}

int32_t GetExtensionFunctionArgCount(int32_t id) {
  int32_t count = -100;
  for (auto& package : Extensions.ExtensionPackages) {
    if (CExtensionFunction* f = package->FindFunctionById(id)) {
      count = f->argument_count;
      if (count >= 0) break;
    }
  }
  return count;
}

std::string GetExtensionFunctionName(int32_t id) {
  for (auto& package : Extensions.ExtensionPackages) {
    CExtensionFunction* f = package->FindFunctionById(id);
    if (f && !f->name.empty()) return f->name;
  }
  return std::string();
}

bool CallExtensionFunction(int32_t id, CCodeInstance* self, CCodeInstance* other, int32_t n, const RValue* args,
                           RValue& result) {
  if (!InTables(id)) return false;
  if (SecureMode) {
    Fail(ExtensionSecureMessage);
    return false;
  }
  const size_t i = static_cast<size_t>(id);
  if (Extensions.ExtensionIsScript[i] == 0) {
    CallDllFunction(Extensions.ExtensionDllIds[i], n, args, result);
    return true;
  }
  if (!Extensions.ExtensionCodes[i]) return false;
  bool ok = false;
  {
    CArgumentFrame frame(std::clamp(n, 0, ARGUMENT_COUNT), args);
    result.SetReal(0.0);
    ok = ExecuteCodeForResult(self, other, *Extensions.ExtensionCodes[i], result);
    if (!ok)
      ErrorChannel.ErrorText = "In extension function " + GetExtensionFunctionName(id) + ":\r" + ErrorChannel.ErrorText;
  }
  return ok;
}

}  // namespace qv
