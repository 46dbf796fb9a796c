#include "runner/support/Support_File.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/FolderOwner.h"
#include "platform/os/Process.h"
#include "runner/support/Support_Random.h"
#include "tests/common/StubProgram.h"

namespace fs = std::filesystem;

namespace {

// A private base folder for the temp folders of one test, removed afterwards.
class TempBase : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv_test_base_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    qv::TempFolderState.TempDirectory.clear();
  }
  void TearDown() override {
    qv::DeleteTempDirectory();
    std::error_code ec;
    fs::permissions(base_, fs::perms::owner_all, ec);
    fs::remove_all(base_, ec);
  }
  std::string base_;
};

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST_F(TempBase, FolderIsMadePrivateWithTheNamePattern) {
  const mode_t old_mask = umask(0);  // a permissive umask must not widen the folder
  ASSERT_TRUE(qv::CreateTempDirectory(base_ + "/a/b"));
  umask(old_mask);
  const std::string dir = qv::GetTempDirectory();
  ASSERT_EQ(dir.rfind(base_ + "/a/b/qv_ttt_", 0), 0u) << dir;
  const std::string number = dir.substr((base_ + "/a/b/qv_ttt_").size());
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_LT(std::stol(number), 100000);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(ModeOf(dir), 0700u);
}

TEST_F(TempBase, ClashPicksAnotherNumber) {
  // The same seed draws the same first name; a folder already there must be skipped.
  qv::SetRandomSeed(12345);
  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  const std::string first = qv::GetTempDirectory();
  qv::SetRandomSeed(12345);
  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  EXPECT_NE(qv::GetTempDirectory(), first);
  EXPECT_TRUE(fs::is_directory(first));
  fs::remove_all(first);
}

// A folder as a run leaves it: its owner file names the process.
void MakeOwnedFolder(const std::string& path, pid_t owner) {
  fs::create_directories(path + "/sub");
  std::ofstream(path + "/sub/data.bin") << "data";
  std::ofstream(path + "/" + platform::kFolderOwnerFile) << owner << "\n";
}

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(TempBase, AbandonedFoldersAreRemovedAndLiveOrUnknownOnesKept) {
  const pid_t dead = EndedProcessId();
  const std::string abandoned = base_ + "/qv_ttt_1";
  MakeOwnedFolder(abandoned, dead);
  // Its owner's id lives (whatever holds it), though its lock is free.
  const std::string live_id = base_ + "/qv_ttt_2";
  MakeOwnedFolder(live_id, getpid());
  // Locked by its owner, though the id written is of an ended process.
  const std::string locked = base_ + "/qv_ttt_3";
  fs::create_directories(locked);
  platform::FolderClaim claim;
  ASSERT_TRUE(claim.Claim(locked));
  std::ofstream(locked + "/" + platform::kFolderOwnerFile, std::ios::trunc) << dead << "\n";
  // No owner file, or one with no id: nothing says whose it is.
  const std::string unknown = base_ + "/qv_ttt_4";
  fs::create_directories(unknown + "/sub");
  const std::string no_id = base_ + "/qv_ttt_5";
  fs::create_directories(no_id);
  std::ofstream(no_id + "/" + platform::kFolderOwnerFile) << "";
  // Another name, and a link of the pattern to an abandoned folder elsewhere.
  const std::string other = base_ + "/other_1";
  MakeOwnedFolder(other, dead);
  const std::string elsewhere = base_ + "/elsewhere";
  MakeOwnedFolder(elsewhere, dead);
  fs::create_directory_symlink(elsewhere, base_ + "/qv_ttt_6");

  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  EXPECT_FALSE(fs::exists(abandoned));
  for (const std::string& kept : {live_id, locked, unknown, no_id, other, elsewhere + "/sub/data.bin"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(base_ + "/qv_ttt_6"));
  // The new folder holds this run's owner file, locked: another run keeps it.
  const std::string dir = qv::GetTempDirectory();
  std::ifstream owner(dir + "/" + platform::kFolderOwnerFile);
  pid_t written = 0;
  owner >> written;
  EXPECT_EQ(written, getpid());
  EXPECT_FALSE(platform::FolderOwnerGone(dir));
  claim.Release();
  EXPECT_TRUE(platform::FolderOwnerGone(locked));  // now only the dead id is left
}

// A run killed before it could remove its folder (it ends without any clean-up here):
// the next run in the same base removes the folder, but not the one of a run still
// going.
TEST_F(TempBase, TheNextRunRemovesAKilledRunsFolderAndNotALiveOnes) {
  auto start_run = [&](int report_fd, int wait_fd) {
    const pid_t child = fork();
    if (child == 0) {
      qv::CreateTempDirectory(base_);
      std::ofstream(qv::GetTempDirectory() + "/data.bin") << "data";
      const std::string dir = qv::GetTempDirectory() + "\n";
      if (write(report_fd, dir.data(), dir.size()) < 0) _exit(2);
      char c;
      if (wait_fd >= 0 && read(wait_fd, &c, 1) < 0) _exit(3);
      _exit(0);
    }
    return child;
  };
  auto read_line = [](int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
  };
  int report[2], hold[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t live = start_run(report[1], hold[0]);
  const std::string live_dir = read_line(report[0]);
  const pid_t killed = start_run(report[1], -1);  // its start leaves the live folder
  const std::string killed_dir = read_line(report[0]);
  waitpid(killed, nullptr, 0);
  ASSERT_FALSE(killed_dir.empty());
  ASSERT_FALSE(live_dir.empty());
  EXPECT_TRUE(fs::is_directory(live_dir));
  EXPECT_TRUE(fs::exists(killed_dir));
  EXPECT_FALSE(platform::FolderOwnerGone(live_dir));

  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  // (This run may draw the killed run's name again, as its random numbers are the same.)
  EXPECT_FALSE(fs::exists(killed_dir + "/data.bin"));
  EXPECT_TRUE(fs::exists(live_dir + "/data.bin"));
  ASSERT_EQ(write(hold[1], "x", 1), 1);
  waitpid(live, nullptr, 0);
  for (int fd : {report[0], report[1], hold[0], hold[1]}) close(fd);
}

TEST_F(TempBase, BackslashBaseIsTranslated) {
  std::string windows_style = base_;
  for (char& c : windows_style) c = c == '/' ? '\\' : c;
  ASSERT_TRUE(qv::CreateTempDirectory("C:" + windows_style + "\\"));
  EXPECT_EQ(qv::GetTempDirectory().rfind(base_ + "/qv_ttt_", 0), 0u) << qv::GetTempDirectory();
}

TEST_F(TempBase, UnwritableBaseFails) {
  fs::permissions(base_, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(base_.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore modes";
  EXPECT_FALSE(qv::CreateTempDirectory(base_));
  EXPECT_TRUE(qv::GetTempDirectory().empty());
}

TEST_F(TempBase, DeleteRemovesContentButNeverFollowsLinks) {
  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  const std::string dir = qv::GetTempDirectory();
  // Something outside that a link inside points at.
  const std::string outside = base_ + "/outside";
  fs::create_directories(outside + "/deep");
  std::ofstream(outside + "/keep.txt") << "keep";
  std::ofstream(outside + "/deep/keep2.txt") << "keep";
  fs::create_directories(dir + "/sub/subsub");
  std::ofstream(dir + "/sub/subsub/f.bin") << "x";
  std::ofstream(dir + "/top.txt") << "y";
  fs::create_directory_symlink(outside, dir + "/link_to_outside");
  fs::create_directory_symlink(outside, dir + "/sub/link2");
  fs::create_symlink(outside + "/keep.txt", dir + "/file_link");

  qv::DeleteTempDirectory();
  EXPECT_TRUE(qv::GetTempDirectory().empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  EXPECT_TRUE(fs::exists(outside + "/deep/keep2.txt"));
  qv::DeleteTempDirectory();  // a second call is harmless
}

TEST_F(TempBase, DeleteTreeLeavesFoldersOutsideTheTempFolder) {
  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  const std::string dir = qv::GetTempDirectory();
  // A sibling whose name begins with the temp folder's name is not inside it.
  const std::string sibling = dir + "9";
  fs::create_directories(sibling + "/inner");
  std::ofstream(sibling + "/inner/f.txt") << "z";
  qv::DeleteTempTree(sibling);
  qv::DeleteTempTree(base_);
  EXPECT_TRUE(fs::exists(sibling + "/inner/f.txt"));
  EXPECT_TRUE(fs::is_directory(dir));
  fs::create_directories(dir + "/x/y");
  qv::DeleteTempTree(dir + "/x/");
  EXPECT_FALSE(fs::exists(dir + "/x"));
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(TempBase, TempFileNamesAreInsideAndFree) {
  ASSERT_TRUE(qv::CreateTempDirectory(base_));
  const std::string dir = qv::GetTempDirectory();
  qv::SetRandomSeed(777);
  const std::string first = qv::MakeTempFileName(".wav");
  ASSERT_EQ(first.rfind(dir + "/a", 0), 0u);
  ASSERT_EQ(first.substr(first.size() - 4), ".wav");
  EXPECT_FALSE(fs::exists(first));  // the name is not made
  std::ofstream(first) << "taken";
  qv::SetRandomSeed(777);  // would draw the same name again: it is taken now
  const std::string second = qv::MakeTempFileName(".wav");
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(second));
}

TEST(TempDirectoryNone, NoFolderGivesNoTempFileName) {
  qv::TempFolderState.TempDirectory.clear();
  EXPECT_EQ(qv::MakeTempFileName(".wav"), "");
}

// The run's folder: made from TEMP at start, gone when the program ends, also when
// it ends through an error exit.
TEST(TempDirectoryLifetime, InitUsesTempAndExitRemovesIt) {
  char pattern[] = "/tmp/qv_test_life_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  const std::string report = base + "/report.txt";
  for (int exit_code : {0, 3}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TEMP", (base + "/from_temp").c_str(), 1);
      setenv("TMP", "/nonexistent_should_not_be_used", 1);
      qv::InitTempDirectory();
      const std::string dir = qv::GetTempDirectory();
      struct stat st{};
      const bool ok = lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
      std::ofstream(dir + "/payload.txt") << "data";
      std::ofstream(report) << dir << "\n" << (ok ? "private" : "wrong") << "\n";
      std::exit(exit_code);  // static clean-up runs as at the end of the program
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exit_code);
    std::ifstream in(report);
    std::string dir, state;
    std::getline(in, dir);
    std::getline(in, state);
    EXPECT_EQ(dir.rfind(base + "/from_temp/qv_ttt_", 0), 0u) << dir;
    EXPECT_EQ(state, "private");
    EXPECT_FALSE(fs::exists(dir)) << dir;
  }
  fs::remove_all(base);
}

// What a run of the runner (without game data: it tells the player so and ends) did
// with its temp folder: the qv_ttt_ folders in watch while its first message box waits
// for an answer (the answer queue is a pipe the test holds), their mode, and whether
// they were gone after the run.
struct RunnerTempRun {
  std::vector<std::string> folders;
  mode_t mode = 0;
  bool gone_after = false;
};

RunnerTempRun ObserveRunnerTemp(const std::string& runner, const std::string& work,
                                const std::string& watch, const char* temp_env) {
  RunnerTempRun run;
  const std::string answers = work + "/answers";
  unlink(answers.c_str());
  if (mkfifo(answers.c_str(), 0600) != 0) return run;
  if (temp_env) setenv("TEMP", temp_env, 1);
  setenv("QV_ANSWERS", answers.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::Process process;
  const bool started = process.Start({runner}, work);
  unsetenv("TEMP");
  unsetenv("QV_ANSWERS");
  if (!started) return run;
  // The runner opens the answer queue at its first box: then this open succeeds.
  int fd = -1;
  int exit_code = 0;
  bool ended = false;
  for (int i = 0; i < 60000 && fd < 0 && !ended; ++i) {
    fd = open(answers.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
      ended = process.Poll(exit_code);
      usleep(1000);
    }
  }
  if (fd < 0) return run;
  for (const auto& e : fs::directory_iterator(watch)) {
    if (e.path().filename().string().rfind("qv_ttt_", 0) == 0) run.folders.push_back(e.path().string());
  }
  if (!run.folders.empty()) run.mode = ModeOf(run.folders[0]);
  if (write(fd, "OK\n", 3) != 3) return run;
  close(fd);
  while (!process.Poll(exit_code)) usleep(1000);
  run.gone_after = true;
  for (const std::string& f : run.folders) run.gone_after = run.gone_after && !fs::exists(f);
  return run;
}

TEST(TempDirectoryLifetime, RunnerKeepsItWhileRunningAndRemovesItAfterAnError) {
  char pattern[] = "/tmp/qv_test_run_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  fs::create_directory(base + "/temp");
  const RunnerTempRun run =
      ObserveRunnerTemp(std::string(QV_BINARY_DIR) + "/qvrunner", base, base + "/temp", (base + "/temp").c_str());
  ASSERT_EQ(run.folders.size(), 1u);
  EXPECT_EQ(run.mode, 0700u);
  EXPECT_TRUE(run.gone_after);
  EXPECT_TRUE(fs::is_empty(base + "/temp"));
  fs::remove_all(base);
}

// "tempdir.txt" beside the program names the base and wins over TEMP; one that cannot
// be read (here a folder of that name) is passed over.
TEST(TempDirectoryLifetime, TempdirTxtBesideTheProgramNamesTheBase) {
  char pattern[] = "/tmp/qv_test_tdt_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  fs::create_directories(base + "/program");
  fs::create_directories(base + "/from_env");
  fs::copy_file(std::string(QV_BINARY_DIR) + "/qvrunner", base + "/program/qvrunner");
  fs::permissions(base + "/program/qvrunner", fs::perms::owner_all);
  // The game's platform wrote such files with CR LF and backslashes.
  std::string windows_base = base;
  for (char& c : windows_base) c = c == '/' ? '\\' : c;
  std::ofstream(base + "/program/tempdir.txt", std::ios::binary) << windows_base << "\\from_file\r\nignored\r\n";
  const RunnerTempRun run =
      ObserveRunnerTemp(base + "/program/qvrunner", base, base + "/from_file", (base + "/from_env").c_str());
  ASSERT_EQ(run.folders.size(), 1u);  // the missing base was made
  EXPECT_EQ(run.mode, 0700u);
  EXPECT_TRUE(run.gone_after);
  EXPECT_TRUE(fs::is_empty(base + "/from_env"));

  fs::remove(base + "/program/tempdir.txt");
  fs::create_directory(base + "/program/tempdir.txt");
  const RunnerTempRun fallback =
      ObserveRunnerTemp(base + "/program/qvrunner", base, base + "/from_env", (base + "/from_env").c_str());
  EXPECT_EQ(fallback.folders.size(), 1u);
  EXPECT_TRUE(fallback.gone_after);
  fs::remove_all(base);
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    stubs_.Add("bin/xdg-open");
    stubs_.Add("my folder/Stub Prog");
  }
  std::vector<std::string> Recorded() { return stubs_.Recorded(); }
  std::string Cwd() { return stubs_.RecordedFolder(); }
  qvtest::StubPrograms stubs_;
  const std::string dir_ = stubs_.Folder();
  const std::string record_ = stubs_.Record();
};

TEST_F(Programs, ArgumentsReachTheProgramAsTheGameMeantThem) {
  const std::string args =
      "\"two words\" plain \"say \\\"hi\\\"\" $(touch " + dir_ + "/pwned) ';' `id` a|b&c>d";
  ASSERT_TRUE(qv::ExecuteProgram("qvstub", args, dir_ + "\\work", true));
  // Waiting returned only after the program ended: its record is complete.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"qvstub", "two words", "plain", "say \"hi\"", "$(touch",
                                                  dir_ + "/pwned)", "';'", "`id`", "a|b&c>d"}));
  EXPECT_EQ(Cwd(), dir_ + "/work");
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
}

TEST_F(Programs, ProgramNamesWithBlanksAndBackslashes) {
  // Quoted, with the game's separators.
  std::string windows_dir = dir_;
  for (char& c : windows_dir) c = c == '/' ? '\\' : c;
  ASSERT_TRUE(qv::ExecuteProgram("\"" + windows_dir + "\\my folder\\Stub Prog\"", "x", "", true));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{dir_ + "/my folder/Stub Prog", "x"}));
  fs::remove(record_);
  // Unquoted: still found when the whole name is a file, and in another letter case.
  ASSERT_TRUE(qv::ExecuteProgram(dir_ + "/MY FOLDER/stub prog", "\"a b\"", "", true));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{dir_ + "/my folder/Stub Prog", "a b"}));
}

TEST_F(Programs, FailuresToStart) {
  EXPECT_FALSE(qv::ExecuteProgram("qv_no_such_program", "", "", true));
  EXPECT_FALSE(qv::ExecuteProgram("", "x", "", false));
  EXPECT_FALSE(qv::ExecuteShell(dir_ + "/no_such_document.txt", "", ""));
  EXPECT_FALSE(qv::ExecuteShell("", "", ""));
}

// Without the desktop's handler on the PATH (a system without xdg-utils) documents and
// addresses fail at once, so the game reports it, and a program file still starts.
TEST_F(Programs, WithoutTheDesktopHandlerDocumentsAndAddressesFailAtOnce) {
  fs::remove(dir_ + "/bin/xdg-open");
  const std::string path = std::getenv("PATH");
  setenv("PATH", (dir_ + "/bin").c_str(), 1);
  std::ofstream(dir_ + "/work/doc.txt") << "doc";
  const bool document = qv::ExecuteShell(dir_ + "/work/doc.txt", "", "");
  const bool address = qv::ExecuteShell("https://example.com/", "", "");
  const bool program = qv::ExecuteShell(dir_ + "/bin/qvstub", "x", "");
  setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(document);
  EXPECT_FALSE(address);
  EXPECT_TRUE(program);
}

TEST_F(Programs, ShellStartsAProgramFileWithItsParameters) {
  ASSERT_TRUE(qv::ExecuteShell(dir_ + "\\bin\\qvstub", "\"p q\" r", dir_ + "/work"));
  for (int i = 0; i < 60000 && !fs::exists(record_ + ".cwd"); ++i) usleep(1000);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{dir_ + "/bin/qvstub", "p q", "r"}));
}

TEST_F(Programs, DocumentsAndAddressesGoToTheDesktopAsOneArgument) {
  auto wait_record = [&] {
    for (int i = 0; i < 60000 && !fs::exists(record_ + ".cwd"); ++i) usleep(1000);
  };
  std::ofstream(dir_ + "/work/Read Me; $(id).txt") << "doc";
  ASSERT_TRUE(qv::ExecuteShell(dir_ + "\\work\\read me; $(id).TXT", "ignored params", dir_ + "/work"));
  wait_record();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"xdg-open", dir_ + "/work/Read Me; $(id).txt"}));
  EXPECT_EQ(Cwd(), dir_ + "/work");
  fs::remove(record_);
  fs::remove(record_ + ".cwd");
  const std::string address = "https://example.com/?q=a b&c=$(id)`x`";
  ASSERT_TRUE(qv::ExecuteShell(address, "", ""));
  wait_record();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"xdg-open", address}));
  fs::remove(record_);
  fs::remove(record_ + ".cwd");
  // A relative document whose name looks like an option is not taken for one.
  const fs::path old = fs::current_path();
  fs::current_path(dir_ + "/work");
  std::ofstream("-x.txt") << "doc";
  const bool opened = qv::ExecuteShell("-x.txt", "", "");
  fs::current_path(old);
  ASSERT_TRUE(opened);
  wait_record();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"xdg-open", "./-x.txt"}));
}

}  // namespace
