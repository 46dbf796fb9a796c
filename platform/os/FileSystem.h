// File names as games write them, and the few file operations the runner needs.
//
// Game code was written for a system with "\" separators, drive letters and names that
// ignore letter case. TranslatePath turns such a name into one for this system; every
// place that hands a game's file name to the system goes through it. Checks that look
// at the name as the game wrote it (secure mode) must run before the translation.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// "\" becomes "/"; a leading drive ("C:") is dropped, so "C:\x" names "/x". When the
// name does not exist exactly, each folder and file part that is missing is replaced
// by the first entry of its folder that differs only in ASCII letter case; parts with
// no such entry are kept as written (the name may be one that is about to be made).
std::string TranslatePath(const std::string& game_name);

// Only the separator and drive rewriting of TranslatePath, without looking at the disk.
std::string TranslateSeparators(const std::string& game_name);

// True when the name exists (without following a final symbolic link for LinkExists).
bool PathExists(const std::string& path);
bool FileExists(const std::string& path);       // a regular file (links followed)
bool DirectoryExists(const std::string& path);  // a folder (links followed)
// Something that is no regular file is there (a folder, a fifo, a device; links
// followed): opening it as a file may wait for ever or read without end.
bool OtherThanFileExists(const std::string& path);

// Makes the folder and every missing parent; true when it exists afterwards.
bool CreateDirectories(const std::string& path);

// Removes a file (not a folder); true when it was removed.
bool RemoveFile(const std::string& path);

// Writes the bytes to the file, replacing its content. With exclusive set the file
// must not exist yet (and a symbolic link there is never followed), and when a write
// fails the part written is removed. True when every byte was written and the file
// closed without error.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, bool exclusive);

// A new file that replaces the file of its name when committed, so that a kill at any
// moment leaves either the old file or the new one whole. It is made in the same folder
// under the file's own name + "." + six letters or digits, and the writer holds a lock
// on it (flock) from making it until it is renamed or removed: a file of such a name
// that nobody holds locked belongs to a writer that died before its rename.
class ReplacementFile {
 public:
  // Removes what dead writers left beside the file (RemoveStaleReplacements), then
  // makes the new file. It gets mode (the umask applies), or the old file's permissions
  // when that exists and mode is 0. A symbolic link is followed: the file it names is
  // replaced. An existing file that may not be written is not replaced. IsOpen tells
  // whether the new file was made.
  explicit ReplacementFile(const std::string& path, unsigned mode = 0);
  ~ReplacementFile();  // removes the new file unless it was committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // Appends the bytes; false (and every later Commit fails) when a write fails.
  bool Write(const void* data, size_t size);
  // Flushes the new file to the disk and renames it over the file. False when any of
  // it (or an earlier write) failed: the new file is then removed and the old one is
  // as it was. Either way the replacement is finished.
  bool Commit();
  // As Commit, but the new file only takes the name while nothing is there: a file or
  // link made there meanwhile stays, and the new file is removed (false).
  bool CommitAsNew();
  // Removes the new file; the old one stays.
  void Abandon();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;

  // Flushes the new file and moves it to its name (rename, or place when only a free
  // name may be taken); removes it when that fails. Finishes the replacement.
  bool Finish(bool (*place)(const std::string& from, const std::string& to));
};

// Writes the bytes to a ReplacementFile and commits it. True when all of it succeeded;
// otherwise the old file is as it was.
bool ReplaceWholeFile(const std::string& path, const void* data, size_t size, unsigned mode);

// Makes the file with the bytes when nothing of its name is there (a link there is
// never followed), whole or not at all: they are written to a ReplacementFile that
// takes the name only if it is still free (CommitAsNew), so that a failed write or a
// kill amid it leaves no part of a file under the name. What dead writers left beside
// it is removed first, whether or not the name is free. True when the file was made.
bool CreateWholeFile(const std::string& path, const void* data, size_t size);

// Removes the files that writers of a ReplacementFile for path left when they died
// before their rename: regular files of the name path + "." + six letters or digits
// that no living process holds locked. A living writer's file is never touched.
void RemoveStaleReplacements(const std::string& path);

// The first line of a text file (without its CR or LF); false when it cannot be read.
bool ReadFirstLine(const std::string& path, std::string& line);

// The whole content of a regular file (links followed). False, with out empty, when the
// name is no regular file (a folder among them) or a read fails.
bool ReadWholeFile(const std::string& path, std::string& out);

// An absolute form of the path (made from the current folder when it is relative),
// with "." parts and repeated separators removed. ".." parts are kept.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
