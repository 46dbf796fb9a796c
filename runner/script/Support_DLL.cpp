#include "runner/script/Support_DLL.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "platform/os/Environment.h"
#include "runner/support/Support_File.h"

namespace qv {

namespace {

// The defined functions and, for each library name (in lower case), the module of its
// last definition, null once freed (an index of Functions, so that defining stays linear
// in the table's size): one record.
struct RDllFunctions {
  std::vector<RFunction> Functions;
  std::unordered_map<std::string, platform::LibraryHandle> LastModules;
};
RDllFunctions Dll;

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Where a game's libraries are looked for: beside the game, then in the run's temp
// folder (extension packages write theirs there).
std::vector<std::string> LibraryFolders() { return {platform::ExecutableDirectory(), GetTempDirectory()}; }

bool HoldsLibrary(platform::LibraryHandle module) {
  return std::any_of(Dll.Functions.begin(), Dll.Functions.end(), [&](const RFunction& f) { return f.module == module; });
}

}  // namespace

const std::vector<RFunction>& DllFunctions() { return Dll.Functions; }

int32_t DefineDllFunction(const std::string& dll_name, const std::string& function_name, int32_t call_type,
                          bool result_is_string, const std::array<int32_t, 17>& argument_types,
                          int32_t argument_count) {
  if (argument_count > DLL_MAX_ARGUMENTS || argument_count < 0) return -1;
  if (argument_count > DLL_MAX_MIXED_ARGUMENTS)
    for (int32_t i = 0; i < argument_count; ++i)
      if (argument_types[static_cast<size_t>(i)] != DLL_ARG_REAL) return -1;
  // The last definition from a library of that name decides (a freed one gives none).
  const std::string key = NameKey(dll_name);
  const auto last = Dll.LastModules.find(key);
  platform::LibraryHandle module = last == Dll.LastModules.end() ? nullptr : last->second;
  bool loaded_here = false;
  if (!module) {
    module = platform::OpenLibrary(dll_name, LibraryFolders());
    if (!module) return -1;
    // The same file named another way (another path, other separators) is the library
    // already loaded: the table keeps one reference to it, so that freeing it by any of
    // its names frees it for every function defined from it.
    if (HoldsLibrary(module)) platform::CloseLibrary(module);
    else loaded_here = true;
  }
  RFunction f;
  f.dll_name = dll_name;
  f.module = module;
  f.function_name = function_name;
  f.entry = platform::FindLibraryFunction(module, function_name);
  f.call_type = call_type;
  f.argument_count = argument_count;
  f.result_is_string = result_is_string ? 1 : 0;
  std::array<platform::ForeignKind, DLL_MAX_ARGUMENTS> kinds{};
  for (int32_t i = 0; i < argument_count; ++i) {
    f.argument_types[static_cast<size_t>(i)] = argument_types[static_cast<size_t>(i)] == DLL_ARG_STRING ? 1 : 0;
    kinds[static_cast<size_t>(i)] =
        f.argument_types[static_cast<size_t>(i)] == 1 ? platform::ForeignKind::Text : platform::ForeignKind::Real;
  }
  const bool shaped =
      f.entry && f.call.Prepare(f.entry, std::span(kinds.data(), static_cast<size_t>(argument_count)),
                                result_is_string ? platform::ForeignKind::Text : platform::ForeignKind::Real);
  if (!shaped) {
    // A library loaded only for this definition is not kept.
    if (loaded_here) platform::CloseLibrary(module);
    return -1;
  }
  Dll.Functions.push_back(std::move(f));
  Dll.LastModules[key] = module;
  return static_cast<int32_t>(Dll.Functions.size() - 1);
}

void CallDllFunction(int32_t id, int32_t n, const RValue* args, RValue& result) {
  result.SetReal(0);
  if (id < 0 || static_cast<size_t>(id) >= Dll.Functions.size()) return;
  const RFunction& f = Dll.Functions[static_cast<size_t>(id)];
  if (n != f.argument_count || !f.module) return;
  std::array<double, DLL_MAX_ARGUMENTS> reals;
  std::array<const char*, DLL_MAX_ARGUMENTS> texts;
  for (int32_t i = 0; i < n; ++i) {
    const RValue& a = args[i];
    reals[static_cast<size_t>(i)] = a.real;
    // The text stays valid for the call: the arguments are not touched meanwhile.
    texts[static_cast<size_t>(i)] = a.IsString() ? a.str.c_str() : "";
  }
  double real = 0;
  const char* text = nullptr;
  f.call.Call(reals.data(), texts.data(), real, text);
  if (f.result_is_string) result.SetString(text ? std::string(text) : std::string());
  else result.SetReal(real);
}

void FreeDllLibrary(const std::string& dll_name) {
  const auto named = std::find_if(Dll.Functions.begin(), Dll.Functions.end(),
                                  [&](const RFunction& f) { return f.module && SameName(f.dll_name, dll_name); });
  if (named == Dll.Functions.end()) return;
  const platform::LibraryHandle module = named->module;
  platform::CloseLibrary(module);
  // Every function from that library goes with it, under whatever name it was defined.
  for (RFunction& f : Dll.Functions)
    if (f.module == module) f.module = nullptr;
  for (auto& [name, last] : Dll.LastModules)
    if (last == module) last = nullptr;
}

void FreeAllDllLibraries() {
  for (size_t i = 0; i < Dll.Functions.size(); ++i)
    if (Dll.Functions[i].module) FreeDllLibrary(Dll.Functions[i].dll_name);
}

void ShutdownDllFunctions() {
  FreeAllDllLibraries();
  Dll.Functions.clear();
  Dll.LastModules.clear();
}

}  // namespace qv
