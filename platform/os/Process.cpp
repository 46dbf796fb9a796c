#include "platform/os/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/os/FileSystem.h"

extern char** environ;

namespace platform {

namespace {

// Programs that were left running when their Process went away; their exits are
// collected whenever another program starts, so none stays a zombie for long.
std::mutex& DetachedLock() {
  static std::mutex lock;
  return lock;
}
std::vector<pid_t>& Detached() {
  static std::vector<pid_t> pids;
  return pids;
}

void CollectDetached() {
  std::lock_guard<std::mutex> guard(DetachedLock());
  auto& pids = Detached();
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    const pid_t r = waitpid(pids[i], &status, WNOHANG);
    if (r == pids[i] || (r < 0 && errno == ECHILD)) {
      pids[i] = pids.back();
      pids.pop_back();
    } else {
      ++i;
    }
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i >= n) return items;

  // The program name: a double quote starts or ends a quoted stretch, backslashes are
  // plain characters.
  std::string program;
  bool quoted = false;
  while (i < n && (quoted || !IsBlank(line[i]))) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else {
      program += line[i];
    }
    ++i;
  }
  items.push_back(program);

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    std::string item;
    bool quoted = false;
    while (i < n) {
      const char c = line[i];
      if (!quoted && IsBlank(c)) break;
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == '"') {
          item.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            item += '"';
            ++i;
          }
          // An even count leaves the quote to act on the next round.
        } else {
          item.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          item += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      item += c;
      ++i;
    }
    items.push_back(item);
  }
  return items;
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), ended_(other.ended_), exit_code_(other.exit_code_) {
  other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = other.pid_;
    ended_ = other.ended_;
    exit_code_ = other.exit_code_;
    other.pid_ = -1;
  }
  return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
  if (pid_ > 0 && !ended_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      std::lock_guard<std::mutex> guard(DetachedLock());
      Detached().push_back(pid_);
    }
  }
  pid_ = -1;
  ended_ = false;
}

bool Process::Start(const std::vector<std::string>& argv, const std::string& directory) {
  Release();
  CollectDetached();
  if (argv.empty() || argv[0].empty()) return false;

  std::string program = argv[0];
  const bool has_path = program.find('/') != std::string::npos;
  // A relative path means the caller's folder, not the new working folder.
  if (has_path && program[0] != '/') program = AbsolutePath(program);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  bool ok = true;
  if (!directory.empty()) {
    ok = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) == 0;
  }
  // The new program starts with default signal handling and nothing blocked, whatever
  // the runner or its libraries changed for themselves.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  ok = ok && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
       posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
       posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;

  pid_t pid = -1;
  if (ok) {
    const int rc = has_path
                       ? posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ)
                       : posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    ok = rc == 0;
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (!ok) return false;
  pid_ = pid;
  ended_ = false;
  exit_code_ = 0;
  return true;
}

bool Process::Poll(int& exit_code) {
  if (pid_ <= 0) {
    exit_code = 0;
    return true;
  }
  if (!ended_) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    ended_ = true;
    if (r < 0) {
      exit_code_ = 0;  // collected elsewhere; nothing more to learn
    } else if (WIFEXITED(status)) {
      exit_code_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      exit_code_ = 128 + WTERMSIG(status);
    }
  }
  exit_code = exit_code_;
  return true;
}

bool ShellOpen(const std::string& target, const std::string& directory) {
  if (target.empty()) return false;
  Process opener;
  // The target is one argument of its own; nothing in it is interpreted on our side.
  return opener.Start({"xdg-open", target}, directory);
}

}  // namespace platform
