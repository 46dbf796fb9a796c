// The sound list: the sounds of the game data and those added while the game runs, by
// id, with the calls that start-up and clean-up make into the sound system.
#pragma once

#include <cstdint>
#include <string>

#include "runner/support/Resource_Section.h"
#include "runner/sound/Sound_Class.h"

namespace qv {

class TRunnerForm;

// Slot i holds sound i (null when deleted or never stored) and its name.
extern TResourceList<CSound> Sounds;

inline int32_t GetSoundCount() { return Sounds.Count(); }

// Frees every sound and empties the list.
void ClearSounds();
// The game-data section: version 800, the count, one compressed block per slot with
// the exists flag, the name and the sound record. Each block is read as it inflates,
// so a sound's data is inflated once, into its own buffer. No samples are made here.
bool LoadSounds(CStream& stream);
// Makes the samples of the preloaded sounds; always true.
bool PrepareSounds();

bool SoundExists(int32_t i);
CSound* GetSound(int32_t i);
// "<undefined>" when the sound does not exist.
std::string GetSoundName(int32_t i);
int32_t FindSoundByName(const std::string& name);

// Appends a sound named "__newsound" + id loaded from the file; -1 (and the list as it
// was) when the file does not exist.
int32_t AddSoundFromFile(const std::string& file_name, int32_t kind, bool preload);
// The sound in slot i loads the file (an empty slot in the list gets a new sound and
// keeps its name); false for i outside the list or a missing file.
bool ReplaceSoundFromFile(int32_t i, const std::string& file_name, int32_t kind, bool preload);
bool DeleteSound(int32_t i);

}  // namespace qv
