// Secure mode: a flag set once at start from the current user's preferences, and the
// rule by which the operations that touch files, programs, DLLs and the registry refuse
// while it is set. Reporting a refusal is the caller's (the built-ins report it as a
// run-time error).
#pragma once

#include <string>

namespace qv {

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

// Whether secure mode refuses the operation: always for the kinds that refuse always,
// for the by-name kinds when a name holds a path; never while SecureMode is off.
bool SecureModeForbids(SecureRefusal kind, const std::string& name = std::string(),
                       const std::string& second = std::string());

}  // namespace qv
