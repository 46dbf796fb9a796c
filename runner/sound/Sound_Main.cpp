#include "runner/sound/Sound_Main.h"

namespace qv {

RResourceSlots SoundSlots;

void ClearSounds() { SoundSlots.Clear(); }

bool LoadSounds(CStream& stream) { return ReadResourceSection(stream, 800, SoundSlots); }

// The sound system itself comes with the sound issue: these do nothing until then.
void InitSoundSystem(TRunnerForm*) {}
void SetSoundGlobalVolume(double) {}
bool PrepareSounds() { return true; }
void CloseSoundSystem() {}

}  // namespace qv
