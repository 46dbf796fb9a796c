// Writes game data: the exact inverse of the runner's reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/qvpack/BackgroundSource.h"
#include "tools/qvpack/ExtensionSource.h"
#include "tools/qvpack/Manifest.h"
#include "tools/qvpack/ObjectSource.h"
#include "tools/qvpack/PathSource.h"
#include "tools/qvpack/RoomSource.h"
#include "tools/qvpack/SpriteSource.h"
#include "tools/qvpack/FontSource.h"
#include "tools/qvpack/SoundSource.h"

namespace qvpack {

// One settings field as stored: B boolean, I integer, P picture (BMP file).
struct SettingField {
  const char* name;
  char form;
  int32_t default_value;
};
// The 32 fields in stored order (the two bar pictures are stored right after
// ShowLoadingBar when it is true).
const std::vector<SettingField>& SettingFields();

struct GameInfo {
  int32_t color = 0xE1FFFF;
  bool in_main_window = false;
  std::string caption = "Game Information";
  int32_t left = -1, top = -1, width = 600, height = 400;
  bool border = true, sizeable = true, on_top = false, pause_game = true;
  std::vector<uint8_t> text;  // rich text
};

// An included file as the runner's included-files section stores it.
struct IncludedFile {
  std::string name;
  std::string source_path;
  bool available = true;
  bool stored = true;
  std::vector<uint8_t> bytes;
  int32_t export_mode = 2;  // 0 none, 1 temp folder, 2 working folder, 3 folder
  std::string folder;
  bool overwrite = false;
  bool free_after_export = true;
  bool remove_at_end = true;
};

// Everything the writer stores, with the values a game that says nothing gets.
struct GameSource {
  bool debug = false;
  int32_t game_id = 0;
  std::array<uint8_t, 16> guid{};
  std::vector<int32_t> settings;  // one value per SettingFields() entry (P: unused)
  std::optional<std::vector<uint8_t>> loading_image, bar_back_image, bar_front_image;
  std::vector<ExtensionSource> extensions;  // in package order
  std::string library_name = "qvutil.dll";
  std::vector<uint8_t> library;
  std::vector<std::pair<std::string, std::string>> constants;
  std::vector<std::pair<std::string, std::string>> scripts;  // name, source text
  std::vector<bool> script_exists;  // parallel to scripts; false: an empty slot
  struct Trigger {
    bool exists = true;  // false: the slot is stored empty
    std::string constant_name, name, condition;
    int32_t moment = 1;  // 0 step, 1 begin, 2 end
    SourcePlace place;   // where the condition starts: the file's second line
  };
  std::vector<Trigger> triggers;
  std::vector<SoundSource> sounds;
  std::vector<SpriteSource> sprites;
  std::vector<FontSource> fonts;
  std::vector<BackgroundSource> backgrounds;
  std::vector<PathSource> paths;
  // A time line is read like an object: its name and, as events, its moments (the
  // event number is the step).
  std::vector<ObjectSource> time_lines;
  GameInfo info;
  std::vector<std::string> library_init_code;
  // Where the entries of constants, scripts and library_init_code stand in the source
  // folder, in their order (the code check's messages name them): a constant's manifest
  // entry, line 1 of a script or initialization file.
  std::vector<SourcePlace> constant_places, script_places, library_init_places;
  std::vector<ObjectSource> objects;
  std::vector<RoomSource> rooms;
  int32_t last_instance_id = 100000;
  int32_t last_tile_id = 10000000;
  std::vector<int32_t> room_order;  // empty: [0]
  std::string room_order_place;     // "FILE:LINE: " of its entry
  std::vector<IncludedFile> included_files;
  // Body scrambling: filler counts and the substitution table (a permutation).
  int32_t fillers_before = 3, fillers_after = 5, body_fillers = 2;
  std::array<uint8_t, 256> table{};
  // What the reading found doubtful but packs ("FILE:LINE: warning: ..."), in file order.
  std::vector<std::string> warnings;
};

// Defaults for everything, the table and fillers derived from the game id.
GameSource DefaultSource(int32_t game_id);

// Reads a game source folder. A file the manifest names that the folder lacks is
// looked for in the search folders in turn (files made by the build, such as shared
// libraries). False with a message.
bool ReadSourceFolder(const std::string& folder, GameSource& source, std::string& error,
                      const std::vector<std::string>& search_folders = {});

// The whole game data, from the magic number on.
std::vector<uint8_t> WriteGameData(const GameSource& source);
// The unscrambled body (the bytes after the body's fillers are stripped by the writer).
std::vector<uint8_t> WriteGameBody(const GameSource& source);

// True when the file already carries game data: the int32 1234321 that starts it, with
// the version 800 after it, stands at a multiple of 10000 bytes past the runner's own
// image, where the runner's search finds it.
bool CarriesGameData(std::span<const uint8_t> file);

// One line saying what the source holds ("3 sprites, 1 background, 2 objects"; kinds
// of which it holds none are left out; "no resources" for none at all).
std::string SourceSummary(const GameSource& source);

// Copies the runner, pads it with zeros to the first multiple of 10000 at or past its
// end, and appends the data.
std::vector<uint8_t> AppendToRunner(std::span<const uint8_t> runner, const std::vector<uint8_t>& data);

}  // namespace qvpack
