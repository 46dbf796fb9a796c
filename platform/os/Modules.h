// The runner's optional backends: each is a shared library of ours (libqv_NAME.so),
// linked against the heavy system library it wraps (the web engine, GTK, FFmpeg,
// FluidSynth, libcdio, Pango), and loaded the first time a game needs that feature, so
// that a game that never does starts without them and runs on a machine without them.
//
// A module exports one function, qv_NAME_module, returning its table: an RModuleHeader
// and then the few entry points the feature needs, declared in the module's own header
// (platform/modules/NAME/). Modules call back into the runner's platform layer, which
// the runner exports for them.
//
// Folders searched, in order, for libqv_NAME.so: every folder of QV_MODULE_PATH (":"
// separated) when it is set, and nothing else; otherwise the folder of the running
// executable (an installed runner, or a game shipped with its modules beside it), then
// the folder the build put the modules in (a game packed anywhere from a build), then
// the system's library search. A module of another build (its header does not match) is
// passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Raised whenever a table or an interface behind it changes.
inline constexpr uint32_t kModuleAbi = 1;

struct RModuleHeader {
  uint32_t abi = kModuleAbi;
  uint32_t size = 0;  // sizeof the whole table
};

// What the runner says when a module cannot be loaded: the feature it serves and the
// Debian package that holds the system library the module needs.
struct RModuleInfo {
  const char* name;     // "video": libqv_video.so, qv_video_module
  const char* feature;  // "video playback"
  const char* package;  // "libavcodec59"
};

// The folders searched, in order (see above).
std::vector<std::string> ModuleFolders();

// The module's table, loaded once (later calls return the same answer at once); null
// when it cannot be loaded, after one line on standard error naming the feature, the
// reason and the package to install. Thread-safe.
const RModuleHeader* LoadModuleTable(const RModuleInfo& info, uint32_t table_size);

// The table when an earlier call has loaded the module, else null (nothing is tried).
const RModuleHeader* LoadedModuleTable(const RModuleInfo& info);

template <class Table>
const Table* LoadModule(const RModuleInfo& info) {
  return reinterpret_cast<const Table*>(LoadModuleTable(info, sizeof(Table)));
}

template <class Table>
const Table* LoadedModule(const RModuleInfo& info) {
  return reinterpret_cast<const Table*>(LoadedModuleTable(info));
}

}  // namespace platform

// Each module defines its entry with this, e.g. QV_MODULE_ENTRY(video, kVideoTable).
#define QV_MODULE_ENTRY(name, table) \
  extern "C" __attribute__((visibility("default"))) const ::platform::RModuleHeader* qv_##name##_module() { \
    return &(table).header;                                                                                  \
  }
