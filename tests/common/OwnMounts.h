// A child process with a mount namespace of its own, for tests of file systems that
// only a mount makes: a full disk (a small tmpfs), a read-only folder (a read-only bind
// mount, which holds for root too). Where this machine allows no mounts the test skips.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace qv::test {

// Runs body in a child process with a mount namespace of its own, after mount (run in
// the child) has made the file system the case needs; returns what body logged, or
// nothing when this machine does not allow the mounts.
inline std::optional<std::string> InOwnMounts(const std::function<bool()>& mount_disk,
                                              const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return std::string("no pipe");
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !mount_disk()) {
      _exit(77);
    }
    const std::string log = body();
    (void)!write(out[1], log.data(), log.size());
    _exit(0);
  }
  close(out[1]);
  std::string log;
  char chunk[4096];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) log.append(chunk, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) log += "\nthe child did not end well";
  return log;
}

}  // namespace qv::test
