/*
 * Checks how a command line is split into arguments and how a child process is started, polled and
 * left behind. The process tests share a fixture that sets up a stub program, which records the
 * arguments and folder it was given. A test starts the stub, polls until it ends, and only then
 * reads the record, since the record may be incomplete while the stub still runs.
 */
#include "platform/os/Process.h"
#include "tests/common/StubProgram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {


struct SplitCase {
  const char* line;
  std::vector<std::string> items;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  // Backslashes matter only before a quote. In the argument part, three and a quote give one
  // backslash and a literal quote, while four and a quote give two backslashes and open a quoted
  // part. Three before a plain letter stay three.
  const SplitCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog  ", {"prog"}},
      {"prog \"a b c\" d e", {"prog", "a b c", "d", "e"}},
      {"prog \"ab\\\"c\" \"\\\\\" d", {"prog", "ab\"c", "\\", "d"}},
      {"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
      {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
      {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
      {"prog a\"b\"\" c d", {"prog", "ab\" c d"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \"\" x", {"prog", "", "x"}},
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"prog\ta\t\tb", {"prog", "a", "b"}},
      {"prog trailing\\", {"prog", "trailing\\"}},
      // The program name: backslashes are plain, quotes only delimit.
      {"C:\\dir\\prog.exe x", {"C:\\dir\\prog.exe", "x"}},
      {"\"C:\\Program Files\\p.exe\" \"x y\"", {"C:\\Program Files\\p.exe", "x y"}},
      {"\"C:\\a\\\" b", {"C:\\a\\", "b"}},
      {"pro\"g ram\" x", {"prog ram", "x"}},
      {"prog $(touch x) `y` ; | & > <", {"prog", "$(touch", "x)", "`y`", ";", "|", "&", ">", "<"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.items) << "line: " << c.line;
  }
}

class StubProgram : public ::testing::Test {
 protected:
  // The stub exits with 7, which the tests look for.
  qvtest::StubPrograms stubs_{7};
  // Must stay below stubs_: members are initialised in the order of declaration, and this one
  // calls into it.
  const std::string dir_ = stubs_.Folder();
  const std::string record_ = stubs_.Record();
  std::vector<std::string> Recorded() { return stubs_.Recorded(); }
  // Has no time limit, so a program that never ends hangs the test.
  int WaitFor(platform::Process& p) {
    int code = -1;
    while (!p.Poll(code)) usleep(1000);
    return code;
  }
};

TEST_F(StubProgram, ArgumentsArriveUnchangedAndNoShellRuns) {
  // A shell would expand or run these, and the three touch commands would leave files that are
  // looked for below.
  const std::vector<std::string> argv = {
      "qvstub", "two words", "\"quoted\"", "it's", "$(touch " + dir_ + "/pwned)",
      "`touch " + dir_ + "/pwned2`", "; touch " + dir_ + "/pwned3", "a|b&c>d<e", "*", "~", "", "back\\slash"};
  platform::Process p;
  ASSERT_TRUE(p.Start(argv, dir_ + "/work"));
  EXPECT_EQ(WaitFor(p), 7);
  EXPECT_EQ(Recorded(), argv);
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
  EXPECT_FALSE(fs::exists(dir_ + "/pwned2"));
  EXPECT_FALSE(fs::exists(dir_ + "/pwned3"));
  std::ifstream cwd(record_ + ".cwd");
  std::string where;
  std::getline(cwd, where);
  EXPECT_EQ(where, dir_ + "/work");
  // Polling after the end keeps giving the exit code.
  int code = 0;
  EXPECT_TRUE(p.Poll(code));
  EXPECT_EQ(code, 7);
}

TEST_F(StubProgram, RelativePathIsTheCallersFolderNotTheNewOne) {
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  platform::Process p;
  const bool started = p.Start({"bin/qvstub", "x"}, dir_ + "/work");
  // The current folder belongs to the whole process, so it is put back before any assertion can
  // leave the test early.
  fs::current_path(old);
  ASSERT_TRUE(started);
  EXPECT_EQ(WaitFor(p), 7);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"bin/qvstub", "x"}));
}

TEST_F(StubProgram, MissingProgramDoesNotStart) {
  platform::Process p;
  EXPECT_FALSE(p.Start({"qv_no_such_program_anywhere"}, ""));
  EXPECT_FALSE(p.Start({dir_ + "/bin/none"}, ""));
  EXPECT_FALSE(p.Start({}, ""));
  EXPECT_FALSE(p.Started());
  platform::Process q;
  // The program can be found here, so the missing working folder alone makes the start fail.
  EXPECT_FALSE(q.Start({"qvstub"}, dir_ + "/no_such_folder"));
}

TEST_F(StubProgram, ProgramLeftRunningIsNotWaitedFor) {
  {
    platform::Process p;
    ASSERT_TRUE(p.Start({"sleep", "0.2"}, ""));
    int code = 0;
    EXPECT_FALSE(p.Poll(code));
  }  // leaves it running
  platform::Process q;
  // The sleeping child may end during this wait, and its exit code must not be taken for this
  // one's 7.
  ASSERT_TRUE(q.Start({"qvstub"}, ""));
  EXPECT_EQ(WaitFor(q), 7);
}

}  // namespace
