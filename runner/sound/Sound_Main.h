// The sound list. (The sound system's start-up and the playable samples come with the
// sound issue; the calls below are the ones start-up and clean-up make.)
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

class TRunnerForm;

// The slots read from the game data. Each existing slot's sound record is read by the
// sound issue; until then only the name is kept.
extern RResourceSlots SoundSlots;

void ClearSounds();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadSounds(CStream& stream);

// Sound output for the main form. Nothing to start yet: the sound issue opens the
// device here and shows "No sound device detected. Sounds might not play." on failure.
void InitSoundSystem(TRunnerForm* form);
void SetSoundGlobalVolume(double volume);
// Makes the samples of the sounds marked for preloading; always true.
bool PrepareSounds();
void CloseSoundSystem();

}  // namespace qv
