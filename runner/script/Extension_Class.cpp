/*
 * Reads an extension package from the game data. A record is cleared, its version checked and its
 * fields read in stored order, the package reading its files and a file its functions and
 * constants. The package reads all the records first, checks and tidies them, and only then opens
 * the one content block that holds the files' bytes. Script text from that block is cut at its
 * "#define" lines and handed to functions by external name, while DLLs and other files go to disk.
 */
#include "runner/script/Extension_Class.h"

#include <string>

#include "platform/os/FileSystem.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Random.h"
#include "runner/support/Support_Stream.h"

namespace qv {

// Blanks and control characters off both ends.
std::string TrimmedExtensionName(const std::string& text) {
  // Bytes are compared unsigned, so characters from 128 up are kept rather than counted as
  // negative and trimmed. A text of blanks alone ends with first equal to last and gives an empty
  // name.
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

namespace {

// The seven characters must open the line: an indented "#define" starts no section and stays in
// the body.
bool StartsWithDefine(const std::string& line) { return line.compare(0, 7, "#define") == 0; }

template <typename T>
void Resize(std::vector<std::unique_ptr<T>>& list, int32_t n) {
  const size_t size = n < 0 ? 0 : static_cast<size_t>(n);
  const size_t old = list.size();
  list.resize(size);
  // Growing the vector leaves null pointers in the new places; they are filled here because the
  // loaders and lookups dereference every entry without a test.
  for (size_t i = old; i < size; ++i) list[i] = std::make_unique<T>();
}

template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, int32_t i) {
  // The list keeps ownership: the pointer holds until the entry is cut off by a smaller Resize or
  // a Clear. Growing moves only the owning pointers, not the objects.
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}

// Only DLL and other files are written into the package's folder; a file of any other
// kind but "nothing stored" still has its block, which is read and passed by.
bool WritesFile(const CExtensionFile& file) {
  return file.kind == EXTENSION_FILE_DLL || file.kind == EXTENSION_FILE_OTHER;
}

// The smallest records, for checking stored counts against what remains.
constexpr int64_t MIN_FUNCTION_RECORD = 4 + 4 + 4 + 4 + 4 + 4 + 17 * 4 + 4;
constexpr int64_t MIN_CONSTANT_RECORD = 4 + 4 + 4;
// Version, kind, two counts and three empty strings, 4 bytes each: 28 in all.
constexpr int64_t MIN_FILE_RECORD = 4 + 4 + 4 + 4 + 4 + 4 + 4;

}  // namespace

void CExtensionConstant::Clear() {
  name.clear();
  value.clear();
}

bool CExtensionConstant::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != EXTENSION_VERSION) return false;
  name = stream.ReadString();
  value = stream.ReadString();
  return true;
}

void CExtensionFunction::Clear() {
  name.clear();
  external_name.clear();
  script_body.clear();
  call_type = 0;
  argument_count = -1;
  argument_types.fill(EXTENSION_TYPE_REAL);
  result_type = EXTENSION_TYPE_REAL;
}

bool CExtensionFunction::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != EXTENSION_VERSION) return false;
  name = stream.ReadString();
  external_name = stream.ReadString();
  call_type = stream.ReadInteger();
  id = stream.ReadInteger();
  argument_count = stream.ReadInteger();
  // All 17 types are stored whatever argument_count says, so all must be read to reach the result
  // type.
  for (int32_t& type : argument_types) type = stream.ReadInteger();
  result_type = stream.ReadInteger();
  if (result_type != EXTENSION_TYPE_STRING && result_type != EXTENSION_TYPE_REAL) result_type = EXTENSION_TYPE_REAL;
  return true;
}

int32_t CExtensionFunction::GetArgType(int32_t i) const {
  // The 17th stored type, index 16, is out of reach here and reads as real.
  return i >= 0 && i <= 15 ? argument_types[static_cast<size_t>(i)] : EXTENSION_TYPE_REAL;
}

void CExtensionFile::Clear() {
  file_name.clear();
  init_function.clear();
  final_function.clear();
  kind = 0;
  functions.clear();
  constants.clear();
}

bool CExtensionFile::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != EXTENSION_VERSION) return false;
  file_name = stream.ReadString();
  kind = stream.ReadInteger();
  init_function = stream.ReadString();
  final_function = stream.ReadString();
  const int32_t function_count = stream.ReadInteger();
  // Checked before the list is sized, since SetFunctionCount allocates an object for every entry
  // at once.
  CheckStoredCount(stream, function_count, MIN_FUNCTION_RECORD);
  SetFunctionCount(function_count);
  for (auto& f : functions) f->LoadFromStream(stream);
  const int32_t constant_count = stream.ReadInteger();
  CheckStoredCount(stream, constant_count, MIN_CONSTANT_RECORD);
  SetConstantCount(constant_count);
  for (auto& c : constants) c->LoadFromStream(stream);
  return true;
}

CExtensionFunction* CExtensionFile::GetFunction(int32_t i) const { return At(functions, i); }
CExtensionConstant* CExtensionFile::GetConstant(int32_t i) const { return At(constants, i); }
void CExtensionFile::SetFunctionCount(int32_t n) { Resize(functions, n); }
void CExtensionFile::SetConstantCount(int32_t n) { Resize(constants, n); }

CExtensionFunction* CExtensionFile::FindFunctionByName(const std::string& text) const {
  for (const auto& f : functions)
    if (f->name == text) return f.get();
  return nullptr;
}

CExtensionFunction* CExtensionFile::FindFunctionById(int32_t wanted) const {
  for (const auto& f : functions)
    if (f->id == wanted) return f.get();
  return nullptr;
}

std::vector<RScriptSection> SplitScriptSections(const std::string& content) {
  // A carriage return ends a line; line feeds are dropped. A last line without its
  // carriage return still belongs to the last body.
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (char c : content) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
      pending = false;
    } else if (c != '\n') {
      line += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(line);
  std::vector<RScriptSection> sections;
  size_t i = 0;
  while (i < lines.size() && !StartsWithDefine(lines[i])) ++i;
  while (i < lines.size()) {
    RScriptSection& section = sections.emplace_back();
    section.name = TrimmedExtensionName(lines[i].substr(7));
    // Holds for a section without body lines; otherwise the loop below moves it. For the lines
    // "#define a", "", "x = 1" it starts at 1 and ends at 2, with the body "x = 1".
    section.first_line = i + 1;
    for (++i; i < lines.size() && !StartsWithDefine(lines[i]); ++i) {
      // While the body is still empty each line replaces it, which drops leading empty lines. Once
      // it has text, later empty lines are kept, as line numbers in the body depend on them.
      if (section.body.empty()) {
        section.body = lines[i];
        section.first_line = i;
      } else {
        section.body += "\r\n" + lines[i];
      }
    }
  }
  return sections;
}

void CExtensionFile::SplitScriptFile(const std::string& content) {
  // Old bodies go before the kind is tested, so a file that is not a script ends with none.
  for (auto& f : functions) f->script_body.clear();
  if (kind != EXTENSION_FILE_SCRIPT) return;
  // Names must match exactly, so external names have to be trimmed beforehand, as the package
  // loader does. Functions sharing an external name each get a copy, and of two sections with the
  // same name the later one wins.
  for (RScriptSection& section : SplitScriptSections(content))
    for (auto& f : functions)
      if (f->external_name == section.name) f->script_body = section.body;
}

void CExtensionPackage::Clear() {
  name.clear();
  folder = "temp" + std::to_string(RandomInteger(999));
  files.clear();
}

CExtensionFile* CExtensionPackage::GetFile(int32_t i) const { return At(files, i); }
void CExtensionPackage::SetFileCount(int32_t n) { Resize(files, n); }

bool CExtensionPackage::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != EXTENSION_VERSION) return false;
  name = stream.ReadString();
  folder = stream.ReadString();
  const int32_t file_count = stream.ReadInteger();
  CheckStoredCount(stream, file_count, MIN_FILE_RECORD);
  SetFileCount(file_count);
  for (auto& file : files) file->LoadFromStream(stream);
  // The files are written inside the package's folder of the temp folder and nowhere
  // else: names that could lead out of it are damaged data. An empty folder name puts
  // them in the temp folder itself.
  if (!folder.empty() && !IsPlainFileName(folder)) return false;
  // All names and ids are checked before anything is written, so a record refused here leaves no
  // files behind.
  for (auto& file : files) {
    if (WritesFile(*file) && !IsPlainFileName(file->file_name)) return false;
    for (auto& f : file->functions) {
      if (f->id > EXTENSION_MAX_FUNCTION_ID) return false;
      f->name = TrimmedExtensionName(f->name);
      f->external_name = TrimmedExtensionName(f->external_name);
      // Done after trimming, so that an external name of blanks alone also falls back to the name.
      if (f->external_name.empty()) f->external_name = f->name;
      // With five or more arguments every one is passed as a real, whatever types were stored; up
      // to four keep theirs.
      if (f->argument_count > 4) f->argument_types.fill(EXTENSION_TYPE_REAL);
    }
  }
  const std::string temp = GetTempDirectory();
  const std::string path = folder.empty() ? temp : temp + "/" + folder;
  std::unique_ptr<CStream> block = stream.ReadStream();
  CStream& content = *block;
  int32_t seed = 0;
  // A block too short to hold the seed is accepted only when no file has stored content.
  const bool has_files = [&] {
    for (auto& file : files)
      if (file->kind != EXTENSION_FILE_NONE) return true;
    return false;
  }();
  if (content.Size() >= 4) {
    // The seed stands unscrambled at the front and must be read before the rest can be restored.
    seed = content.ReadInteger();
    if (!content.UnscrambleRange(seed, content.Position() + 1, 0)) return false;
  } else if (has_files) {
    return false;
  }
  // Without a temp folder (the player was told) the files have nowhere to go; their
  // contents are still read, so script files keep their functions.
  if (!temp.empty()) platform::CreateDirectories(path);
  for (auto& file : files) {
    if (file->kind == EXTENSION_FILE_NONE) continue;
    // The blocks carry no names and follow the order of the files, so one is taken even when it
    // will not be used. Skipping it for a file of kind 7 would give the next file the wrong bytes.
    std::unique_ptr<CStream> data = content.ReadCompressedStream();
    if (file->kind == EXTENSION_FILE_SCRIPT) {
      file->SplitScriptFile(std::string(reinterpret_cast<const char*>(data->Memory()),
                                        static_cast<size_t>(data->Size())));
    } else if (WritesFile(*file) && !temp.empty()) {
      platform::WriteWholeFile(path + "/" + file->file_name, data->Memory(), static_cast<size_t>(data->Size()), false);
    }
  }
  return true;
}

// Files are searched in stored order, so the earliest match hides a function of the same name in a
// later file.
CExtensionFunction* CExtensionPackage::FindFunctionByName(const std::string& text) const {
  for (const auto& file : files)
    if (CExtensionFunction* f = file->FindFunctionByName(text)) return f;
  return nullptr;
}

CExtensionFunction* CExtensionPackage::FindFunctionById(int32_t wanted) const {
  for (const auto& file : files)
    if (CExtensionFunction* f = file->FindFunctionById(wanted)) return f;
  return nullptr;
}

}  // namespace qv
