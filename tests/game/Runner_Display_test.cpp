// The runner's start on the window system: headless when no display is named or
// SDL_VIDEODRIVER=offscreen asks for it; a display that is named but cannot be opened
// stops the start with a message and exit code 1 instead of a run nobody sees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/game/Runner_Load.h"

namespace {

namespace fs = std::filesystem;

// A display number with no server: neither its socket nor its lock file exists.
std::string UnusedDisplay() {
  for (int n = 99; n < 200; ++n) {
    std::error_code code;
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n), code) &&
        !fs::exists("/tmp/.X" + std::to_string(n) + "-lock", code))
      return ":" + std::to_string(n);
  }
  return ":199";
}

struct Outcome {
  int code = -1;
  std::string err;
};

// The bare runner (it carries no game) under the environment given, with standard error.
Outcome RunBareRunner(const std::string& environment) {
  const std::string err_path = (fs::temp_directory_path() / ("qv_display_" + std::to_string(getpid()) + ".err")).string();
  const std::string command = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u QV_ANSWERS " + environment +
                              " '" QV_BINARY_DIR "/qvrunner' 2>'" + err_path + "'";
  const int status = std::system(command.c_str());
  Outcome run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_path, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(err_path);
  return run;
}

TEST(RunnerStart, ADisplayThatCannotBeOpenedStopsTheStart) {
  const std::string display = UnusedDisplay();
  const std::string headless = std::string("Error: Not a valid game file.\n") + qv::NO_GAME_HINT + "\n";
  // Named but not there: said on standard error, exit code 1, nothing else happens.
  Outcome r = RunBareRunner("DISPLAY=" + display);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("Cannot start the window system: cannot open the display " + display + " (", 0), 0u) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_EQ(r.err.find("Not a valid game file"), std::string::npos) << r.err;
  // No display named, or headless asked for: the start goes on (to the loader, which
  // finds no game and writes its box as a line).
  r = RunBareRunner("");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, headless);
  r = RunBareRunner("SDL_VIDEODRIVER=offscreen DISPLAY=" + display);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, headless);
  r = RunBareRunner("DISPLAY=");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, headless);
}

}  // namespace
