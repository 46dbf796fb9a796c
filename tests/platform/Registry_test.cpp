/*
 * Checks the registry kept as a text file per root under the user's configuration folder. The
 * fixture points XDG_CONFIG_HOME at a fresh temporary folder, so the tests never touch the user's
 * own store and start from an empty one. Values are mostly written and read back through the
 * platform calls, while some tests read or write the file directly to pin down its format, its
 * replacement as a whole and its handling of damage. Two tests use child processes, one for a full
 * disk and one for competing writers.
 */
#include "platform/os/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/common/OwnMounts.h"

namespace fs = std::filesystem;
using platform::RegistryRoot;

namespace {

// Every test gets its own configuration folder.
class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the final name in place of the X letters.
    char pattern[] = "/tmp/qv_test_xdg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    had_old_ = old != nullptr;
    // Copied, since the pointer from getenv may no longer hold the old text once setenv has run.
    if (had_old_) old_ = old;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset is unset again, as setting it to an empty string would not restore
    // the same state.
    if (had_old_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder_);
  }
  std::string folder_, old_;
  bool had_old_ = false;
};

TEST_F(RegistryStore, StoreLivesUnderXdgConfigHome) {
  EXPECT_EQ(platform::RegistryStorePath(RegistryRoot::CurrentUser),
            folder_ + "/quorvik/registry/current_user.reg");
  EXPECT_NE(platform::RegistryStorePath(RegistryRoot::LocalMachine),
            platform::RegistryStorePath(RegistryRoot::CurrentUser));
}

TEST_F(RegistryStore, MissingKeysAndValuesAreNoError) {
  const std::string key = "\\Software\\Quorvik\\Version 8\\Preferences";
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, key));
  EXPECT_FALSE(platform::RegistryValueExists(RegistryRoot::CurrentUser, key, "Warning"));
  // The starting values 77 and "kept" show that a failed read leaves the caller's variable alone.
  int32_t n = 77;
  std::string s = "kept";
  EXPECT_FALSE(platform::RegistryReadInteger(RegistryRoot::CurrentUser, key, "Warning", n));
  EXPECT_FALSE(platform::RegistryReadString(RegistryRoot::CurrentUser, key, "x", s));
  EXPECT_EQ(n, 77);
  EXPECT_EQ(s, "kept");
  EXPECT_FALSE(platform::RegistryDeleteKey(RegistryRoot::CurrentUser, key));
  EXPECT_FALSE(platform::RegistryDeleteValue(RegistryRoot::CurrentUser, key, "x"));
  // Reading leaves nothing behind.
  EXPECT_FALSE(fs::exists(platform::RegistryStorePath(RegistryRoot::CurrentUser)));
}

// A writer killed before its rename leaves its new file beside the store; the next
// change removes it, and nothing else.
TEST_F(RegistryStore, AChangeRemovesStaleTemporaryFiles) {
  const std::string store = platform::RegistryStorePath(RegistryRoot::CurrentUser);
  fs::create_directories(fs::path(store).parent_path());
  // These names are the store's name with a dot and six characters added, as in
  // current_user.reg.AbC123. The .keep file has four characters after its dot and must survive.
  for (const char* name : {".AbC123", ".zzzzzz"}) std::ofstream(store + name) << "partial";
  std::ofstream(store + ".keep") << "not ours";
  ASSERT_TRUE(platform::RegistryWriteInteger(RegistryRoot::CurrentUser, "\\Software\\T", "n", 5));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(store).parent_path())) names.push_back(e.path().filename());
  // A folder is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"current_user.reg", "current_user.reg.keep", "current_user.reg.lock"}));
  int32_t n = 0;
  EXPECT_TRUE(platform::RegistryReadInteger(RegistryRoot::CurrentUser, "\\Software\\T", "n", n));
  EXPECT_EQ(n, 5);
}

// On a full disk a change fails, reported as false, and the store keeps what it held,
// with no new file beside it. The disk is a small file system in a mount namespace of a
// child process; skipped where mounting is refused.
TEST_F(RegistryStore, AFullDiskKeepsTheStoreWhole) {
  // XDG_CONFIG_HOME already names this folder, so mounting over it puts the store on the small
  // disk without changing any setting.
  const std::string disk = folder_;
  const std::optional<std::string> log = qv::test::InOwnMounts(
      [&disk] { return mount("qv_full", disk.c_str(), "tmpfs", 0, "size=64k") == 0; },
      [&disk] {
        const RegistryRoot cu = RegistryRoot::CurrentUser;
        // The outcome is gathered as text and compared in the parent, because a failed expectation
        // inside the child would not count in the parent's test run.
        std::string log = std::string("fits: ") +
                          (platform::RegistryWriteString(cu, "\\Software\\T", "s", "old") ? "yes" : "no") + "\n";
        {
          std::ofstream filler(disk + "/filler", std::ios::binary);
          const std::string block(1024, 'f');
          // Flushing after each 1 KiB block makes a full disk show at once instead of staying
          // hidden in the stream's buffer. The first failed write ends the loop.
          while (filler.write(block.data(), block.size()) && filler.flush()) {
          }
        }
        // The store holds data as two hexadecimal digits a byte, so these 32768 bytes need 65536
        // characters, as much as the whole 64k disk even without the filler.
        const std::string big(32 << 10, 'n');
        log += std::string("full: ") + (platform::RegistryWriteString(cu, "\\Software\\T", "s", big) ? "yes" : "no") + "\n";
        std::string s;
        platform::RegistryReadString(cu, "\\Software\\T", "s", s);
        log += "read: " + s + "\n";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(platform::RegistryStorePath(cu)).parent_path()))
          names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) log += name + " ";
        return log;
      });
  if (!log) GTEST_SKIP() << "no small file system can be mounted here";
  // One comparison covers it all: the first write fitted, the second was refused, the old value is
  // still read, and no temporary file lies beside the store and its lock.
  EXPECT_EQ(*log, "fits: yes\nfull: no\nread: old\ncurrent_user.reg current_user.reg.lock ");
}

TEST_F(RegistryStore, KeysAndValuesIgnoreLetterCaseAndParentsAreMade) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  ASSERT_TRUE(platform::RegistryWriteInteger(cu, "\\Software\\Quorvik\\Version 8\\Preferences", "Warning", 1));
  // Only the deepest key was written, so finding this one shows that the parents were made with
  // it.
  EXPECT_TRUE(platform::RegistryKeyExists(cu, "Software"));
  EXPECT_TRUE(platform::RegistryKeyExists(cu, "software\\QUORVIK"));
  // A backslash at the start or the end makes no difference to which key is meant.
  EXPECT_TRUE(platform::RegistryKeyExists(cu, "\\SOFTWARE\\quorvik\\version 8\\preferences\\"));
  EXPECT_FALSE(platform::RegistryKeyExists(cu, "Software\\Quorvik\\Version 9"));
  int32_t n = 0;
  ASSERT_TRUE(platform::RegistryReadInteger(cu, "Software\\Quorvik\\Version 8\\Preferences", "WARNING", n));
  EXPECT_EQ(n, 1);
  // Writing under another case replaces the one value.
  ASSERT_TRUE(platform::RegistryWriteInteger(cu, "software\\quorvik\\version 8\\preferences", "warning", -5));
  ASSERT_TRUE(platform::RegistryReadInteger(cu, "Software\\Quorvik\\Version 8\\Preferences", "Warning", n));
  EXPECT_EQ(n, -5);
  // Roots are apart.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, "Software"));
}

TEST_F(RegistryStore, KindsAreKeptApart) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  const std::string key = "Software\\Quorvik\\42";
  // The length of 9 takes in the zero byte that ends the literal after its eight characters.
  // Together with the space, the line break and the percent sign, it shows that a string may hold
  // bytes a line of text could not carry as they are.
  const std::string odd = std::string("a b\n%@\x01\xff", 9);
  ASSERT_TRUE(platform::RegistryWriteString(cu, key, "name", odd));
  // The length is given because the data begins with zero bytes, at which a plain C string would
  // end and come out empty.
  ASSERT_TRUE(platform::RegistryWriteBinary(cu, key, "real", std::string("\0\0\0\0\0\0\xf8\x3f", 8)));
  ASSERT_TRUE(platform::RegistryWriteInteger(cu, key, "dword", 0x12345678));
  ASSERT_TRUE(platform::RegistryWriteString(cu, key, "", "default value"));
  // A name starting with @ must stay apart from the empty name written just before, so both are
  // read back below.
  ASSERT_TRUE(platform::RegistryWriteString(cu, key, "@odd name", "at"));
  ASSERT_TRUE(platform::RegistryWriteValue(cu, key, "exp", {platform::RegistryKind::ExpandString, "%HOME%"}));

  std::string s;
  int32_t n = 0;
  ASSERT_TRUE(platform::RegistryReadString(cu, key, "name", s));
  EXPECT_EQ(s, odd);
  // A value exists under this name but is a string, so reading it as an integer fails instead of
  // converting it.
  EXPECT_FALSE(platform::RegistryReadInteger(cu, key, "name", n));
  EXPECT_FALSE(platform::RegistryReadString(cu, key, "real", s));
  ASSERT_TRUE(platform::RegistryReadBinary(cu, key, "real", s));
  EXPECT_EQ(s, std::string("\0\0\0\0\0\0\xf8\x3f", 8));
  ASSERT_TRUE(platform::RegistryReadInteger(cu, key, "dword", n));
  EXPECT_EQ(n, 0x12345678);
  ASSERT_TRUE(platform::RegistryReadString(cu, key, "", s));
  EXPECT_EQ(s, "default value");
  ASSERT_TRUE(platform::RegistryReadString(cu, key, "@odd name", s));
  EXPECT_EQ(s, "at");
  ASSERT_TRUE(platform::RegistryReadString(cu, key, "exp", s));  // expandable strings read as strings
  EXPECT_EQ(s, "%HOME%");

  // A value replaced by one of another kind.
  ASSERT_TRUE(platform::RegistryWriteInteger(cu, key, "name", 3));
  EXPECT_FALSE(platform::RegistryReadString(cu, key, "name", s));
  // Deleting ignores letter case too, and the other values of the key stay.
  ASSERT_TRUE(platform::RegistryDeleteValue(cu, key, "NAME"));
  EXPECT_FALSE(platform::RegistryValueExists(cu, key, "name"));
  EXPECT_TRUE(platform::RegistryValueExists(cu, key, "dword"));
}

TEST_F(RegistryStore, DeleteKeyTakesWhatIsBelow) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  ASSERT_TRUE(platform::RegistryWriteString(cu, "A\\B\\C", "v", "1"));
  // As text, A\BB begins with A\B, so deleting by a bare prefix would take this key as well. Names
  // have to be compared up to a backslash.
  ASSERT_TRUE(platform::RegistryWriteString(cu, "A\\BB", "v", "2"));
  ASSERT_TRUE(platform::RegistryCreateKey(cu, "A\\B\\D\\E"));
  EXPECT_TRUE(platform::RegistryKeyExists(cu, "a\\b\\d\\e"));
  ASSERT_TRUE(platform::RegistryDeleteKey(cu, "a\\b"));
  EXPECT_FALSE(platform::RegistryKeyExists(cu, "A\\B"));
  EXPECT_FALSE(platform::RegistryKeyExists(cu, "A\\B\\C"));
  EXPECT_FALSE(platform::RegistryKeyExists(cu, "A\\B\\D\\E"));
  // The parent of the deleted key stays, though it holds no values of its own.
  EXPECT_TRUE(platform::RegistryKeyExists(cu, "A"));
  std::string s;
  ASSERT_TRUE(platform::RegistryReadString(cu, "A\\BB", "v", s));  // a sibling with a longer name
  EXPECT_EQ(s, "2");
}

TEST_F(RegistryStore, WritesReplaceTheFileWhole) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  ASSERT_TRUE(platform::RegistryWriteString(cu, "K", "v", "first"));
  const std::string path = platform::RegistryStorePath(cu);
  const auto before = fs::status(path);
  ASSERT_TRUE(fs::exists(before));
  // Keep the old file open: an atomic replacement leaves its content as it was.
  std::ifstream old(path);
  ASSERT_TRUE(platform::RegistryWriteString(cu, "K", "v", "second"));
  // The stream reads its text only now, after the second write. Had the file been overwritten in
  // place, "second" would turn up here.
  std::stringstream old_text;
  old_text << old.rdbuf();
  EXPECT_NE(old_text.str().find("K K"), std::string::npos);
  // Two digits stand for each byte: 66 is f, 69 is i, 72 is r, 73 is s and 74 is t.
  EXPECT_NE(old_text.str().find("6669727374"), std::string::npos);  // "first"
  // No temporary files stay behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "current_user.reg" || name == "current_user.reg.lock") << name;
    ++files;
  }
  EXPECT_LE(files, 2);
  // The folder is private to the user.
  EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(RegistryStore, ConcurrentWritersLoseNothing) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  // That makes 40 values, all under different names. Since a change replaces the whole file, two
  // writers starting from the same old content would lose one of their values unless they take
  // turns.
  const int kChildren = 4, kEach = 10;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < kEach; ++i) {
        platform::RegistryWriteInteger(cu, "Race", "c" + std::to_string(c) + "_" + std::to_string(i), i);
      }
      // Leaves without returning to the test framework. Otherwise the child would go on into
      // TearDown and delete the folder that its siblings are still writing to.
      _exit(0);
    }
    children.push_back(child);
  }
  // Each writer by its own id: another test's process may end meanwhile.
  for (pid_t child : children) waitpid(child, nullptr, 0);
  for (int c = 0; c < kChildren; ++c) {
    for (int i = 0; i < kEach; ++i) {
      // Set anew for each value, so that a failed read cannot pass on the number left by the one
      // before.
      int32_t n = -1;
      EXPECT_TRUE(platform::RegistryReadInteger(cu, "Race", "c" + std::to_string(c) + "_" + std::to_string(i), n));
      EXPECT_EQ(n, i);
    }
  }
}

TEST_F(RegistryStore, DamagedStoreReadsWhatItCanAndNeverCrashes) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  const std::string path = platform::RegistryStorePath(cu);
  fs::create_directories(fs::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary);
    // A K line opens a key, and the V lines after it give name, kind and data in hexadecimal.
    // Integers are kind 4 with the lowest byte first, so 02000000 reads as 2, and strings are kind
    // 1. A lone - stands for empty data. A V line that breaks this form is dropped by itself, and
    // the lines after it still count.
    out << "garbage header\n"
        << "V orphan 4 01000000\n"          // no key yet: skipped
        << "K Good\\Key\n"
        << "V a 4 02000000\n"
        << "V bad 4 0G000000\n"             // not hexadecimal
        << "V odd 4 123\n"                   // odd number of digits
        << "V neg -1 00\n"                   // impossible kind
        << "V toomany 1 41 42\n"
        << "V %ZZ 1 41\n"                    // broken escape
        << "K %4\n"                          // escape cut short: values below it skipped
        << "V lost 1 41\n"
        << std::string("\0\0\xff\xfe", 4) << "\n"
        << "K Other\r\n"
        << "V b 1 -\r\n"
        << "V";                               // cut off
  }
  int32_t n = 0;
  // Starts as "x", so the empty string expected from the value b can only come from a read that
  // worked.
  std::string s = "x";
  ASSERT_TRUE(platform::RegistryReadInteger(cu, "Good\\Key", "a", n));
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(platform::RegistryValueExists(cu, "Good\\Key", "bad"));
  EXPECT_FALSE(platform::RegistryValueExists(cu, "Good\\Key", "odd"));
  EXPECT_FALSE(platform::RegistryValueExists(cu, "Good\\Key", "neg"));
  EXPECT_FALSE(platform::RegistryValueExists(cu, "Good\\Key", "toomany"));
  EXPECT_FALSE(platform::RegistryValueExists(cu, "", "orphan"));
  // This key follows a line of raw bytes and ends in CR LF, so neither stops the reading nor
  // becomes part of a name.
  ASSERT_TRUE(platform::RegistryReadString(cu, "Other", "b", s));
  EXPECT_EQ(s, "");
  // Writing keeps what was readable.
  ASSERT_TRUE(platform::RegistryWriteInteger(cu, "New", "c", 3));
  ASSERT_TRUE(platform::RegistryReadInteger(cu, "Good\\Key", "a", n));
  EXPECT_EQ(n, 2);
  // A short integer value is not an integer.
  ASSERT_TRUE(platform::RegistryWriteValue(cu, "New", "short", {platform::RegistryKind::Integer, "ab"}));
  EXPECT_FALSE(platform::RegistryReadInteger(cu, "New", "short", n));
}

TEST_F(RegistryStore, KeyCaseOfFirstMakingIsKept) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  ASSERT_TRUE(platform::RegistryCreateKey(cu, "Software\\MixedCase"));
  // The existing part is spelt in capitals here, yet the file must keep Software\MixedCase from
  // the first call. The new last part keeps the spelling it is given.
  ASSERT_TRUE(platform::RegistryWriteString(cu, "SOFTWARE\\MIXEDCASE\\Child", "v", "x"));
  std::ifstream in(platform::RegistryStorePath(cu));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("K Software\\MixedCase\\Child\n"), std::string::npos) << text.str();
}

}  // namespace
