/*
 * Finds and loads a module's shared library at its first request and remembers the answer by
 * module name for the rest of the run. LoadModuleTable walks the folders from ModuleFolders, has
 * TryLoad open a candidate and check its header, and may then fall back on the system's search.
 * Success or failure goes into one shared map behind a mutex, where LoadedModuleTable looks
 * without trying a load.
 */
#include "platform/os/Modules.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"

#ifndef QV_MODULE_DIR
#define QV_MODULE_DIR ""
#endif

namespace platform {

namespace {

// Empty parts are dropped, so "a::b:" gives a and b. After a final colon start equals the size, a
// position substr still accepts.
std::vector<std::string> SplitPath(const std::string& list) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!folder.empty()) folders.push_back(folder);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return folders;
}

void AddOnce(std::vector<std::string>& folders, const std::string& folder) {
  if (folder.empty()) return;
  for (const std::string& f : folders)
    if (f == folder) return;
  folders.push_back(folder);
}

// The table of the library at path (a bare name: the system's search), or null with
// the reason.
const RModuleHeader* TryLoad(const std::string& path, const std::string& entry, uint32_t size, std::string& reason) {
  // RTLD_NOW resolves the symbols here, so a missing one fails the load and not a later call.
  // RTLD_LOCAL keeps the module's symbols from resolving references in libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    reason = error ? error : "cannot be loaded";
    return nullptr;
  }
  using Entry = const RModuleHeader* (*)();
  auto get = reinterpret_cast<Entry>(dlsym(handle, entry.c_str()));
  const RModuleHeader* table = get ? get() : nullptr;
  // Only the header is read before abi and size are known to match; the caller casts to the full
  // table type afterwards.
  if (!table || table->abi != kModuleAbi || table->size != size) {
    reason = path + " belongs to another build of the runner";
    dlclose(handle);
    return nullptr;
  }
  return table;  // stays loaded for the rest of the run
}

// What each module's first load gave, under the lock.
struct LoadedModules {
  std::mutex mutex;
  std::map<std::string, const RModuleHeader*> tables;
};

LoadedModules& Loaded() {
  static LoadedModules loaded;
  return loaded;
}

}  // namespace

std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  if (const char* list = std::getenv("QV_MODULE_PATH")) {
    for (const std::string& folder : SplitPath(list)) AddOnce(folders, folder);
    return folders;
  }
  AddOnce(folders, ExecutableDirectory());
  AddOnce(folders, QV_MODULE_DIR);
  return folders;
}

const RModuleHeader* LoadedModuleTable(const RModuleInfo& info) {
  LoadedModules& modules = Loaded();
  const std::lock_guard<std::mutex> lock(modules.mutex);
  const auto it = modules.tables.find(info.name);
  return it == modules.tables.end() ? nullptr : it->second;
}

const RModuleHeader* LoadModuleTable(const RModuleInfo& info, uint32_t table_size) {
  LoadedModules& modules = Loaded();
  const std::lock_guard<std::mutex> lock(modules.mutex);
  auto& loaded = modules.tables;
  const std::string name = info.name;
  // A stored null is an answer too: a module that failed is neither tried nor reported again.
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;

  const std::string file = "libqv_" + name + ".so";
  const std::string entry = "qv_" + name + "_module";
  const bool search_system = std::getenv("QV_MODULE_PATH") == nullptr;
  std::string reason;
  const RModuleHeader* table = nullptr;
  bool found = false;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + file;
    if (!FileExists(path)) continue;
    found = true;
    // A failed folder leaves its reason and the search goes on; if none succeeds, the last failure
    // is reported.
    if ((table = TryLoad(path, entry, table_size, reason))) break;
  }
  // A copy found in a folder but rejected bars the system search, as does QV_MODULE_PATH being
  // set. The loader's text in system_reason is dropped for one that says where the file was
  // expected.
  if (!table && !found && search_system) {
    std::string system_reason;
    table = TryLoad(file, entry, table_size, system_reason);
    if (!table) reason = file + " is not beside the runner nor in the build folder";
  } else if (!table && !found) {
    reason = file + " is not in QV_MODULE_PATH";
  }
  loaded[name] = table;
  if (!table) {
    // A module that is there but does not load lacks its system library; one that is
    // not there was not shipped with the game.
    const std::string hint = found ? std::string("install the Debian package ") + info.package
                                   : "put it beside the game";
    const std::string line = "No " + std::string(info.feature) + ": " + reason + " (" + hint + ")\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  return table;
}

}  // namespace platform
