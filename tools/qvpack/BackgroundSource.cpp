/*
 * Turns background sections of the manifest into BackgroundSource records and writes the list as
 * game data. A section ends as an empty slot, a named blank without a file, or a named image
 * loaded from its file. The exists flag set while reading decides how much the writer stores.
 */
#include "tools/qvpack/BackgroundSource.h"

#include "runner/support/Support_Stream.h"
#include "tools/qvpack/ObjectSource.h"

namespace qvpack {

bool ReadBackgroundSection(const std::string& folder, const ManifestSection& section,
                           BackgroundSource& background, std::string& error) {
  const std::string where = section.Place();
  std::string file, file_place;
  int32_t transparent = 0, empty = 0, blank = 0;
  // Entries may come in any order, so they are collected first and judged together after the loop.
  for (const auto& entry : section.entries) {
    const auto& [key, value] = entry;
    bool ok = true;
    if (key == "name") background.name = value;
    else if (key == "file") file = value, file_place = section.Place(&entry);
    else if (key == "transparent") ok = Number(value, transparent);
    else if (key == "empty") ok = Number(value, empty);
    else if (key == "blank") ok = Number(value, blank);
    else ok = false;
    if (!ok) {
      error = section.Place(&entry) + "cannot use \"" + key + " = " + value + "\"";
      return false;
    }
  }
  background.exists = empty == 0;
  if (!background.exists) {
    background.name.clear();  // an empty slot has no name
    return true;
  }
  // Empty was settled above, so blank = 1 beside empty = 1 has no effect.
  if (blank != 0) {
    if (background.name.empty() || !file.empty()) {
      error = where + "a blank background needs a name and no file";
      return false;
    }
    return true;
  }
  if (background.name.empty() || file.empty()) {
    error = where + "a background needs a name and a file";
    return false;
  }
  if (LoadImageSource(folder, file, transparent != 0, background.image, error)) return true;
  // The loader's message is prefixed with the place of the file entry, kept from the loop.
  error = file_place + error;
  return false;
}

void WriteBackgrounds(qv::CStream& stream, const std::vector<BackgroundSource>& backgrounds) {
  stream.WriteInteger(800);
  stream.WriteInteger(static_cast<int32_t>(backgrounds.size()));
  // An empty slot still gets a block, holding just the flag, so later backgrounds keep their
  // index.
  for (const BackgroundSource& background : backgrounds) {
    qv::CStream block;
    block.WriteBoolean(background.exists);
    if (background.exists) {
      block.WriteString(background.name);
      block.WriteInteger(710);
      WriteBitmapRecord(block, background.image);
    }
    stream.WriteCompressedStream(block.Bytes());
  }
}

}  // namespace qvpack
