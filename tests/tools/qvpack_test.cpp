// The packer as its users run it: the built qvpack program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs the shell command line with standard output and error captured.
Outcome Shell(const std::string& command, const fs::path& dir) {
  Outcome run;
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  run.out = read(out);
  run.err = read(err);
  return run;
}

class Qvpack : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv_qvpack_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "game" / "objects");
    fs::create_directories(dir_ / "game" / "rooms");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::string Qv() const { return "'" QV_BINARY_DIR "/qvpack'"; }
  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }
  fs::path dir_;
};

TEST_F(Qvpack, VersionAndUsage) {
  Outcome r = Shell(Qv() + " --version", dir_);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "qvpack 0.1 (game data version 800)\n");
  r = Shell(Qv(), dir_);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage: qvpack"), std::string::npos) << r.err;
}

TEST_F(Qvpack, PacksWithASummaryAndRefusesAPackedRunner) {
  Write("game/game.qvgame",
        "[game]\nid = 1001   # the game id\n\n[objects]\nobj_a = objects/a.qvobj  # the only object\n"
        "[rooms]\nrm_a = rooms/a.qvroom\n");
  Write("game/objects/a.qvobj", "[event create]\ncode = game_end()\n");
  Write("game/rooms/a.qvroom", "[room]\ncaption = A room # with a comment\n[instance]\nobject = obj_a\n");
  Outcome r = Shell(Qv() + " " + Path("game") + " '" QV_BINARY_DIR "/qvrunner' " + Path("packed"), dir_);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("qvpack: " + (dir_ / "packed").string() + ": 1 object, 1 room; ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.out.substr(r.out.size() - 7), " bytes\n");
  // The packed game as the runner: refused, and nothing is written.
  r = Shell(Qv() + " " + Path("game") + " " + Path("packed") + " " + Path("twice"), dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "qvpack: " + (dir_ / "packed").string() + ": already carries game data; give the runner itself\n");
  EXPECT_FALSE(fs::exists(dir_ / "twice"));
  // An error names the file and line.
  Write("game/rooms/a.qvroom", "[room]\ncaption = A room\n\n[instance]\nobject = obj_none\n");
  r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "qvpack: rooms/a.qvroom:5: no object named obj_none\n");
}

TEST_F(Qvpack, RunPacksIntoATemporaryFileAndGivesTheGamesExitCode) {
  Write("game/game.qvgame",
        "[game]\nid = 1002\n[settings]\nDisplayErrors = false\n[objects]\nobj_a = objects/a.qvobj\n"
        "[rooms]\nrm_a = rooms/a.qvroom\n");
  Write("game/objects/a.qvobj",
        "[event create]\ncode = var f; f = file_text_open_write(\"ran.txt\"); file_text_write_string(f, "
        "parameter_string(1) + \" \" + parameter_string(2)); file_text_close(f); game_end()\n");
  Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
  const std::string env = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QV_AUDIO_DEVICE=loopback TMPDIR='" +
                          dir_.string() + "' ";
  Outcome r = Shell(env + Qv() + " run game first second", dir_);
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir_ / "ran.txt");
  std::string ran((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ran, "first second");
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind("qvpack-run-", 0), std::string::npos) << "left behind";
  // A game that cannot start ends qvpack run with the runner's code.
  Write("game/objects/a.qvobj", "[event create]\ncode = x = (1 +\n");
  r = Shell(env + Qv() + " run game", dir_);
  EXPECT_EQ(r.code, 1) << r.err;
}

// The input seam of a game run under tests says what it could not use, with the line.
TEST_F(Qvpack, TheInputSeamReportsAMissingFileAndBadLines) {
  Write("game/game.qvgame",
        "[game]\nid = 1003\n[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n");
  Write("game/objects/a.qvobj", "[event step]\ncode = if (instance_count == 1 && current_time >= 0) game_end()\n");
  Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
  const std::string env = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QV_AUDIO_DEVICE=loopback QV_NO_FRAME_WAIT=1 ";
  const std::string missing = (dir_ / "none.txt").string();
  Outcome r = Shell(env + "QV_INPUT='" + missing + "' " + Qv() + " run game", dir_);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "QV_INPUT: " + missing + ": cannot be read\n");
  const std::string input = (dir_ / "input.txt").string();
  Write("input.txt", "# keys\n0 keydown NoSuchKey\noops\n");
  r = Shell(env + "QV_INPUT='" + input + "' " + Qv() + " run game", dir_);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "QV_INPUT: " + input + ":3: expected STEP EVENT ARGS: oops\n"
                   "QV_INPUT: line 2: event not posted: 0 keydown NoSuchKey\n");
}

}  // namespace
