// The game's included files, in the order of the game data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/DataNew_Class.h"

namespace qv {

class CStream;

extern std::vector<std::unique_ptr<CDataFile>> DataFiles;
int32_t DataFileCount();

// Frees every file and empties the list.
void ClearDataFiles();

// The included-files section: int32 800, int32 count, count compressed blocks with one
// file body each. False on another version of the section or of a body (the loader
// then reports the resource data as bad); data cut short throws like every read.
bool LoadDataFiles(CStream& stream);

// The first file whose name equals the text exactly, else -1.
int32_t FindDataFile(const std::string& name);
// The file, or none outside 0 .. count - 1.
CDataFile* GetDataFile(int32_t index);

// Exports every file in list order as its settings say; single failures do not stop
// the start. Always true.
bool ExportDataFiles();

// Deletes the exported copies that are to go at the end of the game. Always true.
bool RemoveExportedDataFiles();

}  // namespace qv
