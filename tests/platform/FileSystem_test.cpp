#include "platform/os/FileSystem.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/Environment.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class GameNames : public ::testing::Test {
 protected:
  qvtest::TempFolder temp_{"qv_test_fs"};
  const std::string dir_ = temp_.Path();
};

TEST(TranslateSeparators, BackslashesAndDrives) {
  EXPECT_EQ(platform::TranslateSeparators("data\\save.txt"), "data/save.txt");
  EXPECT_EQ(platform::TranslateSeparators("C:\\temp\\x"), "/temp/x");
  EXPECT_EQ(platform::TranslateSeparators("d:/x"), "/x");
  EXPECT_EQ(platform::TranslateSeparators("C:"), "/");
  EXPECT_EQ(platform::TranslateSeparators("C:file"), "file");
  EXPECT_EQ(platform::TranslateSeparators("1:x"), "1:x");
  EXPECT_EQ(platform::TranslateSeparators(""), "");
}

TEST_F(GameNames, LetterCaseFallbackFindsExistingNames) {
  fs::create_directories(dir_ + "/Data/Levels");
  std::ofstream(dir_ + "/Data/Levels/One.TXT") << "1";
  // Exact names stay as they are.
  EXPECT_EQ(platform::TranslatePath(dir_ + "/Data/Levels/One.TXT"), dir_ + "/Data/Levels/One.TXT");
  EXPECT_EQ(platform::TranslatePath(dir_ + "\\data\\LEVELS\\one.txt"), dir_ + "/Data/Levels/One.TXT");
  // A file about to be made keeps its own name in the folder that was found.
  EXPECT_EQ(platform::TranslatePath(dir_ + "\\DATA\\new.txt"), dir_ + "/Data/new.txt");
  // Below a missing part nothing more is looked for.
  EXPECT_EQ(platform::TranslatePath(dir_ + "/none/levels"), dir_ + "/none/levels");
  // Relative names are looked up from the current folder.
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(platform::TranslatePath("DATA\\levels\\ONE.txt"), "Data/Levels/One.TXT");
  EXPECT_EQ(platform::TranslatePath(".\\data\\..\\DATA"), "./Data/../Data");
  fs::current_path(old);
}

TEST_F(GameNames, FileHelpers) {
  const std::string file = dir_ + "/a/b/c.bin";
  EXPECT_TRUE(platform::CreateDirectories(dir_ + "/a/b"));
  EXPECT_TRUE(platform::DirectoryExists(dir_ + "/a/b"));
  const char bytes[] = {'x', 0, 'y'};
  EXPECT_TRUE(platform::WriteWholeFile(file, bytes, 3, true));
  EXPECT_FALSE(platform::WriteWholeFile(file, bytes, 3, true));  // exists already
  EXPECT_TRUE(platform::WriteWholeFile(file, bytes, 2, false));
  EXPECT_EQ(fs::file_size(file), 2u);
  // An exclusive write never goes through a link.
  fs::create_symlink(dir_ + "/target", dir_ + "/link");
  EXPECT_FALSE(platform::WriteWholeFile(dir_ + "/link", bytes, 3, true));
  EXPECT_FALSE(fs::exists(dir_ + "/target"));
  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_FALSE(platform::RemoveFile(dir_ + "/a"));
  EXPECT_TRUE(platform::RemoveFile(file));
  EXPECT_FALSE(platform::FileExists(file));
  std::ofstream(dir_ + "/lines.txt") << "first\r\nsecond\n";
  std::string line;
  EXPECT_TRUE(platform::ReadFirstLine(dir_ + "/lines.txt", line));
  EXPECT_EQ(line, "first");
  EXPECT_FALSE(platform::ReadFirstLine(dir_ + "/missing.txt", line));
  EXPECT_EQ(platform::AbsolutePath("/x//y/./z/"), "/x/y/z");
  EXPECT_EQ(platform::AbsolutePath("rel"), platform::CurrentDirectory() + "/rel");
}

TEST(Environment, NamesIgnoreLetterCaseWhenNotExact) {
  ASSERT_TRUE(platform::SetEnvironmentVariable("QV_TEST_Mixed", "value"));
  EXPECT_EQ(platform::GetEnvironmentVariable("QV_TEST_Mixed").value_or("?"), "value");
  EXPECT_EQ(platform::GetEnvironmentVariable("qv_test_mixed").value_or("?"), "value");
  EXPECT_FALSE(platform::GetEnvironmentVariable("QV_TEST_MIXE").has_value());
  EXPECT_FALSE(platform::GetEnvironmentVariable("").has_value());
  EXPECT_FALSE(platform::SetEnvironmentVariable("A=B", "x"));
  EXPECT_FALSE(platform::ExecutablePath().empty());
  EXPECT_EQ(platform::ExecutableDirectory() + "/tests_platform", platform::ExecutablePath());
}

// A writer killed at any moment leaves the old content or the new one, whole.
TEST_F(GameNames, ReplacingAFileNeverLeavesItHalfWritten) {
  const std::string path = dir_ + "/save.dat";
  const std::string old_text = "the previous save";
  ASSERT_TRUE(platform::WriteWholeFile(path, old_text.data(), old_text.size(), false));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  const std::string new_text(8 << 20, 'n');
  ASSERT_TRUE(platform::ReplaceWholeFile(path, new_text.data(), new_text.size(), 0));
  EXPECT_EQ(fs::file_size(path), new_text.size());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(platform::ReplaceWholeFile(path, old_text.data(), old_text.size(), 0));
  const pid_t writer = fork();
  if (writer == 0) {
    for (;;) {
      platform::ReplaceWholeFile(path, new_text.data(), new_text.size(), 0);
      platform::ReplaceWholeFile(path, old_text.data(), old_text.size(), 0);
    }
  }
  usleep(30000);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  const auto size = fs::file_size(path);
  EXPECT_TRUE(size == old_text.size() || size == new_text.size()) << size;
  // A file that cannot be replaced (its folder is gone) is reported.
  EXPECT_FALSE(platform::ReplaceWholeFile(dir_ + "/missing/x", old_text.data(), old_text.size(), 0));
}

// A child process that holds a ReplacementFile of the path with a part written, and
// then waits, or runs a program in its place (the writer's code is then gone, as after
// a kill). Its pid once that is so, or -1.
pid_t StartWriter(const std::string& path, bool run_program) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return -1;
  const pid_t writer = fork();
  if (writer == 0) {
    platform::ReplacementFile file(path, 0);
    file.Write("partial", 7);
    const char c = file.IsOpen() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    if (run_program) execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  const bool made = read(ready[0], &c, 1) == 1 && c == 'y';
  // The pipe's other end closes at the program's start.
  if (made && run_program) (void)!read(ready[0], &c, 1);
  close(ready[0]);
  if (made) return writer;
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  return -1;
}

// What a writer killed before its rename leaves is removed by the next writer of the
// same file (and by RemoveStaleReplacements); a living writer's file and files of other
// names stay.
TEST_F(GameNames, StaleReplacementsOfDeadWritersAreRemoved) {
  const std::string path = dir_ + "/s.sav";
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) found.push_back(e.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  const pid_t writer = StartWriter(path, false);
  ASSERT_GT(writer, 0);
  const std::vector<std::string> live = names();  // the living writer's new file
  ASSERT_EQ(live.size(), 1u);
  // Left by earlier writers that died (nobody holds them), and names that are not ours.
  for (const char* name : {"s.sav.AbC123", "s.sav.zzzzzz"}) std::ofstream(dir_ + "/" + name) << "dead";
  for (const char* name : {"s.sav.ab", "s.sav.abcdefg", "s.sav.ab-cde", "t.sav.abcdef", "s.savXabcdef"})
    std::ofstream(dir_ + "/" + name) << "not ours";
  fs::create_directory(dir_ + "/s.sav.folder");
  fs::create_symlink(dir_ + "/t.sav.abcdef", dir_ + "/s.sav.linkit");
  const std::string text = "whole";
  ASSERT_TRUE(platform::ReplaceWholeFile(path, text.data(), text.size(), 0));
  std::vector<std::string> kept = {"s.sav",        "s.sav.ab",     "s.sav.ab-cde", "s.sav.abcdefg",
                                    "s.sav.folder", "s.sav.linkit", "s.savXabcdef", "t.sav.abcdef"};
  std::vector<std::string> with_live = kept;
  with_live.push_back(live[0]);
  std::sort(with_live.begin(), with_live.end());
  EXPECT_EQ(names(), with_live);
  // Once the writer is dead its file goes too.
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  platform::RemoveStaleReplacements(path);
  EXPECT_EQ(names(), kept);
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, text);
}

// A program started by a writer that then died does not keep the writer's file alive:
// the lock is not inherited, so the file counts as a dead writer's while the program runs.
TEST_F(GameNames, AProgramStartedByAWriterDoesNotHoldItsFile) {
  const std::string path = dir_ + "/t.txt";
  const pid_t writer = StartWriter(path, true);
  ASSERT_GT(writer, 0);
  ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  platform::RemoveStaleReplacements(path);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
}

// A file made only where none is there is made whole or not at all: an existing file or
// a link (even one that names nothing) is kept and not followed, and a writer killed at
// any moment leaves no part of a file under the name.
TEST_F(GameNames, ANewFileIsMadeWholeOrNotAtAll) {
  const std::string path = dir_ + "/inc.bin";
  ASSERT_TRUE(platform::CreateWholeFile(path, "one", 3));
  EXPECT_FALSE(platform::CreateWholeFile(path, "two", 3));
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "one");
  const std::string link = dir_ + "/link.bin";
  fs::create_symlink(dir_ + "/nothing.bin", link);
  EXPECT_FALSE(platform::CreateWholeFile(link, "two", 3));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(dir_ + "/nothing.bin"));
  EXPECT_FALSE(platform::CreateWholeFile(dir_ + "/missing/x", "two", 3));

  const std::string big(8 << 20, 'b');
  const std::string made = dir_ + "/made.bin";
  const pid_t writer = fork();
  if (writer == 0) {
    for (;;) {
      unlink(made.c_str());
      platform::CreateWholeFile(made, big.data(), big.size());
    }
  }
  usleep(30000);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  if (fs::exists(made)) EXPECT_EQ(fs::file_size(made), big.size());
  // The next writer of the name removes what the killed one left beside it.
  platform::CreateWholeFile(made, "x", 1);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"inc.bin", "link.bin", "made.bin"}));
}

// A replacement that is abandoned, or whose write failed, leaves the old file whole.
TEST_F(GameNames, AnAbandonedReplacementLeavesTheOldFile) {
  const std::string path = dir_ + "/a.ini";
  ASSERT_TRUE(platform::ReplaceWholeFile(path, "old", 3, 0));
  {
    platform::ReplacementFile file(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("new", 3));
  }  // never committed
  {
    platform::ReplacementFile file(path);
    file.Write("ne", 2);
    file.Abandon();
    EXPECT_FALSE(file.Commit());
  }
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// What is no regular file is refused at once: a fifo that nobody writes (whose open
// would otherwise wait for a writer), a device that reads without end, a folder.
TEST_F(GameNames, OnlyRegularFilesAreReadWhole) {
  const std::string fifo = dir_ + "/f.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string content = "left";
  EXPECT_FALSE(platform::ReadWholeFile(fifo, content));
  EXPECT_EQ(content, "");
  EXPECT_FALSE(platform::ReadWholeFile("/dev/zero", content));
  EXPECT_FALSE(platform::ReadWholeFile(dir_, content));
  EXPECT_TRUE(platform::OtherThanFileExists(fifo));
  EXPECT_TRUE(platform::OtherThanFileExists("/dev/zero"));
  EXPECT_TRUE(platform::OtherThanFileExists(dir_));
  EXPECT_FALSE(platform::OtherThanFileExists(dir_ + "/missing"));
  ASSERT_TRUE(platform::ReplaceWholeFile(dir_ + "/a.ini", "x", 1, 0));
  EXPECT_FALSE(platform::OtherThanFileExists(dir_ + "/a.ini"));
}

}  // namespace
