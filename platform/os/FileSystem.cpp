#include "platform/os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/os/Environment.h"

namespace platform {

namespace {

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (y == 0) return false;
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return b[i] == 0;
}

// Writes every byte, going on after an interrupted call.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  for (size_t left = size; left > 0;) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool LinkExists(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of the folder whose name equals part but for letter case; the smallest
// such name in byte order, so that the choice does not depend on the folder's order.
bool FindIgnoringCase(const std::string& folder, const std::string& part, std::string& found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  while (dirent* e = readdir(dir)) {
    if (EqualIgnoringCase(part, e->d_name)) {
      if (!any || found.compare(e->d_name) > 0) found = e->d_name;
      any = true;
    }
  }
  closedir(dir);
  return any;
}

}  // namespace

std::string TranslateSeparators(const std::string& game_name) {
  std::string name = game_name;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (drive) {
    name.erase(0, 2);
    if (name.empty()) name = "/";
  }
  return name;
}

std::string TranslatePath(const std::string& game_name) {
  const std::string name = TranslateSeparators(game_name);
  if (name.empty() || LinkExists(name)) return name;

  // Walk the parts; once a part is missing in every letter case, the rest is kept.
  std::string result;
  size_t pos = 0;
  if (name[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool searching = true;
  while (pos <= name.size()) {
    size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    const std::string part = name.substr(pos, next - pos);
    std::string chosen = part;
    if (searching && !part.empty() && part != "." && part != "..") {
      const std::string candidate = result + part;
      if (!LinkExists(candidate)) {
        std::string found;
        if (FindIgnoringCase(result, part, found)) {
          chosen = found;
        } else {
          searching = false;
        }
      }
    }
    result += chosen;
    if (next < name.size()) result += '/';
    pos = next + 1;
  }
  return result;
}

bool PathExists(const std::string& path) { return LinkExists(path); }

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OtherThanFileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  std::string prefix;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    prefix = path.substr(0, next);
    if (!prefix.empty() && !DirectoryExists(prefix)) {
      if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    pos = next + 1;
  }
  return DirectoryExists(path);
}

bool RemoveFile(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, bool exclusive) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  flags |= exclusive ? (O_EXCL | O_NOFOLLOW) : O_TRUNC;
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size);
  if (close(fd) != 0) ok = false;
  // A file this call made and could not fill is no file of anyone's: no part of it stays.
  if (!ok && exclusive) unlink(path.c_str());
  return ok;
}

namespace {

bool IsTemporaryLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The name is base + "." + six letters or digits, as mkstemp makes them.
bool IsReplacementName(const std::string& name, const std::string& base) {
  constexpr size_t kLetters = 6;
  if (name.size() != base.size() + 1 + kLetters || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.') {
    return false;
  }
  for (size_t i = base.size() + 1; i < name.size(); ++i) {
    if (!IsTemporaryLetter(name[i])) return false;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the file when nobody holds it locked; its writer is then dead (or done, and
// the name is gone). The lock is held while checking that the name still is that file.
void RemoveIfUnlocked(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened{};
  struct stat named{};
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      lstat(file.c_str(), &named) == 0 && SameFile(opened, named)) {
    unlink(file.c_str());
  }
  close(fd);
}

}  // namespace

void RemoveStaleReplacements(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> candidates;
  while (dirent* e = readdir(dir)) {
    if (IsReplacementName(e->d_name, base)) candidates.emplace_back(e->d_name);
  }
  closedir(dir);
  for (const std::string& name : candidates) RemoveIfUnlocked(folder + "/" + name);
}

ReplacementFile::ReplacementFile(const std::string& path, unsigned mode) : path_(path) {
  // A link is followed, so that the file it names is the one replaced, as a write in
  // place would change it.
  struct stat link{};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* target = realpath(path.c_str(), nullptr)) {
      path_ = target;
      std::free(target);
    }
  }
  // A file that may not be written is not replaced either.
  if (access(path_.c_str(), F_OK) == 0 && access(path_.c_str(), W_OK) != 0) return;
  RemoveStaleReplacements(path_);
  mode_t wanted = static_cast<mode_t>(mode);
  if (wanted == 0) {
    struct stat old{};
    if (stat(path_.c_str(), &old) == 0) {
      wanted = old.st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      wanted = 0666 & ~mask;
    }
  }
  // A sweeper may take a file between mkstemp and the lock; it is then gone by the
  // time the lock is held, and another one is made.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    std::string temp = path_ + ".XXXXXX";
    // Not inherited by a program the game starts: the lock must go with this process,
    // or a killed runner's file would count as a living writer's while its child runs.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened{};
    struct stat named{};
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (fstat(fd, &opened) == 0 && lstat(temp.c_str(), &named) == 0 && SameFile(opened, named)) {
      fd_ = fd;
      temp_ = std::move(temp);
    } else {
      close(fd);
    }
  }
  if (fd_ >= 0 && fchmod(fd_, wanted) != 0) failed_ = true;
}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, data, size)) failed_ = true;
  return !failed_;
}

namespace {

bool RenameOver(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

bool RenameToFreeName(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename without replacing still makes a link only at a
  // free name; the new file's own name then goes.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

bool ReplacementFile::Commit() { return Finish(RenameOver); }

bool ReplacementFile::CommitAsNew() { return Finish(RenameToFreeName); }

bool ReplacementFile::Finish(bool (*place)(const std::string& from, const std::string& to)) {
  if (fd_ < 0) return false;
  bool ok = !failed_ && fsync(fd_) == 0;
  // The lock stays held through the rename, so no sweeper takes the file before it.
  if (ok) ok = place(temp_, path_);
  if (!ok) unlink(temp_.c_str());
  close(fd_);  // after the rename the file is the new one whatever close says
  fd_ = -1;
  return ok;
}

void ReplacementFile::Abandon() {
  if (fd_ < 0) return;
  unlink(temp_.c_str());
  close(fd_);
  fd_ = -1;
}

bool ReplaceWholeFile(const std::string& path, const void* data, size_t size, unsigned mode) {
  ReplacementFile file(path, mode);
  return file.Write(data, size) && file.Commit();
}

bool CreateWholeFile(const std::string& path, const void* data, size_t size) {
  // What dead writers left goes even when the name is taken and nothing is written.
  RemoveStaleReplacements(path);
  struct stat st{};
  if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
  ReplacementFile file(path, 0);
  return file.Write(data, size) && file.CommitAsNew();
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  // Without O_NONBLOCK the open of a fifo waits for a writer that may never come; the
  // type check below then turns it away.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (!ok) out.clear();
  return ok;
}

bool ReadFirstLine(const std::string& path, std::string& line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  line.clear();
  char c;
  while (in.get(c)) {
    if (c == '\n' || c == '\r') break;
    line += c;
  }
  return !in.bad();
}

std::string AbsolutePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    const std::string cwd = CurrentDirectory();
    full = cwd + (full.empty() ? "" : "/" + full);
  }
  std::string out = "/";
  size_t pos = 1;
  while (pos <= full.size()) {
    size_t next = full.find('/', pos);
    if (next == std::string::npos) next = full.size();
    const std::string part = full.substr(pos, next - pos);
    if (!part.empty() && part != ".") {
      if (out.size() > 1) out += '/';
      out += part;
    }
    pos = next + 1;
  }
  return out;
}

}  // namespace platform
