// Files, the file system, programs, the registry and INI files.
#pragma once

#include <optional>
#include <string>

#include "platform/os/Registry.h"
#include "runner/support/Support_Secure.h"

namespace qv {

// Enters the unit's 79 built-ins into the registry, in the order that gives them
// the function ids 485 to 563. Run once, by RegisterAllBuiltinFunctions.
void RegisterFileFunctions();

// ---- Binary and text files --------------------------------------------------------

// Close every open binary file (handles 1 to 32), and every text file (handles 1 to
// 32 and the legacy file), freeing all handles. The registrar runs both at start.
void ClearBinaryFileSlots();
void ClearTextFileSlots();

// Every file closed as above, no folder search, the registry root the current user's
// and no INI file: the state at program start (game restart keeps all of it).
void ResetFileState();

// ---- Secure mode ----------------------------------------------------------------

// The refusal rule of the built-ins: when SecureMode is set and the refusal applies (always, or for the
// by-name kinds when a name holds a path), reports the message as a non-fatal run-time
// error and returns true; the caller then returns at once with its preset result.
// Checks that come before the secure-mode test (a free handle, an existing included
// file, a writing open mode) are the caller's, made before this call.
bool SecureModeRefuses(SecureRefusal kind, const std::string& name = std::string(),
                       const std::string& second = std::string());

}  // namespace qv
