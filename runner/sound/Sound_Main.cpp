/*
 * Keeps the game's sounds in one list indexed by id and passes calls on to it. Reading a sound's
 * data is left to CSound, through callbacks whose result tells the list whether the load worked.
 */
#include "runner/sound/Sound_Main.h"

namespace qv {

TResourceList<CSound> Sounds;

namespace {
constexpr int32_t SECTION_VERSION = 800;
const std::string NEW_NAME = "__newsound";
}  // namespace

void ClearSounds() { Sounds.Clear(); }

bool LoadSounds(CStream& stream) {
  return Sounds.LoadStreamedSection(stream, SECTION_VERSION, [](CSound& sound, CCompressedReader& block) {
    return sound.LoadFromStream(block);
  });
}

bool PrepareSounds() {
  // Deleted sounds keep their slot, so Get can give null in mid-list.
  for (int32_t i = 0; i < Sounds.Count(); ++i)
    if (CSound* s = Sounds.Get(i)) s->Prepare();
  return true;
}

bool SoundExists(int32_t i) { return Sounds.Exists(i); }
CSound* GetSound(int32_t i) { return Sounds.Get(i); }
std::string GetSoundName(int32_t i) { return Sounds.Name(i); }
int32_t FindSoundByName(const std::string& name) { return Sounds.Find(name); }

int32_t AddSoundFromFile(const std::string& file_name, int32_t kind, bool preload) {
  return Sounds.Append(NEW_NAME, [&](CSound& s) { return s.LoadFromFile(file_name, kind, preload); });
}

bool ReplaceSoundFromFile(int32_t i, const std::string& file_name, int32_t kind, bool preload) {
  // Slot, unlike Get, fills an empty slot; null here means i is outside the list.
  CSound* s = Sounds.Slot(i);
  return s != nullptr && s->LoadFromFile(file_name, kind, preload);
}

bool DeleteSound(int32_t i) { return Sounds.Delete(i); }

}  // namespace qv
