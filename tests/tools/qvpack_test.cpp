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
  // Help is asked for: standard output, success.
  r = Shell(Qv() + " --help", dir_);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("usage: qvpack", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--keep-debug"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  // An option it does not know is refused by name, not taken for a folder.
  r = Shell(Qv() + " --frobnicate " + Path("game") + " " + Path("out"), dir_);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind("qvpack: unknown option --frobnicate\nusage: qvpack", 0), 0u) << r.err;
  r = Shell(Qv() + " --unchecked -x --data " + Path("game") + " " + Path("out"), dir_);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind("qvpack: unknown option -x\n", 0), 0u) << r.err;
  r = Shell(Qv() + " --search", dir_);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind("qvpack: --search needs a FOLDER\n", 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// Every message of a broken game names the file (relative to the game's folder) and the
// line of the entry at fault; what packs but is doubtful warns the same way.
TEST_F(Qvpack, BrokenGamesAreReportedAtTheirFileAndLine) {
  // The manifest with the sprite's and the sound's entries after their names (lines 5
  // and 8 when each is one line) and more sections after the sound.
  auto game = [](const std::string& sprite, const std::string& sound, const std::string& more) {
    return "[game]\nid = 1007\n[sprite]\nname = spr_a\n" + sprite + "[sound]\nname = snd_a\n" + sound + more +
           "[objects]\nobj_a = objects/a.qvobj\nobj_b = objects/b.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n";
  };
  const std::string strip = "file = images/a.png\n", wav = "file = sounds/a.wav\n";
  struct Case {
    std::string file;  // written with `text` over the working game below
    std::string text;
    int code;          // 1: refused, 0: packs
    std::string err;   // all of standard error
  };
  const Case cases[] = {
      // Objects that name no object: in a collision event, an applies_to, a parent.
      {"game/objects/a.qvobj", "[event collision obj_gone]\ncode = x = 1\n", 1,
       "qvpack: objects/a.qvobj:1: no object named obj_gone\n"},
      {"game/objects/a.qvobj", "[event create]\ncode = x = 1\n\napplies_to = obj_gone\n", 1,
       "qvpack: objects/a.qvobj:4: no object named obj_gone\n"},
      {"game/objects/b.qvobj", "[object]\nsprite = spr_a\nparent = obj_gone\n", 1,
       "qvpack: objects/b.qvobj:3: no object named obj_gone\n"},
      {"game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_gone\n", 1,
       "qvpack: rooms/a.qvroom:3: no object named obj_gone\n"},
      // Keys by their constants; anything else is no key.
      {"game/objects/a.qvobj", "[event keyboard vk_left]\ncode = x = 1\n[event keyrelease vk_f1]\ncode = x = 2\n", 0, ""},
      {"game/objects/a.qvobj", "[event create]\n[event keypress left]\ncode = x = 1\n", 1,
       "qvpack: objects/a.qvobj:2: a key code is expected, a number or a key constant such as vk_left: "
       "[event keypress left]\n"},
      {"game/objects/a.qvobj", "[event keyboard c_red]\n", 1,
       "qvpack: objects/a.qvobj:1: a key code is expected, a number or a key constant such as vk_left: "
       "[event keyboard c_red]\n"},
      // Pictures that are missing, unreadable or folders, and frames that do not divide
      // the strip: at the entry that names them, relative to the game's folder.
      {"game/game.qvgame", game("file = images/gone.png\n", wav, ""), 1,
       "qvpack: game.qvgame:5: images/gone.png: does not exist\n"},
      {"game/game.qvgame", game("file = sounds/a.wav\n", wav, ""), 1,
       "qvpack: game.qvgame:5: sounds/a.wav: not an image that can be read\n"},
      {"game/game.qvgame", game("file = images\n", wav, ""), 1, "qvpack: game.qvgame:5: images: is a folder, not a file\n"},
      {"game/game.qvgame", game("image = images/a.png\nimage = images/gone.png\n", wav, ""), 1,
       "qvpack: game.qvgame:6: images/gone.png: does not exist\n"},
      {"game/game.qvgame", game(strip + "frames = 2\n", wav, ""), 1,
       "qvpack: game.qvgame:6: images/a.png is 3 wide, not a multiple of 2 frames\n"},
      {"game/game.qvgame", game(strip + "frames = none\n", wav, ""), 1,
       "qvpack: game.qvgame:6: cannot use \"frames = none\"\n"},
      {"game/game.qvgame", game(strip, "file = sounds/gone.wav\n", ""), 1,
       "qvpack: game.qvgame:8: sounds/gone.wav: does not exist\n"},
      {"game/game.qvgame", game(strip, wav + "volume = loud\n", ""), 1,
       "qvpack: game.qvgame:9: cannot use \"volume = loud\"\n"},
      {"game/game.qvgame", game(strip, wav, "[background]\nname = bg_a\nfile = images/gone.png\n"), 1,
       "qvpack: game.qvgame:11: images/gone.png: does not exist\n"},
      {"game/game.qvgame", game(strip, wav, "[font]\nname = fnt_a\natlas = images/gone.png\ncell_width = 1\n"), 1,
       "qvpack: game.qvgame:11: images/gone.png: does not exist\n"},
      {"game/game.qvgame", game(strip, wav, "[extensions]\npackage = ext/gone\n"), 1,
       "qvpack: game.qvgame:10: ext/gone/package.qvext: does not exist\n"},
      // A key given again warns where it is given again, and packs with the last value;
      // keys that a section repeats, and the actions of an event, do not.
      {"game/game.qvgame", game(strip + strip, wav, ""), 0,
       "qvpack: game.qvgame:6: warning: \"file\" is given again in [sprite] (first at line 5); the last one counts\n"},
      {"game/game.qvgame", game("image = images/a.png\nimage = images/a.png\n", wav, "[path]\nname = pth_a\npoint = 0 0\npoint = 1 1\n"), 0, ""},
      {"game/objects/a.qvobj", "[object]\nsolid = true\nsolid = false\n[event step]\ncode = x = 1\ncode = x = 2\n", 0,
       "qvpack: objects/a.qvobj:3: warning: \"solid\" is given again in [object] (first at line 2); the last one counts\n"},
      {"game/rooms/a.qvroom", "[room]\nspeed = 30\n[instance]\nobject = obj_a\nx = 1\nx = 2\n", 0,
       "qvpack: rooms/a.qvroom:6: warning: \"x\" is given again in [instance] (first at line 5); the last one counts\n"},
  };
  fs::create_directories(dir_ / "game" / "images");
  fs::create_directories(dir_ / "game" / "sounds");
  fs::copy_file(fs::path(QV_SOURCE_DIR) / "tests" / "fixtures" / "images" / "rgba_3x2.png", dir_ / "game" / "images" / "a.png");
  for (const Case& c : cases) {
    Write("game/game.qvgame", game(strip, wav, ""));
    Write("game/sounds/a.wav", "RIFF");
    Write("game/objects/a.qvobj", "[event create]\ncode = x = 1\n");
    Write("game/objects/b.qvobj", "[object]\nsprite = spr_a\n");
    Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
    fs::remove(dir_ / "data");
    Outcome r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
    ASSERT_EQ(r.code, 0) << "the working game: " << r.err;
    EXPECT_EQ(r.err, "");
    fs::remove(dir_ / "data");
    Write(c.file, c.text);
    r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
    EXPECT_EQ(r.code, c.code) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
    EXPECT_EQ(fs::exists(dir_ / "data"), c.code == 0) << c.text;
  }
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
  // The game carries the runner without its debugging sections, unless asked to keep them.
  const auto runner_size = fs::file_size(QV_BINARY_DIR "/qvrunner");
  EXPECT_LT(fs::file_size(dir_ / "packed"), runner_size);
  r = Shell(Qv() + " --keep-debug " + Path("game") + " '" QV_BINARY_DIR "/qvrunner' " + Path("debug"), dir_);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_GT(fs::file_size(dir_ / "debug"), runner_size);
  // What is not a runner is refused by name, and nothing is written.
  Write("not_a_runner", "#!/bin/sh\n");
  r = Shell(Qv() + " " + Path("game") + " " + Path("not_a_runner") + " " + Path("nothing"), dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "qvpack: " + (dir_ / "not_a_runner").string() + ": not an executable of this machine\n");
  EXPECT_FALSE(fs::exists(dir_ / "nothing"));
  // Nor is an executable that is not the runner: it would start in place of the game.
  for (const char* options : {" ", " --keep-debug "}) {
    r = Shell(Qv() + options + Path("game") + " " + Qv() + " " + Path("nothing"), dir_);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "qvpack: " QV_BINARY_DIR "/qvpack: not a runner; games are packed onto qvrunner\n");
    EXPECT_FALSE(fs::exists(dir_ / "nothing"));
  }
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
  // A game that cannot start ends qvpack run with the runner's code; checked, it is not
  // even packed.
  Write("game/objects/a.qvobj", "[event create]\ncode = x = (1 +\n");
  r = Shell(env + Qv() + " --unchecked run game", dir_);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("Failed to compile the actions in the objects."), std::string::npos) << r.err;
  r = Shell(env + Qv() + " run game", dir_);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.err.rfind("qvpack: objects/a.qvobj:2: COMPILATION ERROR in code action\n", 0), 0u) << r.err;
}

// Code is compiled when the game is packed, with the runner's compiler and the names the
// runner knows; a failure is the runner's report, placed at the file and line of the
// failing code line, and nothing is written.
TEST_F(Qvpack, CodeThatDoesNotCompileIsRefusedAtItsFileAndLine) {
  struct Case {
    const char* file;  // written with `text` over the working game below
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {"game/objects/a.qvobj", "[event create]\ncode = x = 1\n\n[event step]\ncode = x = = 1\n",
       "qvpack: objects/a.qvobj:5: COMPILATION ERROR in code action\nError in code at line 1:\n   x = = 1\n"
       "      ^\nat position 5: Unexpected symbol in expression.\n"},
      {"game/objects/a.qvobj", "[event create]\ncode_file = code/create.qvs\n",
       "qvpack: code/create.qvs:3: COMPILATION ERROR in code action\nError in code at line 3:\n   c = = 3;\n"
       "       ^\nat position 6: Unexpected symbol in expression.\n"},
      {"game/objects/a.qvobj", "[event create]\naction = sqrt\narguments = (1 +\n",
       "qvpack: objects/a.qvobj:2: COMPILATION ERROR in argument 0\nError in expression:(1 +\n"
       " position 4: Unexpected symbol in expression.\n"},
      {"game/objects/a.qvobj", "[event create]\ncode = scr_a(); x = pth_a + rm_a + LIMIT; nope(1)\n",
       "qvpack: objects/a.qvobj:2: COMPILATION ERROR in code action\nError in code at line 1:\n"
       "   scr_a(); x = pth_a + rm_a + LIMIT; nope(1)\n" + std::string(37, ' ') + "^\n"
       "at position 36: Unknown function or script: nope\n"},
      {"game/objects/a.qvobj", "[event create]\naction = scr_missing\n",
       "qvpack: objects/a.qvobj:2: Failed to locate action function scr_missing\n"},
      {"game/rooms/a.qvroom", "[room]\ncode_file = code/room.qvs\n[instance]\nobject = obj_a\n",
       "qvpack: code/room.qvs:2: COMPILATION ERROR in creation code of room rm_a\nError in code at line 2:\n"
       "   b = (;\n        ^\nat position 7: Unexpected symbol in expression.\n"},
      {"game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n\n[instance]\nobject = obj_a\ncode = y = )\n",
       "qvpack: rooms/a.qvroom:7: COMPILATION ERROR in creation code for instance 100002 in room rm_a\n"
       "Error in code at line 1:\n   y = )\n      ^\nat position 5: Unexpected symbol in expression.\n"},
      {"game/scripts/a.qvs", "return 1;\nreturn (2;\n",
       "qvpack: scripts/a.qvs:2: COMPILATION ERROR in Script: scr_a\nError in code at line 2:\n   return (2;\n"
       "            ^\nat position 11: Symbol ) expected.\n"},
      {"game/game.qvgame",
       "[game]\nid = 1004\n[constants]\nLIMIT = 3\nbad = 1 +\n[objects]\nobj_a = objects/a.qvobj\n",
       "qvpack: game.qvgame:5: Value for constant bad  is not valid.\nError in expression:1 +\n"
       " position 3: Unexpected symbol in expression.\n"},
      {"game/code/moment.qvs", "a = 1;\nb = 2 +;\n",
       "qvpack: code/moment.qvs:2: FATAL ERROR in\naction number 1\nat time step 5\nof time line tl_a:\n\n"
       "COMPILATION ERROR in code action\nError in code at line 2:\n   b = 2 +;\n          ^\n"
       "at position 9: Unexpected symbol in expression.\n"},
  };
  for (const Case& c : cases) {
    fs::create_directories(dir_ / "game" / "code");
    fs::create_directories(dir_ / "game" / "scripts");
    Write("game/game.qvgame",
          "[game]\nid = 1004\n[constants]\nLIMIT = 3\n[scripts]\nscr_a = scripts/a.qvs\n[path]\nname = pth_a\npoint = 0 0\npoint = 10 10\n"
          "[time_lines]\ntl_a = timelines/a.qvtl\n[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n");
    fs::create_directories(dir_ / "game" / "timelines");
    Write("game/timelines/a.qvtl", "[moment 5]\ncode_file = code/moment.qvs\n");
    Write("game/code/moment.qvs", "a = 1;\n");
    Write("game/scripts/a.qvs", "return 1;\n");
    Write("game/objects/a.qvobj", "[event create]\ncode = x = scr_a() + LIMIT\n");
    Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
    Write("game/code/create.qvs", "a = 1;\nb = 2;\nc = = 3;\n");
    Write("game/code/room.qvs", "a = 1;\nb = (;\n");
    Outcome r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
    ASSERT_EQ(r.code, 0) << "the working game: " << r.err;
    fs::remove(dir_ / "data");
    Write(c.file, c.text);
    r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
    EXPECT_EQ(r.code, 1) << c.text;
    EXPECT_EQ(r.err, c.error) << c.text;
    EXPECT_FALSE(fs::exists(dir_ / "data")) << c.text;
    // Unchecked, the same source packs: the runner reports it when the game starts.
    r = Shell(Qv() + " --unchecked --data " + Path("game") + " " + Path("data"), dir_);
    EXPECT_EQ(r.code, 0) << c.text << r.err;
  }
}

// A resource given by its index, or named by an action argument of a resource kind, must
// exist; the error names the entry's file and line.
TEST_F(Qvpack, ReferencesToResourcesThatDoNotExistAreRefused) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;  // empty: packs
  };
  const char* const object = "game/objects/a.qvobj";
  const char* const room = "game/rooms/a.qvroom";
  const Case cases[] = {
      {object, "[object]\nsprite = 2\n", "objects/a.qvobj:2: no sprite 2"},
      {object, "[object]\nsprite = -1\nmask = 0\n", "objects/a.qvobj:3: no sprite 0"},
      {object, "[object]\nparent = 1\n", "objects/a.qvobj:2: no object 1"},
      {object, "[event create]\ncode = x = 1\n[event collision 5]\ncode = x = 2\n", "objects/a.qvobj:3: no object 5"},
      {object, "[event trigger 0]\ncode = x = 1\n", "objects/a.qvobj:1: no trigger 0"},
      {object, "[event create]\naction = action_path\narguments = pth_gone | 4\nargument_kinds = path expression\n",
       "objects/a.qvobj:3: no path named pth_gone"},
      {object, "[event create]\naction = action_path\narguments = pth_a | 4\nargument_kinds = path expression\n", ""},
      {object, "[event create]\naction = action_path\narguments = 0 | 4\nargument_kinds = 8 0\n", ""},
      {object, "[event create]\naction = action_font\narguments = 3 | 0\nargument_kinds = font expression\n",
       "objects/a.qvobj:3: no font 3"},
      {object, "[event create]\naction = action_set_timeline\narguments = tl_none | 0\nargument_kinds = time_line 0\n",
       "objects/a.qvobj:3: no time line named tl_none"},
      {object, "[event create]\naction = action_execute_script\narguments = scr_b\nargument_kinds = script\n",
       "objects/a.qvobj:3: no script named scr_b"},
      {object, "[event create]\ncode = x = 1\napplies_to = 7\n", "objects/a.qvobj:3: no object 7"},
      {room, "[room]\n[background 0]\nvisible = true\nindex = 4\n[instance]\nobject = obj_a\n",
       "rooms/a.qvroom:4: no background 4"},
      {room, "[room]\n[instance]\nx = 1\nobject = 9\n", "rooms/a.qvroom:4: no object 9"},
      {room, "[room]\n[tile]\nbackground = 0\n", "rooms/a.qvroom:3: no background 0"},
      {"game/game.qvgame",
       "[game]\nid = 1005\nroom_order = 0 3\n[scripts]\nscr_a = scripts/a.qvs\n[path]\nname = pth_a\npoint = 0 0\n"
       "[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n",
       "game.qvgame:3: no room 3"},
  };
  fs::create_directories(dir_ / "game" / "scripts");
  for (const Case& c : cases) {
    Write("game/game.qvgame",
          "[game]\nid = 1005\n[scripts]\nscr_a = scripts/a.qvs\n[path]\nname = pth_a\npoint = 0 0\n"
          "[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n");
    Write("game/scripts/a.qvs", "return 1;\n");
    Write("game/objects/a.qvobj", "[event create]\ncode = x = 1\n");
    Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
    Write(c.file, c.text);
    fs::remove(dir_ / "data");
    Outcome r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
    if (*c.error == '\0') {
      EXPECT_EQ(r.code, 0) << c.text << r.err;
      continue;
    }
    EXPECT_EQ(r.code, 1) << c.text;
    EXPECT_EQ(r.err, std::string("qvpack: ") + c.error + "\n") << c.text;
    EXPECT_FALSE(fs::exists(dir_ / "data")) << c.text;
    r = Shell(Qv() + " --unchecked --data " + Path("game") + " " + Path("data"), dir_);
    EXPECT_EQ(r.code, 0) << c.text << r.err;
  }
}

// The texts are the runner's own: the games with which the runner's reports are tested
// give the same lines when they are packed.
TEST_F(Qvpack, CompileErrorsAreReportedWithTheRunnersTexts) {
  const std::pair<const char*, const char*> games[] = {
      {"script_compile_error", "scripts/broken.qvs:2: "},
      {"timeline_compile_error", "timelines/broken.qvtl:6: "},
      {"trigger_compile_error", "triggers/door.qvs:3: "},
  };
  for (const auto& [game, place] : games) {
    const fs::path folder = fs::path(QV_SOURCE_DIR) / "tests" / "games" / game;
    std::ifstream in(folder / "expected_stderr.txt");
    std::string line, shown;
    while (std::getline(in, line))
      if (line.rfind("Error Messages: ", 0) == 0) shown = line.substr(16);
    ASSERT_FALSE(shown.empty()) << game;
    // The seam writes CR as "\r" and LF as "\n"; the packer's lines are the error
    // window's: cut at CRs, LFs left out.
    std::string expected = std::string("qvpack: ") + place;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown.compare(i, 2, "\\r") == 0) { expected += '\n'; ++i; }
      else if (shown.compare(i, 2, "\\n") == 0) ++i;
      else expected += shown[i];
    }
    expected += '\n';
    Outcome r = Shell(Qv() + " --data '" + (folder / "game").string() + "' " + Path("data"), dir_);
    EXPECT_EQ(r.code, 1) << game;
    EXPECT_EQ(r.err, expected) << game;
  }
}

// Extension packages are prepared as the runner prepares them when the game starts,
// before the game's own constants: their constants defined, their script functions
// compiled; a constant whose value calls only what computes is run, so its uses compile
// as the constant's.
TEST_F(Qvpack, ExtensionPackagesAndComputedConstantsAreCheckedInTheRunnersOrder) {
  struct Case {
    const char* file;  // written with `text` over the working game below
    const char* text;
    std::string error;  // empty: packs
    bool read = true;   // packs unchecked (the check refuses it, not the reading)
  };
  const std::string body_error =
      "qvpack: ext/tools/tools.qvs:7: COMPILATION ERROR in extension package Tools\nError in code at line 2:\n"
      "   return (argument0 / ;\n" + std::string(23, ' ') + "^\nat position 22: Unexpected symbol in expression.\n";
  const Case cases[] = {
      // A function body that does not compile, at its line of the script file (LF line
      // ends are the runner's CR LF; the empty line under the "#define" is left out).
      {"game/ext/tools/tools.qvs",
       "// the package's functions\n#define tools_twice\nreturn argument0 * 2;\n#define tools_half\n\nvar a;\n"
       "return (argument0 / ;\n",
       body_error},
      {"game/ext/tools/package.qvext",
       "[package]\nname = Tools\n[file]\nname = tools.qvs\nkind = script\nsource = tools.qvs\n[constant]\n"
       "name = TOOLS_NAME\nvalue = string_upper(\"a\"\n",
       "qvpack: ext/tools/package.qvext:9: Value for constant TOOLS_NAME  is not valid.\n"
       "Error in expression:string_upper(\"a\"\n position 16: Symbol , or ) expected.\n"},
      {"game/ext/tools/package.qvext",
       "[package]\nname = Tools\n[file]\nname = tools.qvs\nkind = script\nsource = tools.qvs\n[constant]\n"
       "name = 2bad\nvalue = 1\n",
       "qvpack: ext/tools/package.qvext:8: Constant name 2bad  is not valid.\n"},
      // The package's manifest says where it goes wrong too.
      {"game/ext/tools/package.qvext",
       "[package]\nname = Tools\n[file]\nname = tools.qvs\nkind = script\nsource = tools.qvs\n[function]\n"
       "name = tools_twice\nid = x\n",
       "qvpack: ext/tools/package.qvext:9: cannot use \"id = x\"\n", false},
      {"game/ext/tools/package.qvext", "[package]\nname = Tools\n[file]\nname = gone.qvs\nsource = gone.qvs\n",
       "qvpack: ext/tools/package.qvext:5: ext/tools/gone.qvs: cannot be read\n", false},
      // A file's initialization and finalization functions are its own; an action may
      // call a package function by its trimmed name.
      {"game/ext/tools/package.qvext",
       "[package]\nname = Tools\n[file]\nname = tools.qvs\nkind = script\nsource = tools.qvs\ninit = tools_twice\n"
       "final = tools_gone\n[function]\nname = tools_twice\nid = 1\narguments = 1\n[constant]\nname = TOOLS_NAME\n"
       "value = \"\"\n",
       "qvpack: ext/tools/package.qvext:8: Could not locate finalization function tools_gone\n"},
      {"game/objects/a.qvobj", "[event create]\naction = tools_spaced\narguments = 3\n", ""},
      // The package's computed constant is a text where the game's code uses it, ...
      {"game/objects/a.qvobj", "[event create]\ncode = x = TOOLS_NAME + 1\n",
       "qvpack: objects/a.qvobj:2: COMPILATION ERROR in code action\nError in code at line 1:\n   x = TOOLS_NAME + 1\n"
       "                   ^\nat position 18: Wrong type of arguments to +.\n"},
      // ... and so is the game's own (HALF is 2).
      {"game/objects/a.qvobj", "[event create]\ncode = x = 1 / (HALF - 2)\n",
       "qvpack: objects/a.qvobj:2: COMPILATION ERROR in code action\nError in code at line 1:\n   x = 1 / (HALF - 2)\n"
       "           ^\nat position 10: Division by 0.\n"},
      {"game/objects/a.qvobj", "[event create]\ncode = HALF.x = 1; x = TOOLS_NAME + \"s\"\n", ""},
      // A value that fails when it runs, or reports an error, is refused where it stands.
      {"game/game.qvgame", "[game]\nid = 1006\n[extensions]\npackage = ext/tools\n[constants]\nHALF = no_such + 1\n[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n",
       "qvpack: game.qvgame:6: Value for constant HALF  is not valid.\nError in expression:no_such + 1\n"
       " position 1: Unknown variable no_such\n"},
      {"game/game.qvgame", "[game]\nid = 1006\n[extensions]\npackage = ext/tools\n[constants]\nHALF = sqrt(-4)\n[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n",
       "qvpack: game.qvgame:6: ERROR in\naction number 1\nof Create Event\nfor object obj_a:\n\n"
       "Cannot apply sqrt to negative number.\n"},
      // Scripts are compiled after the constants: a value that calls one fails, as it
      // does when the game starts.
      {"game/game.qvgame",
       "[game]\nid = 1006\n[extensions]\npackage = ext/tools\n[constants]\nHALF = scr_b()\n[scripts]\n"
       "scr_b = scripts/b.qvs\n[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n",
       "qvpack: game.qvgame:6: Value for constant HALF  is not valid.\n"},
      // A value that needs the running game (an extension function, a built-in variable)
      // waits for it: its name is a variable's until then.
      {"game/game.qvgame",
       "[game]\nid = 1006\n[extensions]\npackage = ext/tools\n[constants]\nHALF = tools_twice(1) + room_speed\n"
       "[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n",
       ""},
      // The packages come first: their code does not know the game's constants yet.
      {"game/ext/tools/tools.qvs", "#define tools_twice\nreturn HALF + \"a\";\n#define tools_half\nreturn 1;\n", ""},
  };
  for (const Case& c : cases) {
    fs::create_directories(dir_ / "game" / "ext" / "tools");
    fs::create_directories(dir_ / "game" / "scripts");
    Write("game/scripts/b.qvs", "return 2;\n");
    Write("game/game.qvgame",
          "[game]\nid = 1006\n[extensions]\npackage = ext/tools\n[constants]\n"
          "HALF = string_length(TOOLS_NAME) / 2 - 0.5\n"
          "[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n");
    Write("game/ext/tools/package.qvext",
          "[package]\nname = Tools\n[file]\nname = tools.qvs\nkind = script\nsource = tools.qvs\n"
          "[function]\nname = tools_twice\nid = 1\narguments = 1\n"
          "[function]\nname = tools_half\nid = 2\narguments = 1\n"
          "[function]\nname = \"  tools_spaced \"\nexternal = tools_half\nid = 3\narguments = 1\n"
          "[constant]\nname = TOOLS_NAME\nvalue = string_upper(\"tools\")\n");
    Write("game/ext/tools/tools.qvs",
          "// the package's functions\n#define tools_twice\nreturn argument0 * 2;\n#define tools_half\n\n"
          "return argument0 / 2;\n");
    Write("game/objects/a.qvobj", "[event create]\ncode = x = tools_half(HALF) + string_length(TOOLS_NAME)\n");
    Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
    fs::remove(dir_ / "data");
    fs::remove(dir_ / "unchecked");
    Write(c.file, c.text);
    Outcome r = Shell(Qv() + " --data " + Path("game") + " " + Path("data"), dir_);
    Outcome u = Shell(Qv() + " --unchecked --data " + Path("game") + " " + Path("unchecked"), dir_);
    EXPECT_EQ(u.code, c.read ? 0 : 1) << c.text << u.err;
    if (c.error.empty()) {
      EXPECT_EQ(r.code, 0) << c.text << r.err;
      // The check changes nothing of what is written.
      std::ifstream checked(dir_ / "data", std::ios::binary), unchecked(dir_ / "unchecked", std::ios::binary);
      const std::string a((std::istreambuf_iterator<char>(checked)), std::istreambuf_iterator<char>());
      const std::string b((std::istreambuf_iterator<char>(unchecked)), std::istreambuf_iterator<char>());
      EXPECT_FALSE(a.empty()) << c.text;
      EXPECT_TRUE(a == b) << c.text;
      continue;
    }
    EXPECT_EQ(r.code, 1) << c.text;
    EXPECT_EQ(r.err, c.error) << c.text;
    EXPECT_FALSE(fs::exists(dir_ / "data")) << c.text;
  }
}

// The sound libraries' own messages stay off the player's terminal: a game opening the
// system's playback device writes nothing on standard error but the runner's own notice
// when there is no device.
TEST_F(Qvpack, AGameOpeningTheSystemsSoundWritesOnlyTheRunnersNotice) {
  Write("game/game.qvgame", "[game]\nid = 1008\n[objects]\nobj_a = objects/a.qvobj\n[rooms]\nrm_a = rooms/a.qvroom\n");
  Write("game/objects/a.qvobj", "[event step]\ncode = game_end()\n");
  Write("game/rooms/a.qvroom", "[room]\n[instance]\nobject = obj_a\n");
  const std::string env = "cd '" + dir_.string() + "' && env -u QV_AUDIO_DEVICE -u SDL_AUDIODRIVER -u ALSOFT_LOGLEVEL "
                          "SDL_VIDEODRIVER=offscreen QV_NO_FRAME_WAIT=1 TMPDIR='" + dir_.string() + "' ";
  Outcome r = Shell(env + Qv() + " run game", dir_);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.err.empty() || r.err == "No sound device detected. Sounds might not play.\n") << r.err;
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
