#include "platform/os/FileSystem.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/Environment.h"
#include "tests/support/TempFolder.h"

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

}  // namespace
