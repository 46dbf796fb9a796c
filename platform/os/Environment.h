// Environment variables, the program's own file and the current folder.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of an environment variable. Games were written for a system whose variable
// names ignore letter case: an exact match wins, else the first variable whose name
// differs only in ASCII letter case.
std::optional<std::string> GetEnvironmentVariable(const std::string& name);

// Sets (overwrites) a variable for this process and the programs it starts.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

// The full path of the running program (/proc/self/exe), empty when unknown.
std::string ExecutablePath();

// The folder holding the running program, without a trailing separator.
std::string ExecutableDirectory();

// The process's current folder, empty when it cannot be read.
std::string CurrentDirectory();
// Makes the folder the process's current one; false when it cannot be entered.
bool SetCurrentDirectory(const std::string& folder);

}  // namespace platform
