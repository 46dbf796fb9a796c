/*
 * Checks the INI functions against a real file in the temporary directory. A test usually writes
 * raw bytes with Write, calls the platform functions by path, and then checks the returned values
 * or the whole file as Read gives it back. The file is the only state the calls share, so the
 * fixture removes it before and after each test.
 */
#include "platform/os/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side from sharing a
    // file.
    path_ = (std::filesystem::temp_directory_path() /
             ("qv_ini_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                .string();
    std::filesystem::remove(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next call opens it; binary mode keeps the line ends as given.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string path_;
};

TEST_F(IniFileTest, ReadsWithTheProfileRules) {
  Write("; comment\n[Main]\n  Key = spaced value  \nq=\"quoted\"\nq2='x'\nhalf=\"open\nnoequals\n"
        "[main]\nkey=second section\n[Other]\r\nkey=other\r\n");
  // Section and key match without regard to case, outer spaces go, and the first [Main] wins over
  // the later [main] with the same key.
  EXPECT_EQ(platform::IniReadString(path_, "main", "KEY", "d"), "spaced value");
  EXPECT_EQ(platform::IniReadString(path_, " Main ", "q", "d"), "quoted");
  EXPECT_EQ(platform::IniReadString(path_, "Main", "q2", "d"), "x");
  // Quotes come off only as a matching pair, so a lone opening quote stays part of the value.
  EXPECT_EQ(platform::IniReadString(path_, "Main", "half", "d"), "\"open");
  EXPECT_EQ(platform::IniReadString(path_, "Main", "noequals", "d"), "d");
  EXPECT_EQ(platform::IniReadString(path_, "Other", "key", "d"), "other");
  EXPECT_EQ(platform::IniReadString(path_, "None", "key", "d"), "d");
  EXPECT_TRUE(platform::IniKeyExists(path_, "MAIN", "key"));
  EXPECT_FALSE(platform::IniKeyExists(path_, "Main", "; comment"));
  EXPECT_TRUE(platform::IniSectionExists(path_, "other"));
  EXPECT_FALSE(platform::IniSectionExists(path_, "Third"));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndTheFirstWriteMakesIt) {
  EXPECT_EQ(platform::IniReadString(path_, "s", "k", "dflt"), "dflt");
  EXPECT_FALSE(platform::IniSectionExists(path_, "s"));
  // Deleting from a missing file counts as success, and must not create the file as a side effect.
  EXPECT_TRUE(platform::IniDeleteKey(path_, "s", "k"));
  EXPECT_FALSE(std::filesystem::exists(path_));
  ASSERT_TRUE(platform::IniWriteString(path_, "s", "k", "v"));
  EXPECT_EQ(Read(), "[s]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WritesReplaceInsertAndKeepTheRest) {
  Write("; top\n[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(platform::IniWriteString(path_, "a", "X", "10"));
  ASSERT_TRUE(platform::IniWriteString(path_, "A", "z", "3"));
  ASSERT_TRUE(platform::IniWriteString(path_, "C", "w", "4"));
  // The replaced line takes the caller's spelling X, z goes in before the blank line that ends
  // [A], the new section C goes last, and the bare \n line ends come back as \r\n.
  EXPECT_EQ(Read(), "; top\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
  ASSERT_TRUE(platform::IniDeleteKey(path_, "A", "x"));
  ASSERT_TRUE(platform::IniDeleteSection(path_, "b"));
  EXPECT_EQ(Read(), "; top\r\n[A]\r\nz=3\r\n\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniFileTest, LongValuesAreCutAndDamagedLinesAreHarmless) {
  std::string text = "[s]\nk=" + std::string(5000, 'a') + "\n[\n]\n=\n[x\n";
  text.push_back('\0');
  text += "\nq=1";
  Write(text);
  EXPECT_EQ(platform::IniReadString(path_, "s", "k", "").size(), platform::kIniValueLimit);
  // Finding q in s shows that the broken headers "[" and "[x" did not end the section, and that
  // neither the NUL line nor the missing final line end hides it.
  EXPECT_EQ(platform::IniReadString(path_, "s", "q", "d"), "1");
  // The line holding just "=" counts as a key with an empty name.
  EXPECT_TRUE(platform::IniKeyExists(path_, "s", ""));
}

}  // namespace
