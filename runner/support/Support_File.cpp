/*
 * Creates a private temp folder for the run, clears it away again, and starts programs or hands
 * documents to the desktop. InitTempDirectory picks a base and CreateTempDirectory makes the
 * folder there, recording it in TempFolderState, which the naming and deleting routines then
 * consult. Deletion goes through DeleteTempTree, which checks a path against that record before
 * EmptyFolder walks it, so the record must stay set until the tree is gone. The launching routines
 * share the path and command-line helpers.
 */
#include "runner/support/Support_File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/clock/Clock.h"
#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "platform/os/FolderOwner.h"
#include "platform/os/Process.h"
#include "platform/os/Signals.h"
#include "runner/support/Support_Random.h"

namespace qv {

RTempFolder TempFolderState;

namespace {

constexpr const char* kTempPrefix = "qv_ttt_";

constexpr int kNameRange = 100000;
// Attempts before giving up on a base: a clash is rare, a full range is not reachable.
constexpr int kFolderAttempts = 1000;
// Deeper folders than this are left in place rather than risk running out of handles.
constexpr int kMaxTreeDepth = 200;

// With no temp folder nothing counts as inside, so DeleteTempTree then refuses every path. The
// character after the prefix must be a slash: for "/tmp/qv_ttt_5", the path "/tmp/qv_ttt_5/a" is
// inside but "/tmp/qv_ttt_57" is not.
bool InsideTempDirectory(const std::string& path) {
  if (TempFolderState.TempDirectory.empty()) return false;
  if (path == TempFolderState.TempDirectory) return true;
  return path.size() > TempFolderState.TempDirectory.size() &&
         path.compare(0, TempFolderState.TempDirectory.size(), TempFolderState.TempDirectory) == 0 &&
         path[TempFolderState.TempDirectory.size()] == '/';
}

// Removes every entry of the open folder; sub-folders are opened relative to their
// parent without following links, so nothing outside the tree can be reached.
void EmptyFolder(int folder_fd, int depth) {
  // closedir also closes the descriptor given to fdopendir, so the listing works on a duplicate
  // and folder_fd stays usable for the calls below.
  const int list_fd = dup(folder_fd);
  if (list_fd < 0) return;
  DIR* dir = fdopendir(list_fd);
  if (dir == nullptr) {
    close(list_fd);
    return;
  }
  // The names are gathered first, so entries are not removed while the folder is being listed, and
  // the listing handle is closed before recursing. Each level then holds just one open descriptor.
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    struct stat st{};
    if (fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth >= kMaxTreeDepth) continue;
      const int sub = openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      EmptyFolder(sub, depth + 1);
      close(sub);
      // Fails harmlessly when something inside could not be removed; that sub-folder then stays.
      unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(folder_fd, name.c_str(), 0);
    }
  }
}

void TellNoTempFolder() {
  platform::ShowMessage("Failed to create temp dir. This can cause serious problems with sounds, etc.");
}

void DeleteTempDirectoryAtExit() { DeleteTempDirectory(); }

// Splits program + " " + arguments. A program name with blanks that was not quoted is
// kept whole when it names a file, as the platform the games were made for finds it.
std::vector<std::string> ProgramArgv(const std::string& program, const std::string& arguments) {
  std::vector<std::string> argv = platform::SplitCommandLine(program + " " + arguments);
  const bool quoted = !program.empty() && program.find_first_not_of(" \t") != std::string::npos &&
                      program[program.find_first_not_of(" \t")] == '"';
  // For program "my game" and arguments "-a", the plain split gives "my", "game", "-a". When a
  // file "my game" exists, the arguments are split again behind a placeholder "x", which the whole
  // name then replaces, giving "my game", "-a".
  if (!quoted && program.find_first_of(" \t") != std::string::npos &&
      platform::FileExists(platform::TranslatePath(program))) {
    argv = platform::SplitCommandLine("x " + arguments);
    argv[0] = program;
  }
  if (!argv.empty()) argv[0] = platform::TranslatePath(argv[0]);
  return argv;
}

std::string WorkingFolder(const std::string& directory) {
  return directory.empty() ? std::string() : platform::TranslatePath(directory);
}

bool LooksLikeAddress(const std::string& name) {
  // "scheme:rest" with a scheme of two or more letters (one letter is a drive).
  const size_t colon = name.find(':');
  // A colon at position 0 or 1 is no scheme, so "C:\a" is refused while "mailto:b" passes. "a/b:c"
  // fails in the loop, since a slash is not allowed before the colon.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void InitTempDirectory() {
  std::string base;
  bool chosen = false;
  const std::string exe_dir = platform::ExecutableDirectory();
  if (!exe_dir.empty()) {
    const std::string setting = exe_dir + "/tempdir.txt";
    std::string line;
    // A file that exists but cannot be read counts as absent.
    if (platform::FileExists(setting) && platform::ReadFirstLine(setting, line)) {
      // An empty first line is a choice too: chosen is set apart from base, so the variables below
      // are not consulted and the empty base means the root. An empty variable, by contrast, is
      // passed over.
      base = line;
      chosen = true;
    }
  }
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    if (chosen) break;
    const auto value = platform::GetEnvironmentVariable(name);
    if (value && !value->empty()) {
      base = *value;
      chosen = true;
    }
  }
  if (!chosen) base = "/tmp";

  RandomizeSeed();
  // Each fallback runs only when the one before it returned false, so at most one folder is made.
  if (!CreateTempDirectory(base) && !CreateTempDirectory("/tmp") &&
      !CreateTempDirectory(platform::CurrentDirectory())) {
    TellNoTempFolder();
  }
  static bool registered = false;
  if (!registered) {
    registered = true;
    // Registered after TempFolderState was constructed, so the handler runs before that object is
    // destroyed. The static flag keeps a repeated call from registering it twice.
    std::atexit(DeleteTempDirectoryAtExit);
  }
}

bool CreateTempDirectory(const std::string& base) {
  // An empty base means the root, as "\qv_ttt_<n>" does on a drive.
  std::string root = base.empty() ? std::string() : platform::TranslatePath(base);
  if (!root.empty()) {
    root = platform::AbsolutePath(root);
    // The root is held as an empty string so that joining gives "/qv_ttt_42" and not
    // "//qv_ttt_42". The sweep below needs a real folder name and gets "/" back.
    if (root == "/") root.clear();
  }
  if (!root.empty() && !platform::CreateDirectories(root)) return false;
  RemoveAbandonedTempDirectories(root.empty() ? "/" : root);
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const std::string name = root + "/" + kTempPrefix + std::to_string(RandomInteger(kNameRange));
    // mkdir both tests and takes the name in one step, so two runs drawing the same number cannot
    // both get the folder.
    if (mkdir(name.c_str(), 0700) == 0) {
      chmod(name.c_str(), 0700);  // whatever the umask took away
      TempFolderState.TempDirectory = name;
      platform::SetFolderRemovedOnSignal(TempFolderState.TempDirectory);
      TempFolderState.TempClaim.Claim(TempFolderState.TempDirectory);  // without it the folder is only never swept
      return true;
    }
    // Only a name clash is worth another draw; other errors, such as a missing permission, would
    // not go away with a new number.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  // Stricter than a path check needs: a name like "a..b" is refused as well.
  if (name.find("..") != std::string::npos) return false;
  if (name.find('\0') != std::string::npos || name.find(':') != std::string::npos) return false;
  return true;
}

std::string GetTempDirectory() { return TempFolderState.TempDirectory; }

std::string MakeTempFileName(const std::string& extension) {
  if (TempFolderState.TempDirectory.empty()) return std::string();
  std::string name;
  for (int attempt = 0; attempt < kNameRange; ++attempt) {
    // The extension is joined as given, so it must bring its own dot: ".wav" gives a name such as
    // "a417.wav".
    name = TempFolderState.TempDirectory + "/a" + std::to_string(RandomInteger(kNameRange)) + extension;
    if (!platform::PathExists(name)) break;
  }
  return name;
}

void RemoveAbandonedTempDirectories(const std::string& base) {
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> found;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kTempPrefix, 0) == 0) found.push_back(name);
  }
  closedir(dir);
  // Joined the same way as in CreateTempDirectory, so that the comparison with TempDirectory below
  // recognises this run's own folder under the root too.
  const std::string folder_base = base == "/" ? std::string() : base;
  for (const std::string& name : found) {
    const std::string path = folder_base + "/" + name;
    struct stat st{};
    // A real folder of this user; a link of that name is never followed.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    if (path == TempFolderState.TempDirectory || !platform::FolderOwnerGone(path)) continue;
    platform::RemoveTreeWithoutAllocating(path.c_str());
  }
}

void DeleteTempDirectory() {
  if (TempFolderState.TempDirectory.empty()) return;
  platform::SetFolderRemovedOnSignal(std::string());
  TempFolderState.TempClaim.Release();
  DeleteTempTree(TempFolderState.TempDirectory);
  // Cleared last, because DeleteTempTree deletes nothing once TempDirectory is empty.
  TempFolderState.TempDirectory.clear();
}

void DeleteTempTree(const std::string& folder) {
  // With a trailing slash, open would follow a symbolic link in spite of O_NOFOLLOW. The size test
  // keeps "/" itself from becoming empty.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!InsideTempDirectory(path)) return;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  EmptyFolder(fd, 0);
  close(fd);
  rmdir(path.c_str());
}

bool ExecuteShell(const std::string& file, const std::string& parameters,
                  const std::string& directory) {
  if (file.empty()) return false;
  const std::string folder = WorkingFolder(directory);
  // Tested before any path handling, since an address would not pass the existence test below.
  if (LooksLikeAddress(file)) return platform::ShellOpen(file, folder);
  std::string path = platform::TranslatePath(file);
  if (!platform::PathExists(path)) return false;
  if (path[0] == '-') path = "./" + path;  // never read as an option of the handler
  // Execute permission decides: a file that has it is started with the parameters, while anything
  // else goes to the desktop's handler without them.
  if (platform::FileExists(path) && access(path.c_str(), X_OK) == 0) {
    std::vector<std::string> argv = platform::SplitCommandLine("x " + parameters);
    argv[0] = path.find('/') == std::string::npos ? "./" + path : path;
    platform::Process program;
    return program.Start(argv, folder);
  }
  return platform::ShellOpen(path, folder);
}

bool ExecuteProgram(const std::string& program, const std::string& arguments,
                    const std::string& directory, bool wait) {
  const std::vector<std::string> argv = ProgramArgv(program, arguments);
  if (argv.empty() || argv[0].empty()) return false;
  platform::Process process;
  if (!process.Start(argv, WorkingFolder(directory))) return false;
  if (wait) {
    int exit_code = 0;
    // A stop request ends the wait even if the program is still running, and the result is still
    // true because it was started. The pause of 50000 microseconds means roughly 20 checks a
    // second, with messages handled between them.
    while (!process.Poll(exit_code) && !platform::StopRequested()) {
      platform::App().ProcessMessages();
      platform::WaitMicroseconds(50000);
    }
  }
  return true;
}

}  // namespace qv
