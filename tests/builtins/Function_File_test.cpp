/*
 * Checks how secure mode is decided and what it refuses, then how the binary, text and legacy file
 * built-ins behave, down to the bytes they leave on the disk. The secure mode tests call the
 * runner's functions directly, with registry values written beforehand. The file tests go through
 * the registered built-ins in a fresh working folder and compare result, error message and file
 * contents. SecureMode, the error channel and the file slots are shared by the whole process, so
 * the fixtures reset them around a test. The last two tests do their work under mounts of their
 * own and hand back a log, which is compared as one text.
 */
#include "runner/builtins/Function_File.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Registry.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/OwnMounts.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"
#include "runner/support/Run_Global.h"

namespace fs = std::filesystem;
using platform::RegistryRoot;

namespace {

const char* kPreferences = "\\Software\\Quorvik\\Version 8\\Preferences";

// Points XDG_CONFIG_HOME at an empty temporary folder, so that the registry starts without keys
// and the settings of the person running the tests are neither read nor changed.
class SecureModeSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X characters, so the pattern has to be an array that
    // can be changed and not a pointer to a literal.
    char pattern[] = "/tmp/qv_test_secure_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Copied into a string because the pointer from getenv may not outlive the setenv below. The
    // optional tells a variable that was unset from an empty one, and TearDown puts back whichever
    // it was.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (old_) setenv("XDG_CONFIG_HOME", old_->c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder_);
    qv::SecureMode = false;
  }
  // Sets the two values (none: absent) and reads the setting.
  bool Decide(std::optional<int32_t> warning, std::optional<int32_t> running) {
    // Takes away what an earlier call wrote, since a test calls this several times. The key is
    // then made again without values, so that none means a missing value in an existing key; a
    // missing key has its own test.
    platform::RegistryDeleteKey(RegistryRoot::CurrentUser, "Software");
    platform::RegistryCreateKey(RegistryRoot::CurrentUser, kPreferences);
    if (warning) platform::RegistryWriteInteger(RegistryRoot::CurrentUser, kPreferences, "Warning", *warning);
    if (running) platform::RegistryWriteInteger(RegistryRoot::CurrentUser, kPreferences, "QuorvikRunning", *running);
    qv::SecureMode = !qv::SecureMode;  // the reader must set it either way
    qv::ReadSecureModeSetting();
    return qv::SecureMode;
  }
  std::string folder_;
  std::optional<std::string> old_;
};

TEST_F(SecureModeSetting, OnExactlyWhenWarningAndRunningAllowIt) {
  // The two values differ when absent: without Warning the mode is off, without QuorvikRunning it
  // depends on Warning alone. Hence 1 and none gives on, 1 and 0 gives off, and none and 1 gives
  // off.
  EXPECT_TRUE(Decide(1, std::nullopt));
  EXPECT_FALSE(Decide(1, 0));
  EXPECT_FALSE(Decide(0, 1));
  EXPECT_FALSE(Decide(std::nullopt, 1));
  EXPECT_TRUE(Decide(1, 1));
  EXPECT_TRUE(Decide(-7, 2));  // non-zero is true
  EXPECT_FALSE(Decide(0, std::nullopt));
  EXPECT_FALSE(Decide(std::nullopt, std::nullopt));
}

TEST_F(SecureModeSetting, MissingKeyLeavesItOff) {
  // Starts from on, so that off afterwards is the reader's doing and not the value left from
  // before.
  qv::SecureMode = true;
  qv::ReadSecureModeSetting();
  EXPECT_FALSE(qv::SecureMode);
  // Nothing was written while deciding.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software"));
  // The values under another root or another key do not count.
  platform::RegistryWriteInteger(RegistryRoot::LocalMachine, kPreferences, "Warning", 1);
  platform::RegistryWriteInteger(RegistryRoot::CurrentUser, "\\Software\\Quorvik\\Version 7\\Preferences", "Warning", 1);
  qv::ReadSecureModeSetting();
  EXPECT_FALSE(qv::SecureMode);
}

TEST_F(SecureModeSetting, ValuesOfAnotherKindCountAsFalse) {
  // The text 1 is not taken for the number 1: a Warning of the wrong kind counts as false.
  platform::RegistryWriteString(RegistryRoot::CurrentUser, kPreferences, "Warning", "1");
  qv::ReadSecureModeSetting();
  EXPECT_FALSE(qv::SecureMode);
  platform::RegistryWriteInteger(RegistryRoot::CurrentUser, kPreferences, "Warning", 1);
  // Warning is now a proper 1, so only QuorvikRunning can turn the mode off. A value of the wrong
  // kind counts as false and not as absent, which would have left the mode on. The length 4 is
  // given because the bytes hold zeros.
  platform::RegistryWriteBinary(RegistryRoot::CurrentUser, kPreferences, "QuorvikRunning", std::string("\1\0\0\0", 4));
  qv::ReadSecureModeSetting();
  EXPECT_FALSE(qv::SecureMode);
  // Letter case of key and value names does not matter, as in the registry.
  platform::RegistryDeleteKey(RegistryRoot::CurrentUser, "Software");
  // The deletion above also removed QuorvikRunning, so Warning alone decides and the mode comes on
  // if the differently written names are found.
  platform::RegistryWriteInteger(RegistryRoot::CurrentUser, "SOFTWARE\\quorvik\\VERSION 8\\preferences", "warning", 1);
  qv::ReadSecureModeSetting();
  EXPECT_TRUE(qv::SecureMode);
}

// Calls the refusal check directly, without a built-in in between. SecureMode is switched inside
// the test and set back to off afterwards, whatever the outcome.
class RefusalRule : public ::testing::Test {
 protected:
  qv::CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
  }
  void TearDown() override { qv::SecureMode = false; }
  // The message that reached the error channel, without the place in front of it.
  std::string Reported() {
    // The place and the message are parted by a line end, so what follows the last one is the
    // message. Without a line end the whole text is returned, which also covers the empty text of
    // a call that was not refused.
    const size_t cut = qv::ErrorChannel.ErrorLast.rfind("\r\n");
    return cut == std::string::npos ? qv::ErrorChannel.ErrorLast : qv::ErrorChannel.ErrorLast.substr(cut + 2);
  }
};

TEST_F(RefusalRule, MessagesAndConditions) {
  using R = qv::SecureRefusal;
  struct Case {
    R kind;
    const char* name;
    const char* second;
    bool refused;
    const char* message;
  };
  // Writing, appending, deleting, renaming, copying, making folders, saving and exporting a data
  // file by name are refused only if a name holds a separator; for rename and copy either name
  // will do. The kinds from ExportDataFileToDirectory on are refused whatever the name, as plain
  // and notepad show. The messages spell secure with a small or a capital letter depending on the
  // kind, and the comparison is exact.
  const Case cases[] = {
      {R::WriteFile, "save.txt", "", false, ""},
      {R::WriteFile, "data\\save.txt", "", true, "In secure mode you cannot write file data\\save.txt"},
      {R::WriteFile, "data/save.txt", "", true, "In secure mode you cannot write file data/save.txt"},
      {R::AppendFile, "/log.txt", "", true, "In secure mode you cannot append to file /log.txt"},
      {R::AppendFile, "log.txt", "", false, ""},
      {R::DeleteFile, "a\\b", "", true, "In Secure mode you cannot delete file a\\b"},
      {R::RenameFile, "a.txt", "b.txt", false, ""},
      {R::RenameFile, "a.txt", "sub/b.txt", true, "In Secure mode you cannot rename file a.txt into sub/b.txt"},
      {R::RenameFile, "sub\\a.txt", "b.txt", true, "In Secure mode you cannot rename file sub\\a.txt into b.txt"},
      {R::CopyFile, "x", "y\\z", true, "In Secure mode you cannot copy file x to y\\z"},
      {R::CopyFile, "x", "y", false, ""},
      {R::CreateDirectory, "d\\e", "", true, "In Secure mode you cannot create directory d\\e"},
      {R::CreateDirectory, "d", "", false, ""},
      {R::SaveGame, "saves/one.sav", "", true, "In secure mode you cannot save game to file saves/one.sav"},
      {R::SaveGame, "one.sav", "", false, ""},
      {R::ExportDataFile, "a/b", "", true, "In secure mode you cannot export a data file to a/b"},
      {R::ExportDataFileToDirectory, "", "", true, "In secure mode you cannot export a data file to an indicated directory."},
      {R::ExportToLocation, "plain", "", true, "In secure mode you cannot export a file to a location."},
      {R::ExecuteProgram, "notepad", "", true, "In Secure mode you cannot execute program notepad"},
      {R::WriteRegistry, "\\Software\\x", "", true, "In Secure mode you cannot write registry entries in \\Software\\x"},
      {R::UseDlls, "", "", true, "In secure mode you cannot use DLLs"},
      {R::OpenWebpages, "", "", true, "In secure mode you cannot open webpages."},
      {R::ExtensionPackages, "", "", true, "In secure mode you cannot use extension packages."},
  };
  for (const Case& c : cases) {
    // Each case runs twice. With the mode off nothing is refused or reported, even for a name with
    // a path; with it on the table applies.
    qv::SecureMode = false;
    // Cleared for each case, because a call that is not refused reports nothing and would leave
    // the message of the case before.
    qv::ErrorChannel.ErrorLast.clear();
    EXPECT_FALSE(qv::SecureModeRefuses(c.kind, c.name, c.second));
    EXPECT_EQ(qv::ErrorChannel.ErrorLast, "");
    qv::SecureMode = true;
    EXPECT_EQ(qv::SecureModeRefuses(c.kind, c.name, c.second), c.refused) << c.name;
    EXPECT_EQ(Reported(), c.message);
    if (c.refused) {
      // The text can also be asked for on its own and must agree with the one that was reported.
      EXPECT_EQ(qv::SecureModeMessage(c.kind, c.name, c.second), c.message);
      EXPECT_FALSE(qv::GameState.GameAborting);  // never fatal
    }
  }
}

TEST(NameHoldsPath, AnySeparatorAnywhere) {
  EXPECT_FALSE(qv::NameHoldsPath("save.txt"));
  EXPECT_FALSE(qv::NameHoldsPath(""));
  // A drive letter with a colon does not count as a path here; only the slash and the backslash
  // do.
  EXPECT_FALSE(qv::NameHoldsPath("c:save.txt"));
  EXPECT_TRUE(qv::NameHoldsPath("\\"));
  EXPECT_TRUE(qv::NameHoldsPath("a/"));
  // The slash stands behind a zero byte, so the search must use the length of the string and not
  // stop at the zero. The 3 is needed to get the whole text into the string.
  EXPECT_TRUE(qv::NameHoldsPath(std::string("a\0/", 3)));
}

}  // namespace

// ---- Binary and text files ----------------------------------------------------------

namespace {

using qv::test::R;
using qv::test::S;

// Runs in a fresh working folder with every file slot closed.
class FileBuiltins : public qv::test::BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    char pattern[] = "/tmp/qv_test_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    old_cwd_ = fs::current_path();
    // The tests use plain file names, which are looked up in the working folder; secure mode lets
    // such names through as well.
    fs::current_path(folder_);
    // The slots outlive a test. With all of them free the first open gives handle 1, a number many
    // tests compare with.
    qv::ClearBinaryFileSlots();
    qv::ClearTextFileSlots();
  }
  void TearDown() override {
    qv::ClearBinaryFileSlots();
    qv::ClearTextFileSlots();
    qv::SecureMode = false;
    // Leaves the folder before deleting it, so that the next test does not start in a working
    // folder that is gone.
    fs::current_path(old_cwd_);
    fs::remove_all(folder_);
    BuiltinTest::TearDown();
  }
  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // A missing file gives the empty string as well, so an expected empty text does not prove that
    // the file exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The lines a game reads with the usual loop: until eof, read_string then readln.
  std::vector<std::string> ReadLines(const std::string& name) {
    std::vector<std::string> lines;
    const double h = Real("file_text_open_read", {S(name)});
    EXPECT_EQ(h, 1);
    // The limit of 20 ends the loop if the end of the file is never reported; the list then
    // differs from the expected one and the test fails instead of hanging.
    while (Real("file_text_eof", {R(h)}) == 0 && lines.size() < 20) {
      lines.push_back(Text("file_text_read_string", {R(h)}));
      // read_string leaves the position in front of the line end, and the end of the file counts
      // as a line end too. Only readln goes on to the next line.
      EXPECT_EQ(Real("file_text_eoln", {R(h)}), 1) << "after " << lines.back();
      Real("file_text_readln", {R(h)});
    }
    Real("file_text_close", {R(h)});
    return lines;
  }
  // The same through the legacy file.
  std::vector<std::string> ReadLegacyLines(const std::string& name) {
    std::vector<std::string> lines;
    // The legacy functions take no handle: there is one such file at a time, and the open, read
    // and close calls all mean that one.
    Real("file_open_read", {S(name)});
    while (Real("file_eof", {}) == 0 && lines.size() < 20) {
      lines.push_back(Text("file_read_string", {}));
      EXPECT_EQ(Real("file_eoln", {}), 1);
      Real("file_readln", {});
    }
    Real("file_close", {});
    return lines;
  }
  fs::path folder_, old_cwd_;
};

using Lines = std::vector<std::string>;

TEST_F(FileBuiltins, LinesEndAtLineFeedOrReturnLineFeedAndByte26EndsTheFile) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // A line end closes a line and does not open another, so the bytes of two line ends give two
  // empty lines and not three. In the fifth case the return in front of b is dropped, which makes
  // ab one line. The literals are split after \x1a because letters such as c and d would be read
  // as part of the number. The length 5 keeps the zero byte in the text.
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},                      // no line end after the last line
      {"a\nb\r\nc", {"a", "b", "c"}},              // mixed
      {"a\rb\r\nc", {"ab", "c"}},                  // a lone return is left out
      {"x\r", {"x"}},                              // also at the very end
      {"\r\n\n", {"", ""}},                        // empty lines
      {std::string("a\r\n\x1a" "hidden\r\n"), {"a"}},
      {std::string("ab\x1a" "cd"), {"ab"}},        // byte 26 ends the file mid-line
      {std::string("\x1a"), {}},
      {"", {}},
      {std::string("n\0ul\n", 5), {std::string("n\0ul", 4)}},  // bytes as they are
  };
  for (const Case& c : cases) {
    // Both readers get the same bytes, so the handle functions and the legacy ones are held to the
    // same rules for lines.
    Put("t.txt", c.bytes);
    EXPECT_EQ(ReadLines("t.txt"), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ReadLegacyLines("t.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(FileBuiltins, EndOfLineAtAReturnAndReadStringStopsAtTheLineEnd) {
  Put("t.txt", "ab\rc\r\nd");
  const double h = Real("file_text_open_read", {S("t.txt")});
  EXPECT_EQ(Real("file_text_eoln", {R(h)}), 0);
  EXPECT_EQ(Real("file_text_read_real", {R(h)}), 0);  // a letter stops the number and is consumed
  // The a went with the failed number and the lone return is left out, so b and c join up.
  EXPECT_EQ(Text("file_text_read_string", {R(h)}), "bc");
  EXPECT_EQ(Text("file_text_read_string", {R(h)}), "");  // stays at the line end
  Real("file_text_readln", {R(h)});
  EXPECT_EQ(Text("file_text_read_string", {R(h)}), "d");
  // The last line has no line end, so reading it reaches the end of the file at once and both
  // questions answer 1.
  EXPECT_EQ(Real("file_text_eof", {R(h)}), 1);
  EXPECT_EQ(Real("file_text_eoln", {R(h)}), 1);
  Real("file_text_readln", {R(h)});  // at the end: nothing happens
  EXPECT_EQ(Text("file_text_read_string", {R(h)}), "");

  Put("u.txt", "1\r2\n");
  const double u = Real("file_text_open_read", {S("u.txt")});
  EXPECT_EQ(Real("file_text_eoln", {R(u)}), 0);
  EXPECT_EQ(Real("file_text_read_real", {R(u)}), 1);  // stops at the return
  // eoln answers 1 at a return even if no line feed follows, although read_string would pass over
  // that return and go on to the 2.
  EXPECT_EQ(Real("file_text_eoln", {R(u)}), 1);
}

TEST_F(FileBuiltins, WrittenTextAndNumbersReadBack) {
  const double h = Real("file_text_open_write", {S("w.txt")});
  EXPECT_EQ(h, 1);
  Real("file_text_write_string", {R(h), S("head")});
  Real("file_text_writeln", {R(h)});
  // The number is written with a blank in front and no line end after it; the blank keeps it apart
  // from text written just before, as in the legacy file below.
  Real("file_text_write_real", {R(h), R(2.5)});
  Real("file_text_writeln", {R(h)});
  Real("file_text_write_real", {R(h), R(-0.25)});
  // The file is made at the open; what is written takes its place at the close.
  EXPECT_EQ(Get("w.txt"), "");
  Real("file_text_close", {R(h)});
  // writeln puts a return and a line feed, and the last line stays without them because the file
  // was closed right after the number.
  EXPECT_EQ(Get("w.txt"), "head\r\n 2.500000\r\n -0.250000");

  const double r = Real("file_text_open_read", {S("w.txt")});
  EXPECT_EQ(Text("file_text_read_string", {R(r)}), "head");
  Real("file_text_readln", {R(r)});
  // The blank in front of the number is skipped when it is read back.
  EXPECT_EQ(Real("file_text_read_real", {R(r)}), 2.5);
  Real("file_text_readln", {R(r)});
  EXPECT_EQ(Real("file_text_read_real", {R(r)}), -0.25);
  EXPECT_EQ(Real("file_text_eof", {R(r)}), 1);
  Real("file_text_close", {R(r)});

  // Appending keeps what is there; a missing file is made.
  const double a = Real("file_text_open_append", {S("w.txt")});
  Real("file_text_writeln", {R(a)});
  Real("file_text_write_string", {R(a), S("tail")});
  Real("file_text_close", {R(a)});
  EXPECT_EQ(Get("w.txt"), "head\r\n 2.500000\r\n -0.250000\r\ntail");
  // The inner call opens, and so makes, the file, and its handle goes straight to the close.
  // Nothing is written, so new.txt is made by the opening alone.
  Real("file_text_close", {R(Real("file_text_open_append", {S("new.txt")}))});
  EXPECT_TRUE(fs::exists("new.txt"));
  // Writing empties an existing file.
  Real("file_text_close", {R(Real("file_text_open_write", {S("w.txt")}))});
  EXPECT_EQ(Get("w.txt"), "");

  // The legacy file writes the same.
  Real("file_open_write", {S("l.txt")});
  Real("file_write_string", {S("x")});
  Real("file_write_real", {R(3)});
  Real("file_writeln", {});
  Real("file_close", {});
  Real("file_open_append", {S("l.txt")});
  Real("file_write_real", {R(-1.5)});
  Real("file_close", {});
  // The second number starts a line of its own because the first session ended with a writeln;
  // appending itself adds no line end.
  EXPECT_EQ(Get("l.txt"), "x 3\r\n -1.500000");
}

TEST_F(FileBuiltins, WrittenNumberForm) {
  // Six decimals are cut off and not rounded: 2.3 is stored as slightly less than 2.3 and comes
  // out as 2.299999, and 123456.7890129 ends in 012. If no decimals are left the point goes too,
  // so 0.0000001 becomes 0; its negative keeps the sign and becomes -0.
  const std::pair<double, const char*> cases[] = {
      {3, " 3"}, {3.14, " 3.140000"}, {2.3, " 2.299999"}, {-2.5, " -2.500000"},
      {0.0000001, " 0"}, {0, " 0"}, {-0.0000001, " -0"}, {0.125, " 0.125000"},
      {123456.7890129, " 123456.789012"}, {-7, " -7"},
  };
  for (const auto& [value, text] : cases) {
    // Opening for writing empties the file, so each number is compared alone although the name is
    // used again.
    const double h = Real("file_text_open_write", {S("n.txt")});
    Real("file_text_write_real", {R(h), R(value)});
    Real("file_text_close", {R(h)});
    EXPECT_EQ(Get("n.txt"), text) << value;
  }
}

TEST_F(FileBuiltins, ReadingNumbers) {
  struct Case {
    std::string line;
    double value;
    std::string rest;  // what read_string gives afterwards
  };
  // In the first case blanks are skipped, the comma serves as decimal point, and the a ends the
  // number and is consumed, leaving bc. In 1.2.3 the second point takes up a decimal place of its
  // own, so the 3 counts as 0.003. After a 0 a blank or minus does not end the number, so 0 7
  // gives 7 and 0-5 gives -5, while 7 8 ends at the blank. Two minus signs cancel out.
  const Case cases[] = {
      {"  -12,5abc", -12.5, "bc"}, {"1.2.3", 1.203, ""}, {"", 0, ""},
      {"0 7", 7, ""}, {"0-5", -5, ""}, {"\t42\r\nnext", 42, ""},
      {"--3", 3, ""}, {"7 8", 7, "8"}, {"x9", 0, "9"},
  };
  for (const Case& c : cases) {
    Put("r.txt", c.line);
    const double h = Real("file_text_open_read", {S("r.txt")});
    // Decimals are not exact in binary, so the value may differ in its last bits and the
    // comparison allows for that.
    EXPECT_DOUBLE_EQ(Real("file_text_read_real", {R(h)}), c.value) << c.line;
    EXPECT_EQ(Text("file_text_read_string", {R(h)}), c.rest) << c.line;
    Real("file_text_close", {R(h)});
    Real("file_open_read", {S("r.txt")});
    EXPECT_DOUBLE_EQ(Real("file_read_real", {}), c.value) << c.line;
    Real("file_close", {});
  }
}

TEST_F(FileBuiltins, BinaryRoundTrip) {
  const double h = Real("file_bin_open", {S("b.bin"), R(2)});
  EXPECT_EQ(h, 1);
  // 13, 10 and 26 have a meaning in text files and must pass unchanged here. The rest shows how a
  // number becomes a byte: 300 wraps to 44, -1 becomes 255, and halves go to the even neighbour,
  // so 2.5 gives 2 and 3.5 gives 4.
  for (double v : {0.0, 13.0, 10.0, 26.0, 255.0, 300.0, -1.0, 2.5, 3.5}) {
    Real("file_bin_write_byte", {R(h), R(v)});
  }
  EXPECT_EQ(Real("file_bin_size", {R(h)}), 9);
  EXPECT_EQ(Real("file_bin_position", {R(h)}), 9);
  Real("file_bin_seek", {R(h), R(0)});
  std::vector<double> back;
  for (int i = 0; i < 9; ++i) back.push_back(Real("file_bin_read_byte", {R(h)}));
  EXPECT_EQ(back, (std::vector<double>{0, 13, 10, 26, 255, 44, 255, 2, 4}));
  // The nine bytes are used up. Reading on reports an error and returns 0, the same number as a
  // stored zero byte, so only the message tells them apart.
  const qv::test::CallOutcome end = Call("file_bin_read_byte", {R(h)});
  EXPECT_EQ(end.error, "Error reading byte.");
  EXPECT_EQ(end.value.real, 0);
  // A write after reading, and a seek past the end.
  Real("file_bin_seek", {R(h), R(1)});
  // Reading and writing share one position. The 65 replaces the 13 at position 1, and the next
  // read goes on at position 2, where the 10 is.
  Real("file_bin_write_byte", {R(h), R(65)});
  EXPECT_EQ(Real("file_bin_read_byte", {R(h)}), 10);
  // The file has 9 bytes. Seeking to 12 does not make it longer; the write there does, to 13
  // bytes, with zeros at positions 9 to 11.
  Real("file_bin_seek", {R(h), R(12)});
  Real("file_bin_write_byte", {R(h), R(66)});
  EXPECT_EQ(Real("file_bin_size", {R(h)}), 13);
  EXPECT_EQ(Call("file_bin_seek", {R(h), R(-1)}).error, "Error seeking.");
  Real("file_bin_close", {R(h)});
  // The comma is byte 44, which came from 300, and the A is the 65 written over the 13. The length
  // is given because the text holds zero bytes.
  EXPECT_EQ(Get("b.bin"), std::string("\0A\n\x1a\xff,\xff\x02\x04\0\0\0B", 13));

  // Read only: writing fails and leaves the file; rewrite empties it for both.
  const double r = Real("file_bin_open", {S("b.bin"), R(0)});
  EXPECT_EQ(Call("file_bin_write_byte", {R(r), R(1)}).error, "Error writing byte.");
  EXPECT_EQ(Real("file_bin_read_byte", {R(r)}), 0);
  Real("file_bin_rewrite", {R(r)});
  EXPECT_EQ(Real("file_bin_size", {R(r)}), 0);
  Real("file_bin_write_byte", {R(r), R(7)});
  Real("file_bin_seek", {R(r), R(0)});
  EXPECT_EQ(Real("file_bin_read_byte", {R(r)}), 7);
  Real("file_bin_close", {R(r)});
  EXPECT_EQ(Get("b.bin"), "\x07");

  // Write only keeps the contents and cannot be read.
  const double w = Real("file_bin_open", {S("b.bin"), R(1)});
  // The 7 is still there after the open, so mode 1 does not empty the file; file_bin_rewrite is
  // the call for that.
  EXPECT_EQ(Real("file_bin_size", {R(w)}), 1);
  EXPECT_EQ(Call("file_bin_read_byte", {R(w)}).error, "Error reading byte.");
  Real("file_bin_close", {R(w)});

  // A missing file is made, even for reading, and can then be written.
  const double m = Real("file_bin_open", {S("made.bin"), R(0)});
  EXPECT_EQ(m, 1);
  EXPECT_TRUE(fs::exists("made.bin"));
  Real("file_bin_write_byte", {R(m), R(9)});
  Real("file_bin_close", {R(m)});
  EXPECT_EQ(Get("made.bin"), "\x09");
  // The file would be made but not the folder it belongs in, so this open fails. The result is -1,
  // which is no valid handle.
  EXPECT_EQ(Call("file_bin_open", {S("nofolder/x.bin"), R(2)}).error, "Error opening binary file.");
  EXPECT_EQ(Call("file_bin_open", {S("nofolder/x.bin"), R(2)}).value.real, -1);
}

TEST_F(FileBuiltins, GameNamesAreTranslatedWithLetterCaseFallback) {
  fs::create_directory("Data");
  Put("Data/Level.TXT", "one\r\n");
  // Each part of the name falls back on its own: data finds Data, and level.txt finds Level.TXT.
  const double h = Real("file_text_open_read", {S("data\\level.txt")});
  EXPECT_EQ(h, 1);
  EXPECT_EQ(Text("file_text_read_string", {R(h)}), "one");
  const double b = Real("file_bin_open", {S("DATA\\LEVEL.txt"), R(0)});
  // The text handle is still open on the same file, and the binary one reads from the beginning
  // with a position of its own.
  EXPECT_EQ(Real("file_bin_read_byte", {R(b)}), 'o');
  Real("file_open_write", {S("data\\out.txt")});
  Real("file_write_string", {S("z")});
  Real("file_close", {});
  // out.txt does not exist yet, but its folder does under another spelling; the new file goes into
  // Data and no second folder called data is needed.
  EXPECT_EQ(Get("Data/out.txt"), "z");
  // A missing file to read is silent.
  const qv::test::CallOutcome missing = Call("file_text_open_read", {S("absent.txt")});
  // The handle -1 is the sole sign of failure here, so a game has to look at the result. A failed
  // open for writing or appending does report an error.
  EXPECT_EQ(missing.value.real, -1);
  EXPECT_EQ(missing.error, "");
  EXPECT_EQ(Call("file_text_open_read", {S("Data")}).value.real, -1);  // a folder is no file
}

TEST_F(FileBuiltins, FailedOpensReportAndLeaveTheHandleFree) {
  const std::pair<const char*, const char*> cases[] = {
      {"file_text_open_write", "Error opening file for writing."},
      {"file_text_open_append", "Error opening file for appending."},
      {"file_open_write", "Error opening file for writing."},
      {"file_open_append", "Error opening file for appending."},
  };
  for (const auto& [opener, message] : cases) {
    const qv::test::CallOutcome outcome = Call(opener, {S("nofolder\\x.txt")});
    EXPECT_EQ(outcome.error, message);
    // The openers that give handles answer -1 when they fail; the legacy ones have no handle to
    // give and answer 0.
    EXPECT_EQ(outcome.value.real, std::string(opener).starts_with("file_text") ? -1 : 0);
  }
  EXPECT_EQ(Call("file_writeln", {}).error, "File not opened for writing.");
  // Handle 1 is the first one, so the failed opens above did not use any up.
  EXPECT_EQ(Real("file_text_open_write", {S("x.txt")}), 1);
  // Rewriting a file whose folder has gone fails and keeps the handle open.
  fs::create_directory("gone");
  const double h = Real("file_bin_open", {S("gone/f.bin"), R(2)});
  Real("file_bin_write_byte", {R(h), R(1)});
  fs::remove_all("gone");
  EXPECT_EQ(Call("file_bin_rewrite", {R(h)}).error, "Error rewriting file.");
  // An open file lives on after its name and folder are deleted, so the byte written before can
  // still be counted through the old handle.
  EXPECT_EQ(Real("file_bin_size", {R(h)}), 1);
  Real("file_bin_close", {R(h)});
}

TEST_F(FileBuiltins, HandlesRunOutAndComeBack) {
  // Text files have 32 handles, numbered from 1 and handed out in order.
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(Real("file_text_open_write", {S("t" + std::to_string(i))}), i);
  for (const char* opener : {"file_text_open_write", "file_text_open_read", "file_text_open_append"}) {
    // t1 exists by now and could be read, so the refusal comes from the full table and not from
    // the file.
    const qv::test::CallOutcome full = Call(opener, {S("t1")});
    EXPECT_EQ(full.error, "Cannot open another file (maximum exceeded).") << opener;
    EXPECT_EQ(full.value.real, -1);
  }
  Real("file_text_close", {R(5)});
  // Handle 5 is the one that was given back, so the next open gets it and not a new number.
  EXPECT_EQ(Real("file_text_open_read", {S("t1")}), 5);
  // Binary handles count apart; the legacy file needs none.
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(Real("file_bin_open", {S("b" + std::to_string(i)), R(2)}), i);
  const qv::test::CallOutcome full = Call("file_bin_open", {S("b1"), R(0)});
  EXPECT_EQ(full.error, "Cannot open another file (maximum exceeded).");
  EXPECT_EQ(full.value.real, -1);
  Real("file_bin_close", {R(32)});
  EXPECT_EQ(Real("file_bin_open", {S("b1"), R(0)}), 32);
  Real("file_open_write", {S("legacy")});
  Real("file_write_string", {S("ok")});
  Real("file_close", {});
  EXPECT_EQ(Get("legacy"), "ok");
  // Full handles come before secure mode.
  qv::SecureMode = true;
  // The name holds a path, which secure mode would refuse with its own message; the one seen here
  // shows that the handles are looked at first.
  EXPECT_EQ(Call("file_text_open_write", {S("sub/x")}).error, "Cannot open another file (maximum exceeded).");
  EXPECT_EQ(Call("file_bin_open", {S("sub/x"), R(1)}).error, "Cannot open another file (maximum exceeded).");
}

TEST_F(FileBuiltins, BadHandlesAndModes) {
  Put("in.txt", "abc\r\n");
  const double reading = Real("file_text_open_read", {S("in.txt")});   // 1
  const double writing = Real("file_text_open_write", {S("out.txt")});  // 2
  const double binary = Real("file_bin_open", {S("in.txt"), R(0)});    // 1
  ASSERT_EQ(reading, 1);
  ASSERT_EQ(writing, 2);
  ASSERT_EQ(binary, 1);
  struct Case {
    const char* name;
    std::vector<qv::RValue> args;
    const char* message;
  };
  const char* kNotOpened = "File is not opened.";
  const char* kNotReading = "File is not opened for reading.";
  const char* kNotWriting = "File not opened for writing.";
  // 0 and 33 lie just outside the handles 1 to 32, and 32 is inside but not open. 1.5 and 2.5 both
  // round to 2, which is free among the binary files and open for writing among the text files.
  // Closing a text handle that is not open is silent while one out of range is reported; the
  // binary close reports both.
  const std::vector<Case> cases = {
      {"file_bin_rewrite", {R(2)}, "Trying to rewrite unopened file."},
      {"file_bin_close", {R(0)}, "Trying to close unopened file."},
      {"file_bin_close", {R(33)}, "Trying to close unopened file."},
      {"file_bin_position", {R(-1)}, kNotOpened},
      {"file_bin_size", {R(1.5)}, kNotOpened},  // 1.5 rounds to 2, not open
      {"file_bin_seek", {R(9), R(0)}, kNotOpened},
      {"file_bin_read_byte", {R(32)}, kNotOpened},
      {"file_bin_write_byte", {R(2), R(1)}, kNotOpened},
      {"file_text_close", {R(0)}, "Trying to close unexisting text file."},
      {"file_text_close", {R(33)}, "Trying to close unexisting text file."},
      {"file_text_read_string", {R(writing)}, kNotReading},
      {"file_text_read_real", {R(0)}, kNotReading},
      {"file_text_readln", {R(33)}, kNotReading},
      {"file_text_eof", {R(7)}, kNotReading},
      {"file_text_eoln", {R(writing)}, kNotReading},
      {"file_text_write_string", {R(reading), S("x")}, kNotWriting},
      {"file_text_write_real", {R(0), R(1)}, kNotWriting},
      {"file_text_writeln", {R(2.5)}, ""},  // 2.5 rounds to 2, open for writing
      {"file_text_writeln", {R(3)}, kNotWriting},
      {"file_read_string", {}, "File not opened for reading."},
      {"file_read_real", {}, "File not opened for reading."},
      {"file_readln", {}, "File not opened for reading."},
      {"file_eof", {}, "File not opened for reading."},
      {"file_eoln", {}, "File not opened for reading."},
      {"file_write_string", {S("x")}, kNotWriting},
      {"file_write_real", {R(1)}, kNotWriting},
      {"file_writeln", {}, kNotWriting},
      {"file_close", {}, ""},
      {"file_text_close", {R(9)}, ""},  // not open: nothing happens
  };
  for (const Case& c : cases) {
    qv::test::CallOutcome outcome;
    // The calls differ in their number of arguments and each list is written out, so a case with
    // three would need a branch of its own.
    switch (c.args.size()) {
      case 0: outcome = Call(c.name, {}); break;
      case 1: outcome = Call(c.name, {c.args[0]}); break;
      default: outcome = Call(c.name, {c.args[0], c.args[1]}); break;
    }
    EXPECT_EQ(outcome.error, c.message) << c.name << " " << c.args[0].real;
    EXPECT_TRUE(outcome.value.IsReal());
    EXPECT_EQ(outcome.value.real, 0) << c.name;
    EXPECT_FALSE(qv::GameState.GameAborting);
  }
  // The legacy file in the other mode, and a closed handle closed again.
  Real("file_open_read", {S("in.txt")});
  // The legacy file is open, but for reading, and that gives the same message as a closed one.
  EXPECT_EQ(Call("file_write_string", {S("x")}).error, kNotWriting);
  Real("file_open_write", {S("l.txt")});  // closes the one open for reading
  EXPECT_EQ(Call("file_read_string", {}).error, "File not opened for reading.");
  Real("file_open_read", {S("absent.txt")});  // fails: the legacy file stays closed
  EXPECT_EQ(Call("file_writeln", {}).error, kNotWriting);
  Real("file_text_close", {R(reading)});
  EXPECT_EQ(Call("file_text_close", {R(reading)}).error, "");
  EXPECT_EQ(Call("file_text_read_string", {R(reading)}).error, kNotReading);
  Real("file_bin_close", {R(binary)});
  // Closing twice is an error for a binary file, though not for the text file above.
  EXPECT_EQ(Call("file_bin_close", {R(binary)}).error, "Trying to close unopened file.");
}

TEST_F(FileBuiltins, SecureModeRefusesWritingThroughAPath) {
  fs::create_directory("data");
  Put("data/keep.bin", "kept");
  qv::SecureMode = true;
  // Plain names work in the working folder.
  const double plain = Real("file_text_open_write", {S("save.txt")});
  EXPECT_EQ(plain, 1);
  Real("file_text_close", {R(plain)});
  struct Case {
    const char* opener;
    const char* name;
    double mode;  // for file_bin_open
    const char* message;
    double result;
  };
  // The mode 0.6 rounds to 1 and so counts as writing. The result follows the opener, -1 where a
  // handle is expected and 0 for the legacy file. The messages repeat the name with the separators
  // the game used.
  const Case cases[] = {
      {"file_text_open_write", "data\\save.txt", 0, "In secure mode you cannot write file data\\save.txt", -1},
      {"file_text_open_write", "data/save.txt", 0, "In secure mode you cannot write file data/save.txt", -1},
      {"file_text_open_append", "data\\save.txt", 0, "In secure mode you cannot append to file data\\save.txt", -1},
      {"file_open_write", "data/save.txt", 0, "In secure mode you cannot write file data/save.txt", 0},
      {"file_open_append", "/save.txt", 0, "In secure mode you cannot append to file /save.txt", 0},
      {"file_bin_open", "data\\keep.bin", 1, "In secure mode you cannot write file data\\keep.bin", -1},
      {"file_bin_open", "data/keep.bin", 2, "In secure mode you cannot write file data/keep.bin", -1},
      {"file_bin_open", "data/keep.bin", 0.6, "In secure mode you cannot write file data/keep.bin", -1},
      // Reading would make a missing file: not through a path.
      {"file_bin_open", "data\\made.bin", 0, "In secure mode you cannot write file data\\made.bin", -1},
  };
  for (const Case& c : cases) {
    const qv::test::CallOutcome outcome = std::string(c.opener) == "file_bin_open"
                                              ? Call(c.opener, {S(c.name), R(c.mode)})
                                              : Call(c.opener, {S(c.name)});
    EXPECT_EQ(outcome.error, c.message) << c.opener;
    EXPECT_EQ(outcome.value.real, c.result) << c.opener;
    EXPECT_FALSE(qv::GameState.GameAborting);
  }
  // The folder data exists, so the files could have been made; that they are missing shows that
  // the refusal came before anything was opened.
  EXPECT_FALSE(fs::exists("data/save.txt"));
  EXPECT_FALSE(fs::exists("data/made.bin"));
  EXPECT_EQ(Call("file_write_string", {S("x")}).error, "File not opened for writing.");
  // Every refused open left its handle free.
  EXPECT_EQ(Real("file_text_open_read", {S("save.txt")}), 1);

  // Reading through a path is allowed, but the file stays as it was.
  const double r = Real("file_bin_open", {S("data\\keep.bin"), R(0)});
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Real("file_bin_read_byte", {R(r)}), 'k');
  // The handle keeps the name it was opened with: rewriting takes only the handle, yet it is
  // refused and the name stands in the message.
  EXPECT_EQ(Call("file_bin_rewrite", {R(r)}).error, "In secure mode you cannot write file data\\keep.bin");
  EXPECT_EQ(Call("file_bin_write_byte", {R(r), R(65)}).error, "Error writing byte.");
  EXPECT_EQ(Real("file_bin_size", {R(r)}), 4);
  Real("file_bin_close", {R(r)});
  EXPECT_EQ(Get("data/keep.bin"), "kept");
  // A plain name may still be made, rewritten and written.
  const double p = Real("file_bin_open", {S("plain.bin"), R(0)});
  // plain.bin did not exist, so mode 0 made it and the handle may write. The rewrite then drops
  // the 1, and only the 2 is left at the end.
  Real("file_bin_write_byte", {R(p), R(1)});
  Real("file_bin_rewrite", {R(p)});
  Real("file_bin_write_byte", {R(p), R(2)});
  Real("file_bin_close", {R(p)});
  EXPECT_EQ(Get("plain.bin"), "\x02");
  // Reading text through a path is never refused.
  const double t = Real("file_text_open_read", {S("data\\keep.bin")});
  EXPECT_EQ(Text("file_text_read_string", {R(t)}), "kept");
}

// The names in the current folder but those given, one a line.
std::string OtherNames(const std::vector<std::string>& known) {
  // The text stays empty if nothing unexpected is there, so the tests below can add it to their
  // log without it showing. A file left behind by a failed write appears by name.
  std::string names;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) names += "left: " + name + "\n";
  }
  return names;
}

// On a full disk a text file written anew and an INI file keep what they held, the
// text file's close and the INI write report the failure, and no new file is left
// beside them. The disk
// is a small file system of the test's own (a mount namespace of a child process);
// the test is skipped where mounting is not allowed.
TEST_F(FileBuiltins, AFullDiskLeavesWholeFilesAndTheCloseReportsIt) {
  // The folder serves as the place to mount on, so it has to exist before the child process
  // starts.
  fs::create_directory("disk");
  // The first function mounts the disk and enters it, the second does the work there and returns
  // the log. A check that failed in the child process would not reach this one, so the results
  // travel as text and are compared here.
  const std::optional<std::string> log = qv::test::InOwnMounts(
      [] { return mount("qv_full", "disk", "tmpfs", 0, "size=256k") == 0 && chdir("disk") == 0; },
      [this] {
        std::string log;
        Real("ini_open", {S("a.ini")});
        Real("ini_write_string", {S("a"), S("k"), S("1")});
        Real("ini_write_string", {S("b"), S("k"), S("2")});
        double h = Real("file_text_open_write", {S("t.txt")});
        Real("file_text_write_string", {R(h), S("old text")});
        log += "fits: [" + Call("file_text_close", {R(h)}).error + "]\n";
        {
          std::ofstream filler("filler", std::ios::binary);
          const std::string block(4096, 'f');
          // Flushing after each block brings the failure up in the block that no longer fits. 256k
          // hold at most 64 blocks of 4096 bytes, so the loop soon ends.
          while (filler.write(block.data(), block.size()) && filler.flush()) {
          }
        }
        // 65536 bytes, far more than can still fit beside the filler. The short texts above were
        // written while there was room.
        const std::string big(64 << 10, 'n');
        h = Real("file_text_open_write", {S("t.txt")});
        Real("file_text_write_string", {R(h), S(big)});
        // Opening and writing give no sign of the trouble: the text is put on the disk at the
        // close, so that is where the error comes.
        log += "text close: [" + Call("file_text_close", {R(h)}).error + "]\n";
        Real("file_open_write", {S("t.txt")});
        Real("file_write_string", {S(big)});
        log += "legacy close: [" + Call("file_close", {}).error + "]\n";
        // Adds a third section to a file that holds two. The log must show the first two whole and
        // no trace of the third.
        log += "ini write: [" + Call("ini_write_string", {S("c"), S("k"), S(big)}).error + "]\n";
        log += "t.txt: " + Get("t.txt") + "\n";
        log += "a.ini: " + Get("a.ini");
        return log + OtherNames({"filler", "a.ini", "t.txt"});
      });
  if (!log) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(*log,
            "fits: []\n"
            "text close: [Error closing file.]\n"
            "legacy close: [Error closing file.]\n"
            "ini write: [Failed to write INI file a.ini]\n"
            "t.txt: old text\n"
            "a.ini: [a]\r\nk=1\r\n[b]\r\nk=2\r\n");
}

// In a read-only working folder (a read-only bind mount, which holds for root too)
// every open for writing fails with its message and a handle left free, reading still
// works, an INI write or section removal reports its failure, the other file changes
// fail silently, and every file is as it was, with nothing new beside it.
TEST_F(FileBuiltins, AReadOnlyFolderRefusesEveryWriteAndKeepsItsFiles) {
  fs::create_directory("ro");
  Put("ro/keep.txt", "kept");
  Put("ro/keep.bin", "kept");
  Put("ro/keep.ini", "[a]\r\nk=1\r\n");
  const std::optional<std::string> log = qv::test::InOwnMounts(
      [] {
        // A bind mount does not take the read-only flag at once, so it is made first and then
        // mounted again with the flag. chdir comes last: a process that was already in the folder
        // would stay in the writable one underneath.
        return mount("ro", "ro", nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, "ro", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 && chdir("ro") == 0;
      },
      [this] {
        std::string log;
        const auto line = [&log](const std::string& what, const qv::test::CallOutcome& o) {
          // Writes what was done, the result and the error in brackets, as in: binary keep.bin
          // mode 0 1 []. The result is turned into a whole number so that -1 is not printed with
          // decimals.
          log += what + " " + std::to_string(static_cast<long long>(o.value.real)) + " [" + o.error + "]\n";
        };
        line("text write keep.txt", Call("file_text_open_write", {S("keep.txt")}));
        line("text write new.txt", Call("file_text_open_write", {S("new.txt")}));
        line("text append keep.txt", Call("file_text_open_append", {S("keep.txt")}));
        line("text append new.txt", Call("file_text_open_append", {S("new.txt")}));
        line("legacy write new.txt", Call("file_open_write", {S("new.txt")}));
        line("binary keep.bin mode 1", Call("file_bin_open", {S("keep.bin"), R(1)}));
        line("binary keep.bin mode 2", Call("file_bin_open", {S("keep.bin"), R(2)}));
        // Mode 0 makes a missing file, which is not possible here, so this open fails while the
        // next one, on an existing file, works.
        line("binary new.bin mode 0", Call("file_bin_open", {S("new.bin"), R(0)}));
        // Gets handle 1 although the opens above failed, which shows that they gave theirs back.
        const qv::test::CallOutcome read = Call("file_bin_open", {S("keep.bin"), R(0)});
        line("binary keep.bin mode 0", read);
        // 107 is the letter k, the first byte of kept.
        line("  read byte", Call("file_bin_read_byte", {R(read.value.real)}));
        line("  write byte", Call("file_bin_write_byte", {R(read.value.real), R(65)}));
        line("  rewrite", Call("file_bin_rewrite", {R(read.value.real)}));
        Real("file_bin_close", {R(read.value.real)});
        const double t = Real("file_text_open_read", {S("keep.txt")});
        log += "text read " + Text("file_text_read_string", {R(t)}) + "\n";
        Real("file_text_close", {R(t)});
        Real("ini_open", {S("keep.ini")});
        line("ini write", Call("ini_write_string", {S("a"), S("k"), S("2")}));
        line("ini delete", Call("ini_key_delete", {S("a"), S("k")}));
        line("ini section delete", Call("ini_section_delete", {S("a")}));
        // none is the answer for a missing key, so reading 1 shows that neither the failed write
        // nor the failed removals changed what is read.
        log += "ini read " + Text("ini_read_string", {S("a"), S("k"), S("none")}) + "\n";
        Real("ini_close", {});
        // These four return 0 without an error, just as they do when they succeed; only the file
        // contents and names logged afterwards show that nothing happened.
        line("delete", Call("file_delete", {S("keep.txt")}));
        line("rename", Call("file_rename", {S("keep.txt"), S("moved.txt")}));
        line("copy", Call("file_copy", {S("keep.txt"), S("copy.txt")}));
        line("folder", Call("directory_create", {S("sub")}));
        // Read from the disk and not through the built-ins. A copy, a renamed file or the folder
        // sub would turn up in the list of other names added after it.
        log += "keep.txt " + Get("keep.txt") + ", keep.bin " + Get("keep.bin") + ", keep.ini " + Get("keep.ini") + "\n";
        return log + OtherNames({"keep.txt", "keep.bin", "keep.ini"});
      });
  if (!log) GTEST_SKIP() << "no read-only folder can be mounted here";
  // The INI text ends with its own return and line feed, and the line feed after them belongs to
  // the log.
  EXPECT_EQ(*log,
            "text write keep.txt -1 [Error opening file for writing.]\n"
            "text write new.txt -1 [Error opening file for writing.]\n"
            "text append keep.txt -1 [Error opening file for appending.]\n"
            "text append new.txt -1 [Error opening file for appending.]\n"
            "legacy write new.txt 0 [Error opening file for writing.]\n"
            "binary keep.bin mode 1 -1 [Error opening binary file.]\n"
            "binary keep.bin mode 2 -1 [Error opening binary file.]\n"
            "binary new.bin mode 0 -1 [Error opening binary file.]\n"
            "binary keep.bin mode 0 1 []\n"
            "  read byte 107 []\n"
            "  write byte 0 [Error writing byte.]\n"
            "  rewrite 0 [Error rewriting file.]\n"
            "text read kept\n"
            // A failed key removal is not reported; the file keeps its value.
            "ini write 0 [Failed to write INI file keep.ini]\n"
            "ini delete 0 []\n"
            "ini section delete 0 [Failed to write INI file keep.ini]\n"
            "ini read 1\n"
            "delete 0 []\n"
            "rename 0 []\n"
            "copy 0 []\n"
            "folder 0 []\n"
            "keep.txt kept, keep.bin kept, keep.ini [a]\r\nk=1\r\n\n");
}

}  // namespace
