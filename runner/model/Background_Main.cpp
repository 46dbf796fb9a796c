/*
 * Holds the one global list of backgrounds and offers it to the rest of the program as plain
 * functions on ids. The list itself does the storing, naming and lookup; this code supplies the
 * section version, the name for new entries and small callbacks that fill a background.
 * LoadBackgrounds makes no textures, so MakeBackgroundTextures has to follow it, whereas the
 * loaders used at run time make their own.
 */
#include "runner/model/Background_Main.h"

namespace qv {

namespace {
constexpr int32_t SECTION_VERSION = 800;
const std::string NEW_NAME = "__newbackground";
}  // namespace

TResourceList<CBackground> Backgrounds;

void ClearBackgrounds() { Backgrounds.Clear(); }

bool LoadBackgrounds(CStream& stream) {
  return Backgrounds.LoadSection(stream, SECTION_VERSION,
                                 [](CBackground& b, CStream& block) { return b.LoadFromStream(block); });
}

void MakeBackgroundTextures() {
  // Ids can have gaps, so empty slots are passed over.
  for (int32_t i = 0; i < Backgrounds.Count(); ++i)
    if (CBackground* b = Backgrounds.Get(i)) b->MakeTexture();
}

bool BackgroundExists(int32_t i) { return Backgrounds.Exists(i); }
CBackground* GetBackground(int32_t i) { return Backgrounds.Get(i); }
std::string GetBackgroundName(int32_t i) { return Backgrounds.Name(i); }
int32_t FindBackgroundByName(const std::string& name) { return Backgrounds.Find(name); }

int32_t AddBackgroundFromFile(const std::string& file_name, bool remove_background, bool smooth) {
  return Backgrounds.Append(NEW_NAME, [&](CBackground& b) {
    return b.LoadFromImageFile(file_name, remove_background, smooth);
  });
}

// When the image cannot be loaded the old picture is already gone, although the slot keeps its
// background.
bool ReplaceBackgroundFromFile(int32_t i, const std::string& file_name, bool remove_background,
                               bool smooth) {
  CBackground* b = Backgrounds.Slot(i);
  return b != nullptr && b->LoadFromImageFile(file_name, remove_background, smooth);
}

int32_t AddBackgroundFromBackgroundFile(const std::string& file_name) {
  return Backgrounds.Append(NEW_NAME, [&](CBackground& b) { return b.LoadFromSavedFile(file_name); });
}

bool ReplaceBackgroundFromBackgroundFile(int32_t i, const std::string& file_name) {
  CBackground* b = Backgrounds.Slot(i);
  return b != nullptr && b->LoadFromSavedFile(file_name);
}

bool DeleteBackground(int32_t i) { return Backgrounds.Delete(i); }
int32_t DuplicateBackground(int32_t i) { return Backgrounds.Duplicate(i, NEW_NAME); }
bool AssignBackground(int32_t a, int32_t b) { return Backgrounds.AssignFrom(a, b); }
// The callback accepts the new background as it is, with no image and no texture (-1) until
// something fills it.
int32_t AddEmptyBackground() {
  return Backgrounds.Append(NEW_NAME, [](CBackground&) { return true; });
}

}  // namespace qv
