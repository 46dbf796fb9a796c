#include "runner/model/DataNew_Main.h"

#include "runner/support/Support_Stream.h"

namespace qv {

std::vector<std::unique_ptr<CDataFile>> DataFiles;

int32_t DataFileCount() { return static_cast<int32_t>(DataFiles.size()); }

void ClearDataFiles() { DataFiles.clear(); }

bool LoadDataFiles(CStream& stream) {
  ClearDataFiles();
  if (stream.ReadInteger() != 800) return false;
  const int32_t count = stream.ReadInteger();
  for (int32_t i = 0; i < count; ++i) {
    // Each block is read before it is kept, so a short section cannot make the list
    // grow beyond what the data holds.
    auto file = std::make_unique<CDataFile>();
    if (!file->LoadFromCompressed(stream)) return false;
    DataFiles.push_back(std::move(file));
  }
  return true;
}

int32_t FindDataFile(const std::string& name) {
  for (size_t i = 0; i < DataFiles.size(); ++i) {
    if (DataFiles[i]->Name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

CDataFile* GetDataFile(int32_t index) {
  if (index < 0 || index >= DataFileCount()) return nullptr;
  return DataFiles[static_cast<size_t>(index)].get();
}

bool ExportDataFiles() {
  for (const auto& file : DataFiles) file->Export();
  return true;
}

bool RemoveExportedDataFiles() {
  for (const auto& file : DataFiles) file->RemoveExportedCopy();
  return true;
}

}  // namespace qv
