// Files, the file system, programs, the registry and INI files.
#pragma once

#include <optional>
#include <string>

#include "platform/os/Registry.h"

namespace qv {

// Enters the unit's 79 built-ins into the registry, in the order that gives them
// the function ids 485 to 563. Run once, by RegisterAllBuiltinFunctions.
void RegisterFileFunctions();

// ---- Binary and text files --------------------------------------------------------

// Close every open binary file (handles 1 to 32), and every text file (handles 1 to
// 32 and the legacy file), freeing all handles. The registrar runs both at start.
void ClearBinaryFileSlots();
void ClearTextFileSlots();

// ---- Registry and INI files ------------------------------------------------------

// The root of the registry_*_ext built-ins; the current user's at start, changed only
// by registry_set_root, kept across restarts.
extern platform::RegistryRoot RegistryRoot;

// The open INI file's name (the working folder at ini_open, a "\" and the bare name
// as the game gave it), or none. Kept across rooms and restarts.
extern std::optional<std::string> IniFile;

// ---- Secure mode ----------------------------------------------------------------

// Set once at start, before any game data is read, and only read afterwards: when set,
// the game may not write outside its working folder, run programs, use DLLs, and so on.
extern bool SecureMode;

// Decides SecureMode from the editing program's preferences in the current user's
// registry: on exactly when the key "\Software\Quorvik\Version 8\Preferences" exists,
// its integer value "Warning" exists and is non-zero, and "QuorvikRunning" is absent
// or non-zero. Values of another kind count as false. The file family's registrar
// calls this first.
void ReadSecureModeSetting();

// A name holds a path when it has a "\" or a "/" anywhere.
bool NameHoldsPath(const std::string& name);

// What a refusing operation is refused for; each has its own message.
enum class SecureRefusal {
  WriteFile,            // by name: "In secure mode you cannot write file <name>"
  AppendFile,           // by name
  DeleteFile,           // by name
  RenameFile,           // by either name: old, new
  CopyFile,             // by either name: source, destination
  CreateDirectory,      // by name
  SaveGame,             // by name
  ExportDataFile,       // by name (an included file's own name)
  ExportDataFileToDirectory,  // always
  ExportToLocation,     // always
  ExecuteProgram,       // always; the name is the program
  WriteRegistry,        // always; the name is the key
  UseDlls,              // always
  OpenWebpages,         // always
  ExtensionPackages,    // always
};

// The message of a refusal, byte for byte, with the name(s) in their places.
std::string SecureModeMessage(SecureRefusal kind, const std::string& name = std::string(),
                              const std::string& second = std::string());

// The refusal rule: when SecureMode is set and the refusal applies (always, or for the
// by-name kinds when a name holds a path), reports the message as a non-fatal run-time
// error and returns true; the caller then returns at once with its preset result.
// Checks that come before the secure-mode test (a free handle, an existing included
// file, a writing open mode) are the caller's, made before this call.
bool SecureModeRefuses(SecureRefusal kind, const std::string& name = std::string(),
                       const std::string& second = std::string());

}  // namespace qv
