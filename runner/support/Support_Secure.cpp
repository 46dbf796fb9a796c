/*
 * Reads the secure-mode flag from the current user's registry, then tells callers whether it
 * forbids an operation and in what words. SecureModeForbids and SecureModeMessage take the same
 * arguments but do not call each other, so a caller asks the first and fetches the text
 * separately. Until ReadSecureModeSetting has run, the flag is false and nothing is refused.
 */
#include "runner/support/Support_Secure.h"

#include <cstdint>

#include "platform/os/Registry.h"

namespace qv {

bool SecureMode = false;

void ReadSecureModeSetting() {
  // Cleared first, so a missing key or a missing "Warning" leaves the mode off even on a repeated
  // call.
  SecureMode = false;
  const platform::RegistryRoot user = platform::RegistryRoot::CurrentUser;
  const std::string key = "\\Software\\Quorvik\\Version 8\\Preferences";
  if (!platform::RegistryKeyExists(user, key)) return;
  // A value of another kind than a 32-bit integer counts as false.
  auto flag = [&](const char* name) {
    int32_t value = 0;
    return platform::RegistryReadInteger(user, key, name, value) && value != 0;
  };
  if (platform::RegistryValueExists(user, key, "Warning")) SecureMode = flag("Warning");
  // This second value can only switch the mode off: "Warning" 1 with "QuorvikRunning" 0 ends
  // false.
  if (SecureMode && platform::RegistryValueExists(user, key, "QuorvikRunning")) {
    SecureMode = flag("QuorvikRunning");
  }
}

bool NameHoldsPath(const std::string& name) {
  // Relative paths count too: "a.txt" passes, "sub/a.txt" does not.
  return name.find_first_of("\\/") != std::string::npos;
}

std::string SecureModeMessage(SecureRefusal kind, const std::string& name, const std::string& second) {
  switch (kind) {
    case SecureRefusal::WriteFile: return "In secure mode you cannot write file " + name;
    case SecureRefusal::AppendFile: return "In secure mode you cannot append to file " + name;
    case SecureRefusal::DeleteFile: return "In Secure mode you cannot delete file " + name;
    case SecureRefusal::RenameFile:
      return "In Secure mode you cannot rename file " + name + " into " + second;
    case SecureRefusal::CopyFile:
      return "In Secure mode you cannot copy file " + name + " to " + second;
    case SecureRefusal::CreateDirectory: return "In Secure mode you cannot create directory " + name;
    case SecureRefusal::SaveGame: return "In secure mode you cannot save game to file " + name;
    case SecureRefusal::ExportDataFile: return "In secure mode you cannot export a data file to " + name;
    case SecureRefusal::ExportDataFileToDirectory:
      return "In secure mode you cannot export a data file to an indicated directory.";
    case SecureRefusal::ExportToLocation: return "In secure mode you cannot export a file to a location.";
    case SecureRefusal::ExecuteProgram: return "In Secure mode you cannot execute program " + name;
    case SecureRefusal::WriteRegistry: return "In Secure mode you cannot write registry entries in " + name;
    case SecureRefusal::UseDlls: return "In secure mode you cannot use DLLs";
    case SecureRefusal::OpenWebpages: return "In secure mode you cannot open webpages.";
    case SecureRefusal::ExtensionPackages: return "In secure mode you cannot use extension packages.";
  }
  // Reached only by a value outside the enumerators; with no default label above, compilers can
  // warn about a kind lacking a message.
  return std::string();
}

bool SecureModeForbids(SecureRefusal kind, const std::string& name, const std::string& second) {
  if (!SecureMode) return false;
  // Refusal is the starting answer, so a kind without its own case below is forbidden while the
  // mode is on.
  bool refused = true;
  switch (kind) {
    case SecureRefusal::WriteFile:
    case SecureRefusal::AppendFile:
    case SecureRefusal::DeleteFile:
    case SecureRefusal::CreateDirectory:
    case SecureRefusal::SaveGame:
    case SecureRefusal::ExportDataFile:
      refused = NameHoldsPath(name);
      break;
    case SecureRefusal::RenameFile:
    case SecureRefusal::CopyFile:
      // One path is enough: copying "a.txt" to "out/a.txt" is refused because of the second name.
      refused = NameHoldsPath(name) || NameHoldsPath(second);
      break;
    default:
      break;
  }
  return refused;
}

}  // namespace qv
