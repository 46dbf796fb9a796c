#include "runner/builtins/Function_File.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/os/Registry.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"

namespace fs = std::filesystem;
using platform::RegistryRoot;

namespace {

const char* kPreferences = "\\Software\\Quorvik\\Version 8\\Preferences";

class SecureModeSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv_test_secure_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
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
  platform::RegistryWriteString(RegistryRoot::CurrentUser, kPreferences, "Warning", "1");
  qv::ReadSecureModeSetting();
  EXPECT_FALSE(qv::SecureMode);
  platform::RegistryWriteInteger(RegistryRoot::CurrentUser, kPreferences, "Warning", 1);
  platform::RegistryWriteBinary(RegistryRoot::CurrentUser, kPreferences, "QuorvikRunning", std::string("\1\0\0\0", 4));
  qv::ReadSecureModeSetting();
  EXPECT_FALSE(qv::SecureMode);
  // Letter case of key and value names does not matter, as in the registry.
  platform::RegistryDeleteKey(RegistryRoot::CurrentUser, "Software");
  platform::RegistryWriteInteger(RegistryRoot::CurrentUser, "SOFTWARE\\quorvik\\VERSION 8\\preferences", "warning", 1);
  qv::ReadSecureModeSetting();
  EXPECT_TRUE(qv::SecureMode);
}

class RefusalRule : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ScriptSettings().DisplayErrors = false;
    qv::GameAborting = false;
    qv::ErrorLast.clear();
  }
  void TearDown() override {
    qv::SecureMode = false;
    qv::ScriptSettings().DisplayErrors = true;
  }
  // The message that reached the error channel, without the place in front of it.
  std::string Reported() {
    const size_t cut = qv::ErrorLast.rfind("\r\n");
    return cut == std::string::npos ? qv::ErrorLast : qv::ErrorLast.substr(cut + 2);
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
    qv::SecureMode = false;
    qv::ErrorLast.clear();
    EXPECT_FALSE(qv::SecureModeRefuses(c.kind, c.name, c.second));
    EXPECT_EQ(qv::ErrorLast, "");
    qv::SecureMode = true;
    EXPECT_EQ(qv::SecureModeRefuses(c.kind, c.name, c.second), c.refused) << c.name;
    EXPECT_EQ(Reported(), c.message);
    if (c.refused) {
      EXPECT_EQ(qv::SecureModeMessage(c.kind, c.name, c.second), c.message);
      EXPECT_FALSE(qv::GameAborting);  // never fatal
    }
  }
}

TEST(NameHoldsPath, AnySeparatorAnywhere) {
  EXPECT_FALSE(qv::NameHoldsPath("save.txt"));
  EXPECT_FALSE(qv::NameHoldsPath(""));
  EXPECT_FALSE(qv::NameHoldsPath("c:save.txt"));
  EXPECT_TRUE(qv::NameHoldsPath("\\"));
  EXPECT_TRUE(qv::NameHoldsPath("a/"));
  EXPECT_TRUE(qv::NameHoldsPath(std::string("a\0/", 3)));
}

}  // namespace
