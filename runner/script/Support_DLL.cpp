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
// in the table's size): one record. Libraries are told apart by their names alone: the
// same file under two names is loaded once per name (the system counts the loads), and
// freeing one name leaves the functions of the other usable.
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

}  // namespace

const std::vector<RFunction>& DllFunctions() { return Dll.Functions; }

int32_t DefineDllFunction(const std::string& dll_name, const std::string& function_name, int32_t call_type,
                          bool result_is_string, const std::array<int32_t, 17>& argument_types,
                          int32_t argument_count) {
  if (argument_count > DLL_MAX_ARGUMENTS) return -1;
  // A negative count is a definition no call matches (calls pass 0 or more arguments):
  // it still takes its id.
  const int32_t shaped_count = std::max(argument_count, 0);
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
    loaded_here = true;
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
  for (int32_t i = 0; i < shaped_count; ++i) {
    f.argument_types[static_cast<size_t>(i)] = argument_types[static_cast<size_t>(i)] == DLL_ARG_STRING ? 1 : 0;
    kinds[static_cast<size_t>(i)] =
        f.argument_types[static_cast<size_t>(i)] == 1 ? platform::ForeignKind::Text : platform::ForeignKind::Real;
  }
  const bool shaped =
      f.entry && f.call.Prepare(f.entry, std::span(kinds.data(), static_cast<size_t>(shaped_count)),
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
  bool released = false;
  for (RFunction& f : Dll.Functions) {
    if (!f.module || !SameName(f.dll_name, dll_name)) continue;
    // The library is released once, for the first function of that name.
    if (!released) platform::CloseLibrary(f.module);
    released = true;
    f.module = nullptr;
  }
  const auto last = Dll.LastModules.find(NameKey(dll_name));
  if (last != Dll.LastModules.end()) last->second = nullptr;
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
