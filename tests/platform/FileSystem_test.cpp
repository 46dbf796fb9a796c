#include "platform/os/FileSystem.h"

#include <gtest/gtest.h>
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

}  // namespace
