// Files, the file system, programs, the registry and INI files.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_File.h"

#include <cstdint>

#include "platform/os/Registry.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 485 to 563.
constexpr BuiltinTableEntry kFileFunctions[] = {
    // Binary files
    {"file_bin_open", NotAvailable<"file_bin_open">, 2},
    {"file_bin_rewrite", NotAvailable<"file_bin_rewrite">, 1},
    {"file_bin_close", NotAvailable<"file_bin_close">, 1},
    {"file_bin_position", NotAvailable<"file_bin_position">, 1},
    {"file_bin_size", NotAvailable<"file_bin_size">, 1},
    {"file_bin_seek", NotAvailable<"file_bin_seek">, 2},
    {"file_bin_read_byte", NotAvailable<"file_bin_read_byte">, 1},
    {"file_bin_write_byte", NotAvailable<"file_bin_write_byte">, 2},

    // Text files
    {"file_text_open_read", NotAvailable<"file_text_open_read">, 1},
    {"file_text_open_write", NotAvailable<"file_text_open_write">, 1},
    {"file_text_open_append", NotAvailable<"file_text_open_append">, 1},
    {"file_text_close", NotAvailable<"file_text_close">, 1},
    {"file_text_read_string", NotAvailable<"file_text_read_string">, 1},
    {"file_text_read_real", NotAvailable<"file_text_read_real">, 1},
    {"file_text_readln", NotAvailable<"file_text_readln">, 1},
    {"file_text_eof", NotAvailable<"file_text_eof">, 1},
    {"file_text_eoln", NotAvailable<"file_text_eoln">, 1},
    {"file_text_write_string", NotAvailable<"file_text_write_string">, 2},
    {"file_text_write_real", NotAvailable<"file_text_write_real">, 2},
    {"file_text_writeln", NotAvailable<"file_text_writeln">, 1},

    // The one plain file
    {"file_open_read", NotAvailable<"file_open_read">, 1},
    {"file_open_write", NotAvailable<"file_open_write">, 1},
    {"file_open_append", NotAvailable<"file_open_append">, 1},
    {"file_close", NotAvailable<"file_close">, 0},
    {"file_read_string", NotAvailable<"file_read_string">, 0},
    {"file_read_real", NotAvailable<"file_read_real">, 0},
    {"file_readln", NotAvailable<"file_readln">, 0},
    {"file_eof", NotAvailable<"file_eof">, 0},
    {"file_eoln", NotAvailable<"file_eoln">, 0},
    {"file_write_string", NotAvailable<"file_write_string">, 1},
    {"file_write_real", NotAvailable<"file_write_real">, 1},
    {"file_writeln", NotAvailable<"file_writeln">, 0},

    // File system, file names, included files and programs
    {"file_exists", NotAvailable<"file_exists">, 1},
    {"file_delete", NotAvailable<"file_delete">, 1},
    {"file_rename", NotAvailable<"file_rename">, 2},
    {"file_copy", NotAvailable<"file_copy">, 2},
    {"directory_exists", NotAvailable<"directory_exists">, 1},
    {"directory_create", NotAvailable<"directory_create">, 1},
    {"file_find_first", NotAvailable<"file_find_first">, 2},
    {"file_find_next", NotAvailable<"file_find_next">, 0},
    {"file_find_close", NotAvailable<"file_find_close">, 0},
    {"file_attributes", NotAvailable<"file_attributes">, 2},
    {"filename_name", NotAvailable<"filename_name">, 1},
    {"filename_path", NotAvailable<"filename_path">, 1},
    {"filename_dir", NotAvailable<"filename_dir">, 1},
    {"filename_drive", NotAvailable<"filename_drive">, 1},
    {"filename_ext", NotAvailable<"filename_ext">, 1},
    {"filename_change_ext", NotAvailable<"filename_change_ext">, 2},
    {"export_include_file", NotAvailable<"export_include_file">, 1},
    {"export_include_file_location", NotAvailable<"export_include_file_location">, 2},
    {"discard_include_file", NotAvailable<"discard_include_file">, 1},
    {"execute_program", NotAvailable<"execute_program">, 3},
    {"execute_shell", NotAvailable<"execute_shell">, 2},
    {"parameter_count", NotAvailable<"parameter_count">, 0},
    {"parameter_string", NotAvailable<"parameter_string">, 1},
    {"environment_get_variable", NotAvailable<"environment_get_variable">, 1},

    // Registry
    {"registry_write_string", NotAvailable<"registry_write_string">, 2},
    {"registry_write_real", NotAvailable<"registry_write_real">, 2},
    {"registry_read_string", NotAvailable<"registry_read_string">, 1},
    {"registry_read_real", NotAvailable<"registry_read_real">, 1},
    {"registry_exists", NotAvailable<"registry_exists">, 1},
    {"registry_write_string_ext", NotAvailable<"registry_write_string_ext">, 3},
    {"registry_write_real_ext", NotAvailable<"registry_write_real_ext">, 3},
    {"registry_read_string_ext", NotAvailable<"registry_read_string_ext">, 2},
    {"registry_read_real_ext", NotAvailable<"registry_read_real_ext">, 2},
    {"registry_exists_ext", NotAvailable<"registry_exists_ext">, 2},
    {"registry_set_root", NotAvailable<"registry_set_root">, 1},

    // INI files
    {"ini_open", NotAvailable<"ini_open">, 1},
    {"ini_close", NotAvailable<"ini_close">, 0},
    {"ini_read_string", NotAvailable<"ini_read_string">, 3},
    {"ini_read_real", NotAvailable<"ini_read_real">, 3},
    {"ini_write_string", NotAvailable<"ini_write_string">, 3},
    {"ini_write_real", NotAvailable<"ini_write_real">, 3},
    {"ini_key_exists", NotAvailable<"ini_key_exists">, 2},
    {"ini_section_exists", NotAvailable<"ini_section_exists">, 1},
    {"ini_key_delete", NotAvailable<"ini_key_delete">, 2},
    {"ini_section_delete", NotAvailable<"ini_section_delete">, 1},

    // Disks
    {"disk_free", NotAvailable<"disk_free">, -1},
    {"disk_size", NotAvailable<"disk_size">, -1},
};

}  // namespace

// ---- Secure mode ----------------------------------------------------------------

bool SecureMode = false;

void ReadSecureModeSetting() {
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
  if (SecureMode && platform::RegistryValueExists(user, key, "QuorvikRunning")) {
    SecureMode = flag("QuorvikRunning");
  }
}

bool NameHoldsPath(const std::string& name) {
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
  return std::string();
}

bool SecureModeRefuses(SecureRefusal kind, const std::string& name, const std::string& second) {
  if (!SecureMode) return false;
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
      refused = NameHoldsPath(name) || NameHoldsPath(second);
      break;
    default:
      break;
  }
  if (refused) ShowRuntimeError(SecureModeMessage(kind, name, second), false);
  return refused;
}

void RegisterFileFunctions() {
  // The secure-mode flag and the file tables are settled here, before the first
  // registration: ReadSecureModeSetting, then ClearBinaryFileSlots and ClearTextFileSlots
  // (these two arrive with the file built-ins).
  ReadSecureModeSetting();
  RegisterBuiltinTable(kFileFunctions);
}

}  // namespace qv
