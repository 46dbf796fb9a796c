/*
 * Holds the program's list of sprites and offers it by id, passing most calls straight to the list
 * or to the sprite in a slot. Start-up goes in two steps: LoadSprites fills the list from game
 * data without textures, and MakeSpriteTextures adds them later. Instances reach the same list,
 * and the path list, through the resources object installed here, so they see sprites added or
 * replaced at run time.
 */
#include "runner/model/Sprite_Main.h"

#include "runner/model/Path_Main.h"

namespace qv {

TResourceList<CSprite> Sprites;

namespace {
constexpr int32_t SECTION_VERSION = 800;
const std::string NEW_NAME = "__newsprite";

class CSpriteListResources : public CInstanceResources {
 public:
  const CInstanceSprite* GetSprite(int32_t index) const override { return Sprites.Get(index); }
  const CInstancePath* GetPath(int32_t index) const override { return Paths.Get(index); }
};
}  // namespace

void InstallSpriteResources() {
  // Holds nothing of its own: every look-up reads the lists.
  static CSpriteListResources resources;
  // The object is static because its address is handed over and must stay valid after this
  // function returns.
  SetInstanceResources(&resources);
}

void ClearSprites() { Sprites.Clear(); }

bool LoadSprites(CStream& stream) {
  // Read as each block inflates, so that a large subimage's words inflate straight into
  // its bitmap.
  return Sprites.LoadStreamedSection(stream, SECTION_VERSION, [](CSprite& sprite, CCompressedReader& block) {
    return sprite.LoadFromStream(block);
  });
}

void MakeSpriteTextures() {
  // Deleted or unused slots give null and are skipped. Sprites that already have textures get new
  // ones, as CSprite::MakeTextures frees the old set first.
  for (int32_t i = 0; i < Sprites.Count(); ++i)
    if (CSprite* s = Sprites.Get(i)) s->MakeTextures();
}

bool SpriteExists(int32_t i) { return Sprites.Exists(i); }
CSprite* GetSprite(int32_t i) { return Sprites.Get(i); }
std::string GetSpriteName(int32_t i) { return Sprites.Name(i); }
int32_t FindSpriteByName(const std::string& name) { return Sprites.Find(name); }

int32_t AddSpriteFromFile(const std::string& file_name, int32_t count, bool remove_background,
                          bool smooth, int32_t xorig, int32_t yorig) {
  return Sprites.Append(NEW_NAME, [&](CSprite& s) {
    return s.LoadFromFile(file_name, count, remove_background, smooth, xorig, yorig);
  });
}

bool ReplaceSpriteFromFile(int32_t i, const std::string& file_name, int32_t count,
                           bool remove_background, bool smooth, int32_t xorig, int32_t yorig) {
  CSprite* s = Sprites.Slot(i);
  // A failed load does not always keep the old sprite: a missing file does, but a strip image that
  // cannot be read leaves the slot's sprite empty.
  return s != nullptr && s->LoadFromFile(file_name, count, remove_background, smooth, xorig, yorig);
}

int32_t AddSpriteFromSpriteFile(const std::string& file_name) {
  return Sprites.Append(NEW_NAME, [&](CSprite& s) { return s.LoadFromSpriteFile(file_name); });
}

bool ReplaceSpriteFromSpriteFile(int32_t i, const std::string& file_name) {
  CSprite* s = Sprites.Slot(i);
  return s != nullptr && s->LoadFromSpriteFile(file_name);
}

bool DeleteSprite(int32_t i) { return Sprites.Delete(i); }
int32_t DuplicateSprite(int32_t i) { return Sprites.Duplicate(i, NEW_NAME); }
bool AssignSprite(int32_t a, int32_t b) { return Sprites.AssignFrom(a, b); }
int32_t AddEmptySprite() {
  // The loader does nothing and reports success, giving a sprite without subimages that measures 1
  // x 1 and draws nothing. The first bitmap added with AddFromBitmap sets its size.
  return Sprites.Append(NEW_NAME, [](CSprite&) { return true; });
}

}  // namespace qv
