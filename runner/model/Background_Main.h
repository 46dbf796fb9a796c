// The background list: the backgrounds of the game data and those made at run time, by id.
#pragma once

#include <cstdint>
#include <string>

#include "runner/model/Background_Class.h"
#include "runner/support/Resource_Section.h"

namespace qv {

// Slot i holds background i (null when deleted or never stored) and its name.
extern TResourceList<CBackground> Backgrounds;

void ClearBackgrounds();
// The game-data section: version 800, the count, one compressed block per slot with the
// exists flag, the name and the background's record (version 710). No textures here.
bool LoadBackgrounds(CStream& stream);
// Once the graphics device exists.
void MakeBackgroundTextures();

inline int32_t BackgroundCount() { return Backgrounds.Count(); }
bool BackgroundExists(int32_t i);
CBackground* GetBackground(int32_t i);
// "<undefined>" when the background does not exist.
std::string GetBackgroundName(int32_t i);
int32_t FindBackgroundByName(const std::string& name);

// Run-time additions give the new id (named "__newbackground" + id) or -1; replacements,
// deletions and assignments false when they cannot be done.
int32_t AddBackgroundFromFile(const std::string& file_name, bool remove_background, bool smooth);
bool ReplaceBackgroundFromFile(int32_t i, const std::string& file_name, bool remove_background,
                               bool smooth);
int32_t AddBackgroundFromBackgroundFile(const std::string& file_name);
bool ReplaceBackgroundFromBackgroundFile(int32_t i, const std::string& file_name);
bool DeleteBackground(int32_t i);
int32_t DuplicateBackground(int32_t i);
// Background a becomes a copy of background b, keeping its name; a and b may be equal.
bool AssignBackground(int32_t a, int32_t b);
int32_t AddEmptyBackground();

}  // namespace qv
