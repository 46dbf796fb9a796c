/*
 * Checks what happens to a temporary folder when the program is stopped by a signal or ends at
 * once. Each test builds a real tree on disk, and those involving signals or sudden endings run
 * the calls in a forked child. The parent then reads the child's wait status and looks at which
 * files are left. Handlers, hooks and the folder's name are state of the whole process, so the
 * child sets them up anew before it raises anything.
 */
#include "platform/os/Signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    base = fs::temp_directory_path() / ("qv_signals_test_" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
  }
  void TearDown() override { fs::remove_all(base); }
  // A tree of folders, files and a link to a folder outside it.
  fs::path MakeTree() {
    const fs::path root = base / "tree";
    fs::create_directories(root / "a" / "b" / "c");
    for (const fs::path& p : {root / "one", root / "a" / "two", root / "a" / "b" / "c" / "three"}) {
      std::ofstream(p) << "x";
    }
    // Gives the removal a long folder listing to work through, not just a few entries.
    for (int i = 0; i < 300; ++i) std::ofstream(root / "a" / ("many_file_name_" + std::to_string(i))) << i;
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside" / "kept") << "k";
    // Removal has to delete the link itself. Following it would take the file "kept" outside the
    // tree.
    fs::create_directory_symlink(base / "outside", root / "a" / "link");
    return root;
  }
  fs::path base;
};

TEST_F(SignalsTest, TheTreeGoesAndWhatLinksPointAtStays) {
  const fs::path root = MakeTree();
  EXPECT_TRUE(platform::RemoveTreeWithoutAllocating(root.c_str()));
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(base / "outside" / "kept"));
  EXPECT_FALSE(platform::RemoveTreeWithoutAllocating((base / "missing").c_str()));
}

// In a child process, so that the handlers and the stop request stay there.
int RunChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // This is the raw wait status, to be read with WIFSIGNALED, WTERMSIG and the like, not an exit
  // code.
  return status;
}

TEST_F(SignalsTest, AStopSignalIsARequestAndTheSecondEndsAtOnceRemovingTheFolder) {
  const fs::path root = MakeTree();
  const int status = RunChild([&] {
    platform::InstallSignalHandlers();
    platform::SetFolderRemovedOnSignal(root.string());
    // The codes from 10 upwards tell the parent which step went wrong, as the child cannot report
    // through the test framework.
    if (platform::StopRequested()) _exit(10);
    raise(SIGHUP);
    if (!platform::StopRequested() || platform::StopSignalNumber() != SIGHUP) _exit(11);
    // Clears the request but does not start the count again: the next stop signal still ends the
    // process.
    platform::AcknowledgeStopRequest();
    if (platform::StopRequested()) _exit(12);
    if (!fs::exists(root)) _exit(13);  // a request removes nothing
    raise(SIGTERM);
    _exit(14);  // not reached: the second stop signal ends the process
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  // The child must die of the signal itself, so that whoever waits for it sees the true cause and
  // not an ordinary exit.
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(SignalsTest, AnEndingSignalRemovesTheFolderAndAnIgnoredOneStaysIgnored) {
  const fs::path root = MakeTree();
  const int status = RunChild([&] {
    // Has to come before the handlers are installed, since the test is about a setting they find
    // in place.
    signal(SIGUSR2, SIG_IGN);
    platform::InstallSignalHandlers();
    platform::SetFolderRemovedOnSignal(root.string());
    raise(SIGUSR2);  // ignored before: still ignored
    if (!fs::exists(root)) _exit(10);
    raise(SIGPIPE);
    _exit(11);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(SignalsTest, NoFolderIsRemovedOnceItIsUnset) {
  const fs::path root = MakeTree();
  const int status = RunChild([&] {
    platform::InstallSignalHandlers();
    platform::SetFolderRemovedOnSignal(root.string());
    // An empty name takes back the folder set just before.
    platform::SetFolderRemovedOnSignal(std::string());
    raise(SIGUSR1);
    _exit(11);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
  EXPECT_TRUE(fs::exists(root / "a" / "two"));
}

// The hook runs once, before the folder goes, when a signal ends the program at once;
// none runs once it is unset.
TEST_F(SignalsTest, TheEndingHookRunsBeforeTheFolderGoesAndNotOnceUnset) {
  const fs::path root = MakeTree();
  // Static, because the hook is a lambda without captures and can reach only objects that outlive
  // any one call.
  static std::string marker;
  static std::string tree;
  marker = (base / "hook_ran").string();
  tree = (root / "one").string();
  const int status = RunChild([&] {
    platform::InstallSignalHandlers();
    platform::SetFolderRemovedOnSignal(root.string());
    platform::SetEndingHook([] {
      // Records whether the folder was still there when the hook ran.
      const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // The marker lies beside the tree, not in it, so this answer survives the removal.
      const char* seen = access(tree.c_str(), F_OK) == 0 ? "before" : "after";
      if (fd >= 0) {
        (void)!write(fd, seen, std::strlen(seen));
        close(fd);
      }
    });
    raise(SIGUSR1);
    _exit(11);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
  std::string seen;
  std::ifstream(marker) >> seen;
  EXPECT_EQ(seen, "before");
  EXPECT_FALSE(fs::exists(root));

  // The file from the first half has to go, or the check at the end would find it.
  fs::remove(marker);
  const int unset = RunChild([&] {
    platform::InstallSignalHandlers();
    platform::SetEndingHook([] { close(open(marker.c_str(), O_WRONLY | O_CREAT, 0600)); });
    platform::SetEndingHook(nullptr);
    raise(SIGUSR1);
    _exit(11);
  });
  ASSERT_TRUE(WIFSIGNALED(unset));
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace

// Ending at once (a lost display) removes the folder and exits with the code given,
// running neither the ending hook nor the exit handlers.
TEST_F(SignalsTest, EndingAtOnceRemovesTheFolderAndRunsNothingElse) {
  const fs::path root = MakeTree();
  static std::string marker;
  marker = (base / "ran").string();
  const int status = RunChild([&] {
    platform::SetFolderRemovedOnSignal(root.string());
    const auto mark = [] {
      const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) close(fd);
    };
    // The plus sign turns the lambda into a plain function pointer, which fits both the hook and
    // atexit. One marker then shows whether either of them ran.
    static void (*markNow)() = +mark;
    platform::SetEndingHook(markNow);
    std::atexit(markNow);
    // No handlers were installed in this child, so the removal does not depend on them. If the
    // call returned, RunChild would end the child with 0 instead of 7.
    platform::EndAtOnce(7);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(base / "outside" / "kept"));
  EXPECT_FALSE(fs::exists(marker));
}
