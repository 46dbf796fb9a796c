// A virtual X server (Xvfb) for one test process, for the units that need a real display
// beside SDL's own (GTK and the web pages it shows): started once, named by DISPLAY, and
// ended by the system when the test process ends (never before: GTK keeps its
// connection to the end and would end the process when the server went away). Ready()
// is false when Xvfb is not installed or does not come up, and the test skips.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace qvtest {

class VirtualDisplay {
 public:
  // The one server of the process.
  static const VirtualDisplay& Get() {
    static const VirtualDisplay* display = new VirtualDisplay();  // never ends before the process
    return *display;
  }

  bool Ready() const { return !display_.empty(); }

 private:
  VirtualDisplay() {
    const pid_t parent = getpid();
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    // The server writes its number and a line end once it takes connections.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    // The pipe stays open: a write into a closed pipe would stop the server.
    if (number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace qvtest
