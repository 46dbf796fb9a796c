#include "platform/os/Signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The other signals whose default action ends the process (the real-time ones are left
// to the libraries that use them).
constexpr int kEndingSignals[] = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE, SIGUSR1,
                                  SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSYS};
// Once asked to stop, the program has this long to end in order before it is ended at
// once (a wait that never looks at the request cannot hold it for ever).
constexpr unsigned kStopGraceSeconds = 3;
constexpr int kMaxTreeDepth = 32;

std::atomic<bool> StopSeen{false};
std::atomic<int> StopNumber{0};
std::atomic<bool> FolderArmed{false};
char Folder[PATH_MAX];
std::atomic<void (*)()> EndingHook{nullptr};

// The record getdents64 fills.
struct DirectoryEntry {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

bool EmptyTree(int folder_fd, int depth);

bool RemoveEntry(int folder_fd, const char* name, unsigned char type, int depth) {
  if (type == DT_UNKNOWN) {
    struct stat st{};
    if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
  }
  if (type != DT_DIR) return unlinkat(folder_fd, name, 0) == 0;
  if (depth >= kMaxTreeDepth) return false;
  const int sub = openat(folder_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub < 0) return false;
  EmptyTree(sub, depth + 1);
  close(sub);
  return unlinkat(folder_fd, name, AT_REMOVEDIR) == 0;
}

// Passes over the folder until one finds it empty; removing while reading may hide
// entries from a pass, never from the next. False when a pass could remove nothing.
bool EmptyTree(int folder_fd, int depth) {
  alignas(8) char buffer[2048];
  for (;;) {
    if (lseek(folder_fd, 0, SEEK_SET) < 0) return false;
    bool seen = false, removed = false;
    for (;;) {
      const long n = syscall(SYS_getdents64, folder_fd, buffer, sizeof buffer);
      if (n < 0) return false;
      if (n == 0) break;
      for (long at = 0; at < n;) {
        const auto* e = reinterpret_cast<const DirectoryEntry*>(buffer + at);
        at += e->length;
        if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
        seen = true;
        if (RemoveEntry(folder_fd, e->name, e->type, depth)) removed = true;
      }
    }
    if (!seen) return true;
    if (!removed) return false;
  }
}

void EndNow(int signal_number) {
  if (void (*hook)() = EndingHook.exchange(nullptr)) hook();
  if (FolderArmed.exchange(false)) RemoveTreeWithoutAllocating(Folder);
  struct sigaction standard{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal_number, &standard, nullptr);
  // Blocked until this handler returns; a fault that brought us here comes back at once.
  raise(signal_number);
}

void OnStopSignal(int signal_number) {
  if (StopSeen.exchange(true)) {
    EndNow(signal_number);
    return;
  }
  StopNumber.store(signal_number);
  detail::StopRequestRaised.store(true);
  alarm(kStopGraceSeconds);
}

void OnEndingSignal(int signal_number) { EndNow(signal_number); }

void InstallWhereDefault(int signal_number, void (*handler)(int)) {
  struct sigaction current{};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  for (int s : kStopSignals) InstallWhereDefault(s, OnStopSignal);
  for (int s : kEndingSignals) InstallWhereDefault(s, OnEndingSignal);
}

void AcknowledgeStopRequest() { detail::StopRequestRaised.store(false); }

int StopSignalNumber() { return StopNumber.load(); }

void SetFolderRemovedOnSignal(const std::string& folder) {
  FolderArmed.store(false);
  if (folder.empty() || folder.size() >= sizeof Folder) return;
  std::memcpy(Folder, folder.c_str(), folder.size() + 1);
  FolderArmed.store(true);
}

void SetEndingHook(void (*hook)()) { EndingHook.store(hook); }

void EndAtOnce(int exit_code) {
  EndingHook.store(nullptr);
  if (FolderArmed.exchange(false)) RemoveTreeWithoutAllocating(Folder);
  _exit(exit_code);
}

bool RemoveTreeWithoutAllocating(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool emptied = EmptyTree(fd, 0);
  close(fd);
  return rmdir(folder) == 0 && emptied;
}

}  // namespace platform
