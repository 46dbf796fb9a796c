// An included file: a file the game carries in its data and writes out (exports) to
// the temp folder, the working folder or a folder of the author's choice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class CStream;

enum : int32_t {
  DATAFILE_EXPORT_NONE = 0,
  DATAFILE_EXPORT_TEMP = 1,     // the temp folder
  DATAFILE_EXPORT_WORKING = 2,  // the working folder
  DATAFILE_EXPORT_FOLDER = 3,   // Folder
};

class CDataFile {
 public:
  CDataFile();
  ~CDataFile();
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;

  std::string Name;        // the exported copy's name; the built-ins find the file by it
  std::string SourcePath;  // where the author took it from (kept with the file)
  bool Available = false;  // the data is in memory and can be exported
  int32_t Size = 0;        // the size as stored (kept with the file)
  bool Stored = false;     // the game data holds the bytes
  std::unique_ptr<CStream> Data;
  int32_t ExportMode = DATAFILE_EXPORT_WORKING;
  std::string Folder;      // for DATAFILE_EXPORT_FOLDER
  bool Overwrite = false;
  bool FreeAfterExport = true;
  bool RemoveAtEnd = true;

  // Every field to its default, the data emptied.
  void Clear();

  // Clear, then the file body: int32 800, the fields in order, and a raw block with
  // the bytes when available and stored. False on another version; a body cut short
  // throws like every stream read.
  bool LoadFromStream(CStream& stream);
  // The same from a compressed block at the stream's position (int32 n and n bytes of
  // zlib data), inflated as it is read: the data goes straight into its own buffer.
  // Throws like ReadCompressedStream when the zlib data does not inflate.
  bool LoadFromCompressed(CStream& stream);

  // Writes the data to the path (a name as game code writes it) when the data is
  // available and no file is there or Overwrite is set. True when written.
  bool ExportToFile(const std::string& path);

  // The start-up export (also export_include_file), as ExportMode says. Secure mode
  // refuses names with a folder part and mode 3; a name that would leave its target
  // folder (absolute, a drive, a ".." part) is refused in every mode. A name that names
  // a folder ("", "." or "..") is an attempt that fails silently. After an attempt (not
  // after a refusal) the data is released when FreeAfterExport is set.
  bool Export();

  // Releases the data (discard_include_file).
  void Discard();

  // At the end of the game: deletes the copy that Export placed, when RemoveAtEnd is
  // set and this run wrote that copy (a file that was there before is never touched).
  // True when nothing had to go or the copy was deleted.
  bool RemoveExportedCopy();

  // Where Export puts the copy for the current mode, as a name for the file layer;
  // empty for mode 0, an unknown mode or an unsafe name.
  std::string ExportPath() const;

 private:
  template <typename Reader>
  bool LoadFields(Reader& stream);
  void ReleaseData();
  // Files this run wrote for this included file (as the system names them).
  std::vector<std::string> WrittenPaths;
};

// True when the name stays inside the folder it is put in: not empty, not absolute,
// no drive, no "." or ".." part (parts split at "\" and "/").
bool DataFileNameIsSafe(const std::string& name);

}  // namespace qv
