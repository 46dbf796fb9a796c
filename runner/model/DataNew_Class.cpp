#include "runner/model/DataNew_Class.h"

#include <algorithm>

#include "platform/os/FileSystem.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Secure.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"

namespace qv {

namespace {

constexpr int32_t kVersion = 800;

std::string SystemName(const std::string& path) {
  return platform::AbsolutePath(platform::TranslatePath(path));
}

}  // namespace

bool DataFileNameIsSafe(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t next = name.find_first_of("\\/", pos);
    if (next == std::string::npos) next = name.size();
    const std::string part = name.substr(pos, next - pos);
    if (part == ".." || part == ".") return false;
    pos = next + 1;
  }
  return true;
}

CDataFile::CDataFile() : Data(std::make_unique<CStream>()) { Clear(); }

CDataFile::~CDataFile() { ReleaseData(); }

void CDataFile::ReleaseData() {
  // A new stream, so that the memory goes too (clearing keeps it).
  if (Data) Data = std::make_unique<CStream>();
}

void CDataFile::Clear() {
  Name.clear();
  SourcePath.clear();
  Available = false;
  Size = 0;
  Stored = false;
  if (!Data) Data = std::make_unique<CStream>();
  Data->Clear();
  ExportMode = DATAFILE_EXPORT_WORKING;
  Folder.clear();
  Overwrite = false;
  FreeAfterExport = true;
  RemoveAtEnd = true;
  WrittenPaths.clear();
}

// The record's fields, from a stream or straight from a compressed block.
template <typename Reader>
bool CDataFile::LoadFields(Reader& stream) {
  Clear();
  if (stream.ReadInteger() != kVersion) return false;
  Name = stream.ReadString();
  SourcePath = stream.ReadString();
  Available = stream.ReadBoolean();
  Size = stream.ReadInteger();
  Stored = stream.ReadBoolean();
  if (Available && Stored) Data = stream.ReadStream();
  ExportMode = stream.ReadInteger();
  Folder = stream.ReadString();
  Overwrite = stream.ReadBoolean();
  FreeAfterExport = stream.ReadBoolean();
  RemoveAtEnd = stream.ReadBoolean();
  return true;
}

bool CDataFile::LoadFromStream(CStream& stream) { return LoadFields(stream); }

bool CDataFile::LoadFromCompressed(CStream& stream) {
  CCompressedReader block(stream);
  const bool loaded = LoadFields(block);
  // The whole block must inflate, as when it is inflated before it is read.
  block.Finish();
  return loaded;
}

bool CDataFile::ExportToFile(const std::string& path) {
  if (!Available || path.empty()) return false;
  const std::string target = SystemName(path);
  // Without Overwrite the file is made only when nothing is there, so a file (or link)
  // that exists is never replaced or followed. Either way the copy is written under a
  // name of its own and renamed, so that a failed write (a full disk) or a kill leaves
  // the old file whole and no part of a new one: a part left by a kill would be kept as
  // the file by every later export that does not overwrite.
  const size_t size = Data->Bytes().size();
  const bool written = Overwrite ? platform::ReplaceWholeFile(target, Data->Memory(), size, 0)
                                 : platform::CreateWholeFile(target, Data->Memory(), size);
  if (written && std::find(WrittenPaths.begin(), WrittenPaths.end(), target) == WrittenPaths.end()) {
    WrittenPaths.push_back(target);
  }
  return written;
}

std::string CDataFile::ExportPath() const {
  if (!DataFileNameIsSafe(Name)) return std::string();
  switch (ExportMode) {
    case DATAFILE_EXPORT_TEMP: return GetTempDirectory() + "/" + Name;
    case DATAFILE_EXPORT_WORKING: return Name;
    case DATAFILE_EXPORT_FOLDER: return Folder + "\\" + Name;
    default: return std::string();
  }
}

bool CDataFile::Export() {
  if (!Available) return false;
  if (ExportMode == DATAFILE_EXPORT_NONE) return true;
  if (SecureModeForbids(SecureRefusal::ExportDataFile, Name)) {
    ShowRuntimeError(SecureModeMessage(SecureRefusal::ExportDataFile, Name), false);
    return false;
  }
  if (ExportMode < DATAFILE_EXPORT_TEMP || ExportMode > DATAFILE_EXPORT_FOLDER) return false;
  if (ExportMode == DATAFILE_EXPORT_FOLDER && SecureModeForbids(SecureRefusal::ExportDataFileToDirectory)) {
    ShowRuntimeError(SecureModeMessage(SecureRefusal::ExportDataFileToDirectory), false);
    return false;
  }
  // An empty name, "." and ".." name a folder, where no file can be written: the
  // attempt fails as a write does, without a word.
  const bool names_folder = Name.empty() || Name == "." || Name == "..";
  if (!names_folder && !DataFileNameIsSafe(Name)) {
    ShowRuntimeError("Cannot export a data file to " + Name + ": the name leaves its folder.", false);
    return false;
  }
  bool result = false;
  if (names_folder) {
    result = false;
  } else if (ExportMode == DATAFILE_EXPORT_TEMP) {
    // Without a temp folder there is nowhere to put it.
    if (!GetTempDirectory().empty()) result = ExportToFile(ExportPath());
  } else if (ExportMode == DATAFILE_EXPORT_FOLDER) {
    platform::CreateDirectories(SystemName(Folder.empty() ? std::string("/") : Folder));
    result = ExportToFile(ExportPath());
  } else {
    result = ExportToFile(ExportPath());
  }
  if (FreeAfterExport) {
    ReleaseData();
    Available = false;
  }
  return result;
}

void CDataFile::Discard() {
  if (!Available) return;
  ReleaseData();
  Available = false;
}

bool CDataFile::RemoveExportedCopy() {
  if (!RemoveAtEnd) return true;
  if (SecureMode && NameHoldsPath(Name)) return false;
  if (ExportMode == DATAFILE_EXPORT_NONE) return true;
  if (ExportMode == DATAFILE_EXPORT_FOLDER && SecureMode) return false;
  const std::string path = ExportPath();
  if (path.empty()) return false;
  if (ExportMode == DATAFILE_EXPORT_TEMP && GetTempDirectory().empty()) return false;
  const std::string target = SystemName(path);
  const auto it = std::find(WrittenPaths.begin(), WrittenPaths.end(), target);
  if (it == WrittenPaths.end()) return false;  // not this run's file
  WrittenPaths.erase(it);
  return platform::RemoveFile(target);
}

}  // namespace qv
