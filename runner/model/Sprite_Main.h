// The sprite list: the sprites of the game data and those made at run time, by id.
#pragma once

#include <cstdint>
#include <string>

#include "runner/support/Resource_Section.h"
#include "runner/model/Sprite_Class.h"

namespace qv {

// Slot i holds sprite i (null when deleted or never stored) and its name.
extern TResourceList<CSprite> Sprites;

void ClearSprites();
// The game-data section: version 800, the count, one compressed block per slot with the
// exists flag, the name and the sprite's record. No textures are made here.
bool LoadSprites(CStream& stream);
// Once the graphics device exists.
void MakeSpriteTextures();

inline int32_t SpriteCount() { return Sprites.Count(); }
bool SpriteExists(int32_t i);
CSprite* GetSprite(int32_t i);
// "<undefined>" when the sprite does not exist.
std::string GetSpriteName(int32_t i);
int32_t FindSpriteByName(const std::string& name);

// Makes the sprite list what instances take their sprites from (boxes, origins, masks),
// and the path list what they take their paths from.
// Done once at program start (InstallSeams); tests that install resources of their own
// call it again to give them back.
void InstallSpriteResources();

// Run-time additions give the new id (named "__newsprite" + id) or -1; replacements,
// deletions and assignments false when they cannot be done.
int32_t AddSpriteFromFile(const std::string& file_name, int32_t count, bool remove_background,
                          bool smooth, int32_t xorig, int32_t yorig);
bool ReplaceSpriteFromFile(int32_t i, const std::string& file_name, int32_t count,
                           bool remove_background, bool smooth, int32_t xorig, int32_t yorig);
int32_t AddSpriteFromSpriteFile(const std::string& file_name);
bool ReplaceSpriteFromSpriteFile(int32_t i, const std::string& file_name);
bool DeleteSprite(int32_t i);
int32_t DuplicateSprite(int32_t i);
// Sprite a becomes a copy of sprite b, keeping its name; a and b may be equal.
bool AssignSprite(int32_t a, int32_t b);
int32_t AddEmptySprite();

}  // namespace qv
