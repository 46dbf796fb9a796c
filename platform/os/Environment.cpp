/*
 * Gives access to state the whole process shares: its environment, its current folder and the path
 * of its program. Variables go through the C library and paths through std::filesystem with an
 * error code, so a failure there comes back as an empty result or false, not as an exception.
 */
#include "platform/os/Environment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace platform {

namespace {

// The entry has the form NAME=value, and the final test for '=' demands that its name ends where
// the asked one does: "Path" matches "PATH=/bin" but not "PATHEXT=x".
bool SameNameIgnoringCase(const char* entry, const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char a = static_cast<unsigned char>(entry[i]);
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (a == 0) return false;
    const unsigned char la = (a >= 'A' && a <= 'Z') ? a + 32 : a;
    const unsigned char lb = (b >= 'A' && b <= 'Z') ? b + 32 : b;
    if (la != lb) return false;
  }
  return entry[name.size()] == '=';
}

}  // namespace

std::optional<std::string> GetEnvironmentVariable(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return std::nullopt;
  if (const char* exact = std::getenv(name.c_str())) return std::string(exact);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (SameNameIgnoringCase(*e, name)) return std::string(*e + name.size() + 1);
  }
  return std::nullopt;
}

// The name is used in its exact case: setting "path" beside an existing "PATH" adds a second
// variable, and a lookup of "path" then finds the new one.
bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::string ExecutablePath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ExecutableDirectory() {
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  // For a program directly in the root the substr below would give an empty string, which here
  // means unknown.
  if (slash == 0) return "/";
  return exe.substr(0, slash);
}

std::string CurrentDirectory() {
  std::error_code ec;
  const auto p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

bool SetCurrentDirectory(const std::string& folder) {
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  return !ec;
}

}  // namespace platform
