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

// Makes the folder and every missing parent; true when it exists afterwards.
bool CreateDirectories(const std::string& path);

// Removes a file (not a folder); true when it was removed.
bool RemoveFile(const std::string& path);

// Writes the bytes to the file, replacing its content. With exclusive set the file
// must not exist yet (and a symbolic link there is never followed). True when every
// byte was written and the file closed without error.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, bool exclusive);

// Writes the bytes to a new file in the same folder (its name the file's own + "." + six
// characters), flushes it to the disk and renames it over the file, so that a kill at
// any moment leaves either the old file or the new one whole. The new file gets mode
// (the umask applies), or the old file's permissions when it existed and mode is 0.
// True when all of it succeeded; otherwise the new file is removed and the old one is
// as it was.
bool ReplaceWholeFile(const std::string& path, const void* data, size_t size, unsigned mode);

// The first line of a text file (without its CR or LF); false when it cannot be read.
bool ReadFirstLine(const std::string& path, std::string& line);

// The whole content of a regular file (links followed). False, with out empty, when the
// name is no regular file (a folder among them) or a read fails.
bool ReadWholeFile(const std::string& path, std::string& out);

// An absolute form of the path (made from the current folder when it is relative),
// with "." parts and repeated separators removed. ".." parts are kept.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
