// The game data's body read into the game's lists: the runner reads it when it loads a
// game, and the packer when it checks the code of a game it packs. The game information
// is read by the reader given: the runner's sets its window up (LoadGameInfo,
// windows/Help_Main.h), the packer's only reads it (ReadGameInfo, model/Game_Info.h).
#pragma once

#include <string>

namespace qv {

class CStream;

// What a section that does not read shows.
constexpr const char* RESOURCE_DATA_ERROR = "Error: Error in resource data.";

// Told the percent and text of each section as its reading starts (the load form).
using LoadProgress = void (*)(int percent, const std::string& text);
// Reads one section; false when it does not read.
using SectionReader = bool (*)(CStream& stream);

// The unscrambled body, from its fillers on: the game's id and every resource section
// into the game's lists, in the stored order. A stop signal (platform::StopRequested) is
// looked at before each section: the reading then ends there, silently, with false. A
// section that does not read shows RESOURCE_DATA_ERROR and gives false. Progress may be
// null.
bool ReadGameBodySections(CStream& body, LoadProgress progress, SectionReader game_info);

}  // namespace qv
