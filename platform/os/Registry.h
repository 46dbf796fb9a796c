// The registry: keys holding typed values, kept per root in a file of the user's
// configuration folder ($XDG_CONFIG_HOME/quorvik/registry/, by default
// ~/.config/quorvik/registry/).
//
// It behaves as games expect of the registry they were written for: key paths are
// separated by "\" (a leading "\" and empty parts are ignored), key and value names
// ignore ASCII letter case and keep the case they were made with, creating a key makes
// its missing parents, deleting a key deletes what lies below it, and a missing key or
// value is no error (the readers answer false). Every change is written at once, to a
// new file that then replaces the old one, so an interrupted write never leaves a
// half-written store; a damaged store reads as far as it can be understood.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class RegistryRoot : int32_t { CurrentUser = 0, LocalMachine = 1, ClassesRoot = 2, Users = 3 };

// The kinds of value, numbered as the games' registry numbers them.
enum class RegistryKind : uint32_t {
  None = 0,
  String = 1,        // REG_SZ
  ExpandString = 2,  // REG_EXPAND_SZ
  Binary = 3,        // REG_BINARY
  Integer = 4,       // REG_DWORD: 4 bytes, little-endian
};

struct RegistryValue {
  RegistryKind kind = RegistryKind::None;
  std::string data;  // the bytes; a string without a terminating NUL
};

// The store file of a root (its folder need not exist yet).
std::string RegistryStorePath(RegistryRoot root);

bool RegistryKeyExists(RegistryRoot root, const std::string& key);
// Makes the key and its missing parents; true when it exists afterwards. The root
// itself (an empty path) always exists.
bool RegistryCreateKey(RegistryRoot root, const std::string& key);
// Removes the key with its values and every key below it; false when it did not exist.
bool RegistryDeleteKey(RegistryRoot root, const std::string& key);

bool RegistryValueExists(RegistryRoot root, const std::string& key, const std::string& name);
std::optional<RegistryValue> RegistryReadValue(RegistryRoot root, const std::string& key,
                                               const std::string& name);
// Writes the value, replacing one of that name of any kind; makes the key when missing.
bool RegistryWriteValue(RegistryRoot root, const std::string& key, const std::string& name,
                        const RegistryValue& value);
// False when the value did not exist.
bool RegistryDeleteValue(RegistryRoot root, const std::string& key, const std::string& name);

// Typed readers: false (and out unchanged) when the value is missing or of another
// kind. Strings are read from String and ExpandString values, integers only from
// Integer values of 4 bytes.
bool RegistryReadString(RegistryRoot root, const std::string& key, const std::string& name,
                        std::string& out);
bool RegistryReadInteger(RegistryRoot root, const std::string& key, const std::string& name,
                         int32_t& out);
bool RegistryReadBinary(RegistryRoot root, const std::string& key, const std::string& name,
                        std::string& out);

bool RegistryWriteString(RegistryRoot root, const std::string& key, const std::string& name,
                         const std::string& text);
bool RegistryWriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                          int32_t value);
bool RegistryWriteBinary(RegistryRoot root, const std::string& key, const std::string& name,
                         const std::string& bytes);

}  // namespace platform
