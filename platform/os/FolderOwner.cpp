#include "platform/os/FolderOwner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool LockFile(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The process id written in the file, 0 when there is none.
pid_t ReadOwnerId(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long id = std::strtol(text, &end, 10);
  if (end == text || id <= 0 || static_cast<pid_t>(id) != id) return 0;
  return static_cast<pid_t>(id);
}

}  // namespace

bool FolderClaim::Claim(const std::string& folder) {
  Release();
  const std::string path = folder + "/" + kFolderOwnerFile;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string id = std::to_string(getpid()) + "\n";
  if (!LockFile(fd, LOCK_EX) || write(fd, id.data(), id.size()) != static_cast<ssize_t>(id.size())) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  fd_ = fd;
  return true;
}

void FolderClaim::Release() {
  if (fd_ < 0) return;
  close(fd_);  // the lock goes with the last handle
  fd_ = -1;
}

bool FolderOwnerGone(const std::string& folder) {
  const std::string path = folder + "/" + kFolderOwnerFile;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool gone = false;
  struct stat st{};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
      LockFile(fd, LOCK_SH | LOCK_NB)) {
    // Locked by us: no process holds the owner's lock. The id settles it (a file whose
    // owner is still writing it has none yet and is left alone).
    const pid_t owner = ReadOwnerId(fd);
    gone = owner > 0 && kill(owner, 0) != 0 && errno == ESRCH;
  }
  close(fd);
  return gone;
}

}  // namespace platform
