// Starting other programs, always from an argument list and never through a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Splits a command line the way programs of the games' platform split theirs:
// - the first item (the program) ends at the first blank or tab outside double quotes;
//   the quotes are dropped and backslashes are plain characters;
// - in later items blanks and tabs separate items outside quotes; a double quote
//   starts or ends a quoted stretch; inside one, two double quotes give one literal
//   double quote; 2n backslashes before a double quote give n backslashes (and the
//   quote acts), 2n+1 give n backslashes and a literal double quote; backslashes
//   before anything else are literal.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

// A started program. Destroying it while the program still runs leaves the program
// running; its exit is collected later so that it leaves nothing behind.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  // Starts argv[0] with the arguments argv (argv[0] as the program's own name). A
  // program name holding "/" is taken as a path (relative ones against the current
  // folder), any other is looked up along PATH. The new program runs in directory
  // (the current folder when empty). False when it could not be started.
  bool Start(const std::vector<std::string>& argv, const std::string& directory);

  bool Started() const { return pid_ > 0; }

  // False while the program runs; true once it has ended, with its exit code (128 +
  // the signal number when a signal ended it).
  bool Poll(int& exit_code);

 private:
  void Release();

  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_code_ = 0;
};

// Opens a file, folder or web address with the desktop's handler: "xdg-open" with the
// target as its one argument. Does not wait. False when the handler could not start.
bool ShellOpen(const std::string& target, const std::string& directory);

}  // namespace platform
