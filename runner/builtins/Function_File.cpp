// Files, the file system, programs, the registry and INI files.
#include "runner/builtins/Function_File.h"
#include "runner/names/Builtin_Table.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "platform/os/IniFile.h"
#include "platform/os/LocalTime.h"
#include "platform/os/Registry.h"
#include "runner/builtins/Builtin_Handler.h"
#include "runner/support/Support_Number_Text.h"
#include "runner/model/DataNew_Class.h"
#include "runner/model/DataNew_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Number.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using builtin_args::FilePath;
using builtin_args::Int;

// ---- Binary and text files --------------------------------------------------------
//
// Handles are 1 to 32, one range for binary files and another for text files; text
// slot 0 is the one legacy file of file_open_*. Names are checked for secure mode as
// the game wrote them and only then translated for this system.

constexpr int32_t kFileSlots = 32;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file and tells whether everything written reached it.
bool CloseFile(FileHandle& file) {
  return !file || std::fclose(file.release()) == 0;
}

struct RBinaryFileSlot {
  bool in_use = false;
  FileHandle file;
  std::string game_name;  // as the game wrote it, for the secure-mode test of a rewrite
  std::string path;       // as translated, for the rewrite
  bool last_was_write = false;
};

// A text file with its buffer. Reading looks ahead (a carriage return counts as a line
// end only when a line feed follows it), so the unread bytes wait in the buffer. A file
// opened for writing is written as a replacement that takes the file's place when it is
// closed, so that a failed write or a kill leaves the old file whole; appending writes
// to the file itself.
struct RTextFileSlot {
  int32_t mode = 0;  // 0 closed, 1 reading, 2 writing
  FileHandle file;   // reading and appending
  std::unique_ptr<platform::ReplacementFile> replacement;  // writing
  bool written = false;  // anything was written since the open
  std::string buffer;
  size_t pos = 0;
  bool failed = false;  // a read of the file failed

  // The byte at pos + ahead, or -1 at the end of the file (byte 26 ends it too). The
  // end is where the file ends now: what another handle appended since is read on.
  int Peek(size_t ahead = 0) {
    while (pos + ahead >= buffer.size()) {
      if (!file || failed) return -1;
      if (pos > 4096) {
        buffer.erase(0, pos);
        pos = 0;
      }
      char chunk[4096];
      std::clearerr(file.get());
      const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
      if (got == 0 && std::ferror(file.get())) failed = true;
      buffer.append(chunk, got);
      if (got == 0) return -1;
    }
    const int c = static_cast<unsigned char>(buffer[pos + ahead]);
    return c == 26 ? -1 : c;
  }
  bool AtEnd() { return Peek() < 0; }
  // The line ends at a line feed or a carriage return followed by one.
  bool AtLineBreak() { return Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n'); }
  bool AtEndOfLine() {
    const int c = Peek();
    return c < 0 || c == '\r' || c == '\n';
  }
  void Skip() { ++pos; }

  // Closes the file (a replacement takes the file's place); false when what was
  // written did not all reach it.
  bool Close() {
    bool ok = CloseFile(file);
    if (replacement) {
      ok = replacement->Commit() && ok;
      replacement.reset();
    }
    mode = 0;
    buffer.clear();
    pos = 0;
    failed = false;
    written = false;
    return ok;
  }
  void Clear() { Close(); }

  RTextFileSlot() = default;
  RTextFileSlot(const RTextFileSlot&) = delete;
  RTextFileSlot& operator=(const RTextFileSlot&) = delete;
  // A file still open when the program ends keeps what was written to it. One that
  // nothing was written to stays as it is: a game may open a file twice and write
  // through only one of its handles, as a write in place allows.
  ~RTextFileSlot() {
    if (replacement && !written) replacement->Abandon();
    Close();
  }
};

// The one folder search: every match is listed, sorted by name, when it starts.
struct RFileSearch {
  bool open = false;
  std::vector<std::string> names;
  size_t next = 0;
};

// The game's open files, its folder search, the registry root and the INI file: one
// record (ResetFileState gives it back as at start).
struct RFileState {
  std::array<RBinaryFileSlot, kFileSlots + 1> BinaryFileSlots;  // 0 is never used
  std::array<RTextFileSlot, kFileSlots + 1> TextFileSlots;      // 0 is the legacy file
  RFileSearch FileSearchRecord;
  // The root of the registry_*_ext built-ins; the current user's at start, changed only
  // by registry_set_root, kept across restarts.
  platform::RegistryRoot RegistryRoot = platform::RegistryRoot::CurrentUser;
  // The open INI file's name (the working folder at ini_open, a "\" and the bare name
  // as the game gave it), or none. Kept across rooms and restarts.
  std::optional<std::string> IniFile;
};
RFileState Files;

int32_t HandleArg(const RValue* args) { return Int(args, 0); }

// The binary slot of a valid handle, or none after reporting the message.
RBinaryFileSlot* BinarySlot(const RValue* args, const char* message) {
  const int32_t handle = HandleArg(args);
  if (handle < 1 || handle > kFileSlots || !Files.BinaryFileSlots[handle].in_use) {
    ShowRuntimeError(message, false);
    return nullptr;
  }
  return &Files.BinaryFileSlots[handle];
}

// stdio needs a seek or a flush between reading and writing the same stream.
void BinaryPrepare(RBinaryFileSlot& slot, bool write) {
  if (write != slot.last_was_write) {
    if (slot.last_was_write) std::fflush(slot.file.get());
    else std::fseek(slot.file.get(), 0, SEEK_CUR);
    slot.last_was_write = write;
  }
}

FileHandle OpenDescriptor(const std::string& path, int flags, const char* stdio_mode) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, stdio_mode);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  return FileHandle(f);
}

QV_BUILTIN(file_bin_open) {
  result.SetReal(-1);
  int32_t handle = 1;
  while (handle <= kFileSlots && Files.BinaryFileSlots[handle].in_use) ++handle;
  if (handle > kFileSlots) {
    ShowRuntimeError("Cannot open another file (maximum exceeded).", false);
    return;
  }
  const std::string& name = args[0].str;
  const int32_t mode = Int(args, 1);
  if (mode != 0 && SecureModeRefuses(SecureRefusal::WriteFile, name)) return;
  const std::string path = platform::TranslatePath(name);
  FileHandle file;
  if (platform::OtherThanFileExists(path)) {
    // A fifo or a device: reading it could wait for ever or never end.
    ShowRuntimeError("Error opening binary file.", false);
    return;
  }
  if (platform::FileExists(path)) {
    if (mode == 0) file = OpenDescriptor(path, O_RDONLY, "rb");
    else if (mode == 1) file = OpenDescriptor(path, O_WRONLY, "wb");
    else file = OpenDescriptor(path, O_RDWR, "r+b");
  } else {
    // A missing file is made even for reading; in secure mode reading may not make
    // one through a path.
    if (SecureModeRefuses(SecureRefusal::WriteFile, name)) return;
    file = OpenDescriptor(path, O_RDWR | O_CREAT, "w+b");
  }
  if (!file) {
    ShowRuntimeError("Error opening binary file.", false);
    return;
  }
  RBinaryFileSlot& slot = Files.BinaryFileSlots[handle];
  slot.in_use = true;
  slot.file = std::move(file);
  slot.game_name = name;
  slot.path = path;
  slot.last_was_write = false;
  result.SetReal(handle);
}

QV_BUILTIN(file_bin_rewrite) {
  RBinaryFileSlot* slot = BinarySlot(args, "Trying to rewrite unopened file.");
  if (!slot) return;
  // A file opened for reading through a path in secure mode stays unwritten.
  if (SecureModeRefuses(SecureRefusal::WriteFile, slot->game_name)) return;
  FileHandle file = OpenDescriptor(slot->path, O_RDWR | O_CREAT | O_TRUNC, "w+b");
  if (!file) {
    ShowRuntimeError("Error rewriting file.", false);
    return;
  }
  CloseFile(slot->file);
  slot->file = std::move(file);
  slot->last_was_write = false;
}

QV_BUILTIN(file_bin_close) {
  RBinaryFileSlot* slot = BinarySlot(args, "Trying to close unopened file.");
  if (!slot) return;
  slot->in_use = false;
  slot->game_name.clear();
  slot->path.clear();
  if (!CloseFile(slot->file)) ShowRuntimeError("Error closing file.", false);
}

QV_BUILTIN(file_bin_position) {
  RBinaryFileSlot* slot = BinarySlot(args, "File is not opened.");
  if (!slot) return;
  const long at = std::ftell(slot->file.get());
  if (at < 0) {
    ShowRuntimeError("Error retrieving file position.", false);
    return;
  }
  result.SetReal(static_cast<double>(at));
}

QV_BUILTIN(file_bin_size) {
  RBinaryFileSlot* slot = BinarySlot(args, "File is not opened.");
  if (!slot) return;
  struct stat st{};
  if ((slot->last_was_write && std::fflush(slot->file.get()) != 0) || ::fstat(::fileno(slot->file.get()), &st) != 0) {
    ShowRuntimeError("Error retrieving file size.", false);
    return;
  }
  result.SetReal(static_cast<double>(st.st_size));
}

QV_BUILTIN(file_bin_seek) {
  RBinaryFileSlot* slot = BinarySlot(args, "File is not opened.");
  if (!slot) return;
  const int32_t position = Int(args, 1);
  if (position < 0 || std::fseek(slot->file.get(), position, SEEK_SET) != 0) {
    ShowRuntimeError("Error seeking.", false);
    return;
  }
  slot->last_was_write = false;  // a seek settles either direction
}

QV_BUILTIN(file_bin_read_byte) {
  RBinaryFileSlot* slot = BinarySlot(args, "File is not opened.");
  if (!slot) return;
  BinaryPrepare(*slot, false);
  const int c = std::fgetc(slot->file.get());
  if (c == EOF) {
    std::clearerr(slot->file.get());
    ShowRuntimeError("Error reading byte.", false);
    return;
  }
  result.SetReal(c);
}

QV_BUILTIN(file_bin_write_byte) {
  RBinaryFileSlot* slot = BinarySlot(args, "File is not opened.");
  if (!slot) return;
  BinaryPrepare(*slot, true);
  const auto byte = static_cast<unsigned char>(static_cast<uint64_t>(RoundToInt64(args[1].real)) & 0xFF);
  if (std::fputc(byte, slot->file.get()) == EOF) {
    std::clearerr(slot->file.get());
    ShowRuntimeError("Error writing byte.", false);
  }
}

// -- Text files: the work shared by the handle built-ins and the legacy file.

enum class TextOpen { Read, Write, Append };

// Opens the file into the slot; false (after reporting, or silently for a missing file
// to read) leaves the slot closed.
bool OpenTextSlot(RTextFileSlot& slot, const std::string& name, TextOpen how) {
  if (how == TextOpen::Write && SecureModeRefuses(SecureRefusal::WriteFile, name)) return false;
  if (how == TextOpen::Append && SecureModeRefuses(SecureRefusal::AppendFile, name)) return false;
  const std::string path = platform::TranslatePath(name);
  FileHandle file;
  std::unique_ptr<platform::ReplacementFile> replacement;
  switch (how) {
    case TextOpen::Read:
      if (!platform::FileExists(path)) return false;
      file.reset(std::fopen(path.c_str(), "rbe"));
      if (!file) ShowRuntimeError("Error opening file for reading.", false);
      break;
    case TextOpen::Write:
      if (!platform::DirectoryExists(path)) replacement = std::make_unique<platform::ReplacementFile>(path);
      if (!replacement || !replacement->IsOpen()) {
        replacement.reset();
        ShowRuntimeError("Error opening file for writing.", false);
        return false;
      }
      // The file is there from the open on, as when it is written in place; what it
      // held stays until the close.
      if (!platform::PathExists(path)) platform::WriteWholeFile(path, nullptr, 0, true);
      break;
    case TextOpen::Append:
      // The open of a fifo without a reader would wait for ever.
      if (!platform::OtherThanFileExists(path)) file.reset(std::fopen(path.c_str(), "abe"));
      if (!file) ShowRuntimeError("Error opening file for appending.", false);
      break;
  }
  if (!file && !replacement) return false;
  slot.Clear();
  slot.file = std::move(file);
  slot.replacement = std::move(replacement);
  slot.mode = how == TextOpen::Read ? 1 : 2;
  return true;
}

void OpenTextHandle(const RValue* args, RValue& result, TextOpen how) {
  result.SetReal(-1);
  int32_t handle = 1;
  while (handle <= kFileSlots && Files.TextFileSlots[handle].mode != 0) ++handle;
  if (handle > kFileSlots) {
    ShowRuntimeError("Cannot open another file (maximum exceeded).", false);
    return;
  }
  if (OpenTextSlot(Files.TextFileSlots[handle], args[0].str, how)) result.SetReal(handle);
}

void OpenLegacy(const RValue* args, TextOpen how) {
  Files.TextFileSlots[0].Clear();
  OpenTextSlot(Files.TextFileSlots[0], args[0].str, how);
}

// The slot of a handle in the needed mode, or none after reporting the message.
RTextFileSlot* TextSlot(int32_t handle, int32_t mode, const char* message) {
  if (handle < 0 || handle > kFileSlots || Files.TextFileSlots[handle].mode != mode) {
    ShowRuntimeError(message, false);
    return nullptr;
  }
  return &Files.TextFileSlots[handle];
}

constexpr const char* kNotReading = "File is not opened for reading.";
constexpr const char* kNotWriting = "File not opened for writing.";
constexpr const char* kLegacyNotReading = "File not opened for reading.";

RTextFileSlot* ReadingSlot(const RValue* args) {
  const int32_t handle = HandleArg(args);
  return TextSlot(handle < 1 ? -1 : handle, 1, kNotReading);
}
RTextFileSlot* WritingSlot(const RValue* args) {
  const int32_t handle = HandleArg(args);
  return TextSlot(handle < 1 ? -1 : handle, 2, kNotWriting);
}
RTextFileSlot* LegacyReading() { return TextSlot(0, 1, kLegacyNotReading); }
RTextFileSlot* LegacyWriting() { return TextSlot(0, 2, kNotWriting); }

// A write that failed (a full disk) shows here: the replaced file stays as it was.
void CloseTextSlot(RTextFileSlot& slot) {
  if (!slot.Close()) ShowRuntimeError("Error closing file.", false);
}

// The rest of the line without its line end; a carriage return that no line feed
// follows is left out.
void ReadString(RTextFileSlot& slot, RValue& result) {
  std::string text;
  while (!slot.AtEnd() && !slot.AtLineBreak()) {
    const int c = slot.Peek();
    slot.Skip();
    if (c != '\r') text.push_back(static_cast<char>(c));
  }
  if (slot.failed) {
    ShowRuntimeError("Error reading string.", false);
    return;
  }
  result.SetString(std::move(text));
}

void ReadReal(RTextFileSlot& slot, RValue& result) {
  double value = 0;
  double sign = 1;
  double divisor = 1;
  bool mark = false;
  while (!slot.AtEnd() && !slot.AtEndOfLine()) {
    const int c = slot.Peek();
    slot.Skip();
    if ((c == ' ' || c == '\t') && value == 0) continue;
    if (c == '-' && value == 0) {
      sign = -sign;
    } else if (c >= '0' && c <= '9') {
      if (mark) {
        value += (c - '0') / divisor;
        divisor *= 10;
      } else {
        value = value * 10 + (c - '0');
      }
    } else if (c == '.' || c == ',') {
      // The first mark makes the first fraction digit count tenths.
      divisor *= 10;
      mark = true;
    } else {
      break;
    }
  }
  result.SetReal(sign * value);
  if (slot.failed) ShowRuntimeError("Error reading real.", false);
}

void ReadLine(RTextFileSlot& slot) {
  while (!slot.AtEnd()) {
    const int c = slot.Peek();
    slot.Skip();
    if (c == '\n') break;
  }
  if (slot.failed) ShowRuntimeError("Error reading line.", false);
}

// The writing built-ins report no failure of the write itself (a full disk); closing
// the file reports it. The text of one call is written and flushed as one piece.
void WriteText(RTextFileSlot& slot, const std::string& text) {
  if (slot.replacement) {
    slot.written = true;
    slot.replacement->Write(text.data(), text.size());
    return;
  }
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), slot.file.get());
  std::fflush(slot.file.get());
}

QV_BUILTIN(file_text_open_read) {
  OpenTextHandle(args, result, TextOpen::Read);
}
QV_BUILTIN(file_text_open_write) {
  OpenTextHandle(args, result, TextOpen::Write);
}
QV_BUILTIN(file_text_open_append) {
  OpenTextHandle(args, result, TextOpen::Append);
}
QV_BUILTIN(file_text_close) {
  const int32_t handle = HandleArg(args);
  if (handle < 1 || handle > kFileSlots) {
    ShowRuntimeError("Trying to close unexisting text file.", false);
    return;
  }
  if (Files.TextFileSlots[handle].mode != 0) CloseTextSlot(Files.TextFileSlots[handle]);
}
QV_BUILTIN(file_text_read_string) {
  if (RTextFileSlot* slot = ReadingSlot(args)) ReadString(*slot, result);
}
QV_BUILTIN(file_text_read_real) {
  if (RTextFileSlot* slot = ReadingSlot(args)) ReadReal(*slot, result);
}
QV_BUILTIN(file_text_readln) {
  if (RTextFileSlot* slot = ReadingSlot(args)) ReadLine(*slot);
}
QV_BUILTIN(file_text_eof) {
  if (RTextFileSlot* slot = ReadingSlot(args)) result.SetReal(slot->AtEnd() ? 1 : 0);
}
QV_BUILTIN(file_text_eoln) {
  if (RTextFileSlot* slot = ReadingSlot(args)) result.SetReal(slot->AtEndOfLine() ? 1 : 0);
}
QV_BUILTIN(file_text_write_string) {
  if (RTextFileSlot* slot = WritingSlot(args)) WriteText(*slot, args[1].str);
}
QV_BUILTIN(file_text_write_real) {
  if (RTextFileSlot* slot = WritingSlot(args)) WriteText(*slot, WrittenNumberText(args[1].real));
}
QV_BUILTIN(file_text_writeln) {
  if (RTextFileSlot* slot = WritingSlot(args)) WriteText(*slot, "\r\n");
}

QV_BUILTIN(file_open_read) {
  OpenLegacy(args, TextOpen::Read);
}
QV_BUILTIN(file_open_write) {
  OpenLegacy(args, TextOpen::Write);
}
QV_BUILTIN(file_open_append) {
  OpenLegacy(args, TextOpen::Append);
}
QV_BUILTIN(file_close) {
  if (Files.TextFileSlots[0].mode != 0) CloseTextSlot(Files.TextFileSlots[0]);
}
QV_BUILTIN(file_read_string) {
  if (RTextFileSlot* slot = LegacyReading()) ReadString(*slot, result);
}
QV_BUILTIN(file_read_real) {
  if (RTextFileSlot* slot = LegacyReading()) ReadReal(*slot, result);
}
QV_BUILTIN(file_readln) {
  if (RTextFileSlot* slot = LegacyReading()) ReadLine(*slot);
}
QV_BUILTIN(file_eof) {
  if (RTextFileSlot* slot = LegacyReading()) result.SetReal(slot->AtEnd() ? 1 : 0);
}
QV_BUILTIN(file_eoln) {
  if (RTextFileSlot* slot = LegacyReading()) result.SetReal(slot->AtEndOfLine() ? 1 : 0);
}
QV_BUILTIN(file_write_string) {
  if (RTextFileSlot* slot = LegacyWriting()) WriteText(*slot, args[0].str);
}
QV_BUILTIN(file_write_real) {
  if (RTextFileSlot* slot = LegacyWriting()) WriteText(*slot, WrittenNumberText(args[0].real));
}
QV_BUILTIN(file_writeln) {
  if (RTextFileSlot* slot = LegacyWriting()) WriteText(*slot, "\r\n");
}

// name, handler, argument count (-1: any number). The order fixes the ids 485 to 563.
// ---- File system, file names, included files and programs ------------------------
//
// Names are tested for secure mode as the game wrote them and only then translated.
// Failures of the changing built-ins leave no trace, as games expect.

QV_BUILTIN(file_exists) {
  result.SetReal(platform::FileExists(FilePath(args, 0)) ? 1 : 0);
}

QV_BUILTIN(file_delete) {
  result.SetReal(0);
  if (SecureModeRefuses(SecureRefusal::DeleteFile, args[0].str)) return;
  platform::RemoveFile(FilePath(args, 0));
}

QV_BUILTIN(file_rename) {
  result.SetReal(0);
  if (SecureModeRefuses(SecureRefusal::RenameFile, args[0].str, args[1].str)) return;
  const std::string from = FilePath(args, 0);
  const std::string to = FilePath(args, 1);
  // The new name must be free: an existing file there is never replaced.
  if (!platform::PathExists(from) || platform::PathExists(to)) return;
  std::rename(from.c_str(), to.c_str());
}

QV_BUILTIN(file_copy) {
  result.SetReal(0);
  if (SecureModeRefuses(SecureRefusal::CopyFile, args[0].str, args[1].str)) return;
  const std::string from = FilePath(args, 0);
  const std::string to = FilePath(args, 1);
  if (!platform::FileExists(from)) return;
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

QV_BUILTIN(directory_exists) {
  result.SetReal(platform::DirectoryExists(FilePath(args, 0)) ? 1 : 0);
}

QV_BUILTIN(directory_create) {
  result.SetReal(0);
  if (SecureModeRefuses(SecureRefusal::CreateDirectory, args[0].str)) return;
  if (args[0].str.empty()) return;  // an empty name creates nothing
  platform::CreateDirectories(FilePath(args, 0));
}

// The attribute bits this system can tell for a file: a folder, hidden (a name
// starting with a point, other than . and ..), read-only (not writable by us) and
// archive (every regular file). -1 when the name does not exist.
int32_t EntryAttributes(const std::string& path, const std::string& name) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return -1;
  int32_t bits = 0;
  if (S_ISDIR(st.st_mode)) bits |= 16;
  else bits |= 32;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") bits |= 2;
  if (::access(path.c_str(), W_OK) != 0) bits |= 1;
  return bits;
}


// A search mask's name part as a pattern of fnmatch: "*" and "?" are its only wildcards,
// so a "[" (a set to fnmatch) stands for itself.
std::string MaskPattern(const std::string& mask) {
  if (mask == "*.*") return "*";  // every name, with or without a point
  std::string pattern;
  for (char c : mask) {
    if (c == '[') pattern += "[[]";
    else pattern += c;
  }
  return pattern;
}

QV_BUILTIN(file_find_first) {
  Files.FileSearchRecord = RFileSearch();
  result.SetString(std::string());
  const std::string& mask = args[0].str;
  const size_t cut = mask.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? std::string(".") : mask.substr(0, cut + 1);
  const std::string pattern = MaskPattern(cut == std::string::npos ? mask : mask.substr(cut + 1));
  if (cut != std::string::npos) folder = platform::TranslatePath(folder);
  if (folder.empty()) folder = ".";
  // Hidden (2), system (4) and folder (16) entries need their bit in the argument.
  const int32_t excluding = (2 | 4 | 16) & ~Int(args, 1);
  std::error_code error;
  std::vector<std::string> names;
  auto consider = [&](const std::string& name) {
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) return;
    const int32_t bits = EntryAttributes(folder + "/" + name, name);
    if (bits < 0 || (bits & excluding) != 0) return;
    names.push_back(name);
  };
  if (!platform::DirectoryExists(folder)) return;
  consider(".");
  consider("..");
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    consider(it->path().filename().string());
  }
  if (names.empty()) return;
  std::sort(names.begin(), names.end());
  Files.FileSearchRecord.open = true;
  Files.FileSearchRecord.names = std::move(names);
  Files.FileSearchRecord.next = 1;
  result.SetString(Files.FileSearchRecord.names[0]);
}

QV_BUILTIN(file_find_next) {
  result.SetString(std::string());
  if (!Files.FileSearchRecord.open || Files.FileSearchRecord.next >= Files.FileSearchRecord.names.size()) return;
  result.SetString(Files.FileSearchRecord.names[Files.FileSearchRecord.next++]);
}

QV_BUILTIN(file_find_close) {
  result.SetReal(0);
  Files.FileSearchRecord = RFileSearch();
}

QV_BUILTIN(file_attributes) {
  const std::string path = FilePath(args, 0);
  const size_t cut = path.find_last_of('/');
  const int32_t bits = EntryAttributes(path, cut == std::string::npos ? path : path.substr(cut + 1));
  if (bits < 0) result.SetReal(-1);
  else result.SetReal((bits & Int(args, 1)) != 0 ? 1 : 0);
}

// File names are taken apart at "\" and ":" only.
size_t LastDelimiter(const std::string& name, const char* delimiters) {
  return name.find_last_of(delimiters);
}

QV_BUILTIN(filename_name) {
  const std::string& name = args[0].str;
  const size_t at = LastDelimiter(name, "\\:");
  result.SetString(at == std::string::npos ? name : name.substr(at + 1));
}

QV_BUILTIN(filename_path) {
  const std::string& name = args[0].str;
  const size_t at = LastDelimiter(name, "\\:");
  result.SetString(at == std::string::npos ? std::string() : name.substr(0, at + 1));
}

QV_BUILTIN(filename_dir) {
  const std::string& name = args[0].str;
  const size_t at = LastDelimiter(name, "\\:");
  if (at == std::string::npos) {
    result.SetString(std::string());
    return;
  }
  // The final backslash stays after a colon or another backslash.
  const bool keep = name[at] != '\\' || (at > 0 && (name[at - 1] == ':' || name[at - 1] == '\\'));
  result.SetString(name.substr(0, keep ? at + 1 : at));
}

QV_BUILTIN(filename_drive) {
  const std::string& name = args[0].str;
  if (name.size() >= 2 && name[1] == ':') {
    result.SetString(name.substr(0, 2));
  } else if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
    // \\server\share: up to the backslash after the share name.
    const size_t server_end = name.find('\\', 2);
    const size_t share_end = server_end == std::string::npos ? std::string::npos : name.find('\\', server_end + 1);
    result.SetString(share_end == std::string::npos ? name : name.substr(0, share_end));
  } else {
    result.SetString(std::string());
  }
}

QV_BUILTIN(filename_ext) {
  const std::string& name = args[0].str;
  const size_t at = LastDelimiter(name, ".\\:");
  result.SetString(at != std::string::npos && name[at] == '.' ? name.substr(at) : std::string());
}

QV_BUILTIN(filename_change_ext) {
  const std::string& name = args[0].str;
  const size_t at = LastDelimiter(name, ".\\:");
  const std::string stem = at != std::string::npos && name[at] == '.' ? name.substr(0, at) : name;
  result.SetString(stem + args[1].str);
}

// The included file of that exact name, or none after reporting the message.
CDataFile* IncludedFile(const std::string& name, const char* message) {
  CDataFile* file = GetDataFile(FindDataFile(name));
  if (!file) ShowRuntimeError(message, false);
  return file;
}

QV_BUILTIN(export_include_file) {
  result.SetReal(0);
  if (CDataFile* file = IncludedFile(args[0].str, "Trying to export non-existing file.")) file->Export();
}

QV_BUILTIN(export_include_file_location) {
  result.SetReal(0);
  CDataFile* file = IncludedFile(args[0].str, "Trying to export non-existing file.");
  if (!file || SecureModeRefuses(SecureRefusal::ExportToLocation)) return;
  file->ExportToFile(args[1].str);
}

QV_BUILTIN(discard_include_file) {
  result.SetReal(0);
  if (CDataFile* file = IncludedFile(args[0].str, "Trying to discard non-existing file.")) file->Discard();
}

QV_BUILTIN(execute_program) {
  result.SetReal(0);
  if (SecureModeRefuses(SecureRefusal::ExecuteProgram, args[0].str)) return;
  if (!ExecuteProgram(args[0].str, args[1].str, std::string(), args[2].real >= 0.5)) {
    ShowRuntimeError("Cannot execute " + args[0].str, false);
  }
}

QV_BUILTIN(execute_shell) {
  result.SetReal(0);
  if (SecureModeRefuses(SecureRefusal::ExecuteProgram, args[0].str)) return;
  if (!ExecuteShell(args[0].str, args[1].str, std::string())) {
    ShowRuntimeError("Cannot execute " + args[0].str, false);
  }
}

// The runner's own command line as this system gave it, already split into items.
std::vector<std::string> CommandLineItems() {
  std::vector<std::string> items;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string item;
  while (std::getline(in, item, '\0')) items.push_back(item);
  return items;
}

QV_BUILTIN(parameter_count) {
  const size_t count = CommandLineItems().size();
  result.SetReal(count > 0 ? static_cast<double>(count - 1) : 0);
}

QV_BUILTIN(parameter_string) {
  const int32_t index = Int(args, 0);
  const std::vector<std::string> items = CommandLineItems();
  if (index == 0) result.SetString(platform::ExecutablePath());
  else if (index > 0 && static_cast<size_t>(index) < items.size()) result.SetString(items[static_cast<size_t>(index)]);
  else result.SetString(std::string());
}

QV_BUILTIN(environment_get_variable) {
  result.SetString(platform::GetEnvironmentVariable(args[0].str).value_or(std::string()));
}

// Drive letters are dropped when names are translated, so every letter names the
// root file system; no argument (or an empty text) means the working folder's.
// -1 when the argument does not start with a letter or the disk cannot be read.
double DiskBytes(int32_t argc, const RValue* args, bool free_bytes) {
  std::string folder = ".";
  if (argc > 0 && args[0].IsString() && !args[0].str.empty()) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(args[0].str[0])));
    if (letter < 'A' || letter > 'Z') return -1;
    folder = "/";
  }
  struct statvfs info{};
  if (::statvfs(folder.c_str(), &info) != 0) return -1;
  const double blocks = static_cast<double>(free_bytes ? info.f_bavail : info.f_blocks);
  return blocks * static_cast<double>(info.f_frsize);
}

QV_BUILTIN(disk_free) {
  result.SetReal(DiskBytes(argc, args, true));
}

QV_BUILTIN(disk_size) {
  result.SetReal(DiskBytes(argc, args, false));
}

// ---- Registry ---------------------------------------------------------------------
//
void SetFlag(RValue& result, bool value) { result.SetReal(value ? 1 : 0); }

// Each call works on the store afresh; nothing stays open between calls. The game's
// own key is always under the current user; the _ext forms use RegistryRoot.

std::string GameRegistryKey() { return "\\Software\\Quorvik\\" + std::to_string(GameState.GameId); }

constexpr size_t kRealValueSize = 8;

// A real is kept as the 8 bytes of its IEEE 754 double, least significant first.
std::string RealToRegistryBytes(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::string bytes(kRealValueSize, '\0');
  for (size_t i = 0; i < kRealValueSize; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

void ReadRegistryString(platform::RegistryRoot root, const std::string& key, const std::string& name,
                        RValue& result) {
  result.SetString(std::string());
  if (!platform::RegistryKeyExists(root, key)) return;
  std::string text;
  if (platform::RegistryReadString(root, key, name, text)) result.SetString(text);
}

void ReadRegistryReal(platform::RegistryRoot root, const std::string& key, const std::string& name,
                      RValue& result) {
  result.SetReal(0);
  if (!platform::RegistryKeyExists(root, key)) return;
  std::string bytes;
  if (!platform::RegistryReadBinary(root, key, name, bytes) || bytes.size() != kRealValueSize) return;
  uint64_t bits = 0;
  for (size_t i = 0; i < kRealValueSize; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  result.SetReal(value);
}

// Testing makes the key when it is missing, so an empty key may stay behind.
void RegistryExists(platform::RegistryRoot root, const std::string& key, const std::string& name,
                    RValue& result) {
  if (!platform::RegistryCreateKey(root, key)) return;
  SetFlag(result, platform::RegistryValueExists(root, key, name));
}

QV_BUILTIN(registry_write_string) {
  platform::RegistryWriteString(platform::RegistryRoot::CurrentUser, GameRegistryKey(), args[0].str, args[1].str);
}

QV_BUILTIN(registry_write_real) {
  platform::RegistryWriteBinary(platform::RegistryRoot::CurrentUser, GameRegistryKey(), args[0].str,
                                RealToRegistryBytes(args[1].real));
}

QV_BUILTIN(registry_read_string) {
  ReadRegistryString(platform::RegistryRoot::CurrentUser, GameRegistryKey(), args[0].str, result);
}

QV_BUILTIN(registry_read_real) {
  ReadRegistryReal(platform::RegistryRoot::CurrentUser, GameRegistryKey(), args[0].str, result);
}

QV_BUILTIN(registry_exists) {
  RegistryExists(platform::RegistryRoot::CurrentUser, GameRegistryKey(), args[0].str, result);
}

QV_BUILTIN(registry_write_string_ext) {
  if (SecureModeRefuses(SecureRefusal::WriteRegistry, args[0].str)) return;
  platform::RegistryWriteString(Files.RegistryRoot, args[0].str, args[1].str, args[2].str);
}

QV_BUILTIN(registry_write_real_ext) {
  if (SecureModeRefuses(SecureRefusal::WriteRegistry, args[0].str)) return;
  platform::RegistryWriteBinary(Files.RegistryRoot, args[0].str, args[1].str, RealToRegistryBytes(args[2].real));
}

QV_BUILTIN(registry_read_string_ext) {
  ReadRegistryString(Files.RegistryRoot, args[0].str, args[1].str, result);
}

QV_BUILTIN(registry_read_real_ext) {
  ReadRegistryReal(Files.RegistryRoot, args[0].str, args[1].str, result);
}

QV_BUILTIN(registry_exists_ext) {
  RegistryExists(Files.RegistryRoot, args[0].str, args[1].str, result);
}

QV_BUILTIN(registry_set_root) {
  const int32_t root = Int(args, 0);
  Files.RegistryRoot = root >= 1 && root <= 3 ? static_cast<platform::RegistryRoot>(root)
                                        : platform::RegistryRoot::CurrentUser;
}

// ---- INI files --------------------------------------------------------------------
//
// One file at a time, named at ini_open as the working folder, a "\" and the bare
// name; every operation goes to the file itself.

std::string IniPath() { return platform::TranslatePath(*Files.IniFile); }

// Reports the message and answers false when no INI file is open.
bool IniOpenOr(const char* message) {
  if (Files.IniFile) return true;
  ShowRuntimeError(message, false);
  return false;
}

constexpr const char* kIniReadMessage = "Trying to read from undefined INI file";
constexpr const char* kIniWriteMessage = "Trying to write to undefined INI file";
constexpr const char* kIniChangeMessage = "Trying to change undefined INI file";

// A change that did not reach the file (a full disk, a read-only folder, a folder of
// that name) is reported, not fatally, with the name the game opened: the file keeps
// what it held, and the game would otherwise take for stored what is not.
void ReportIniWrite(bool written) {
  if (!written) ShowRuntimeError("Failed to write INI file " + Files.IniFile->substr(Files.IniFile->rfind('\\') + 1), false);
}
constexpr int32_t kIniDigits = 15;

std::string IniNumberText(double value) {
  return GeneralNumberText(value, kIniDigits, platform::LocaleDecimalMark());
}

QV_BUILTIN(ini_open) {
  const std::string& name = args[0].str;
  if (NameHoldsPath(name)) {
    ShowRuntimeError("INI files must be located in the same directory as the program", false);
    return;
  }
  Files.IniFile = platform::CurrentDirectory() + "\\" + name;
}

QV_BUILTIN(ini_close) { Files.IniFile.reset(); }

QV_BUILTIN(ini_read_string) {
  if (!IniOpenOr(kIniReadMessage)) return;
  result.SetString(platform::IniReadString(IniPath(), args[0].str, args[1].str, args[2].str));
}

QV_BUILTIN(ini_read_real) {
  if (!IniOpenOr(kIniReadMessage)) return;
  result.SetReal(TextToReal(
      platform::IniReadString(IniPath(), args[0].str, args[1].str, IniNumberText(args[2].real))));
}

QV_BUILTIN(ini_write_string) {
  if (!IniOpenOr(kIniWriteMessage)) return;
  ReportIniWrite(platform::IniWriteString(IniPath(), args[0].str, args[1].str, args[2].str));
}

QV_BUILTIN(ini_write_real) {
  if (!IniOpenOr(kIniWriteMessage)) return;
  ReportIniWrite(platform::IniWriteString(IniPath(), args[0].str, args[1].str, IniNumberText(args[2].real)));
}

QV_BUILTIN(ini_key_exists) {
  if (!IniOpenOr(kIniReadMessage)) return;
  SetFlag(result, platform::IniKeyExists(IniPath(), args[0].str, args[1].str));
}

QV_BUILTIN(ini_section_exists) {
  if (!IniOpenOr(kIniReadMessage)) return;
  SetFlag(result, platform::IniSectionExists(IniPath(), args[0].str));
}

QV_BUILTIN(ini_key_delete) {
  if (!IniOpenOr(kIniChangeMessage)) return;
  platform::IniDeleteKey(IniPath(), args[0].str, args[1].str);
}

QV_BUILTIN(ini_section_delete) {
  if (!IniOpenOr(kIniChangeMessage)) return;
  ReportIniWrite(platform::IniDeleteSection(IniPath(), args[0].str));
}

constexpr BuiltinTableEntry kFileFunctions[] = {
#include "runner/names/Function_File_Table.h"
};

}  // namespace

void ClearBinaryFileSlots() {
  for (RBinaryFileSlot& slot : Files.BinaryFileSlots) {
    CloseFile(slot.file);
    slot = RBinaryFileSlot();
  }
}

void ClearTextFileSlots() {
  for (RTextFileSlot& slot : Files.TextFileSlots) slot.Clear();
}

void ResetFileState() {
  ClearBinaryFileSlots();
  ClearTextFileSlots();
  Files.FileSearchRecord = RFileSearch();
  Files.RegistryRoot = platform::RegistryRoot::CurrentUser;
  Files.IniFile.reset();
}

// ---- Secure mode ----------------------------------------------------------------

bool SecureModeRefuses(SecureRefusal kind, const std::string& name, const std::string& second) {
  if (!SecureModeForbids(kind, name, second)) return false;
  ShowRuntimeError(SecureModeMessage(kind, name, second), false);
  return true;
}

void RegisterFileFunctions() {
  // The secure-mode flag and the file tables are settled here, before the first
  // registration.
  ReadSecureModeSetting();
  ClearBinaryFileSlots();
  ClearTextFileSlots();
  RegisterBuiltinTable(kFileFunctions);
}

}  // namespace qv
