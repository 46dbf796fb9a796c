// Playing and shaping sounds, CD audio and raw CD commands.
#include "runner/builtins/Function_Sound.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>
#include <string>

#include "runner/support/Support_Number.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/sound/Sound_Main.h"
#include "runner/sound/Support_CD.h"

namespace qv {

namespace {

int32_t Int(const RValue* args, int32_t k) { return RoundToInt(args[k].real); }
double Real(const RValue* args, int32_t k) { return args[k].real; }

// A handler on one sound: "Sound does not exist." for a missing one; else the action
// gets the sound's sample, made first when the sound has none.
template <void (*Act)(int32_t sample, const RValue* args)>
void OnSound(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSound* sound = GetSound(Int(args, 0));
  if (!sound) {
    ShowRuntimeError("Sound does not exist.", false);
    return;
  }
  Act(sound->GetSample(), args);
}

void Play(int32_t s, const RValue*) { PlaySoundSample(s, false); }
void Loop(int32_t s, const RValue*) { PlaySoundSample(s, true); }
void Stop(int32_t s, const RValue*) { StopSoundSample(s); }
void Volume(int32_t s, const RValue* a) { SetSoundSampleVolume(s, 0, Real(a, 1)); }
void Fade(int32_t s, const RValue* a) { SetSoundSampleVolume(s, Int(a, 2), Real(a, 1)); }
void Pan(int32_t s, const RValue* a) { SetSoundSamplePan(s, Real(a, 1)); }
void EffectSet(int32_t s, const RValue* a) { SetSoundSampleEffects(s, Int(a, 1)); }
void Chorus(int32_t s, const RValue* a) {
  SetSoundSampleChorus(s, Real(a, 1), Real(a, 2), Real(a, 3), Real(a, 4), Int(a, 5), Real(a, 6), Int(a, 7));
}
void Compressor(int32_t s, const RValue* a) {
  SetSoundSampleCompressor(s, Real(a, 1), Real(a, 2), Real(a, 3), Real(a, 4), Real(a, 5), Real(a, 6));
}
void Echo(int32_t s, const RValue* a) { SetSoundSampleEcho(s, Real(a, 1), Real(a, 2), Real(a, 3), Real(a, 4), Int(a, 5)); }
void Flanger(int32_t s, const RValue* a) {
  SetSoundSampleFlanger(s, Real(a, 1), Real(a, 2), Real(a, 3), Real(a, 4), Int(a, 5), Real(a, 6), Int(a, 7));
}
void Gargle(int32_t s, const RValue* a) { SetSoundSampleGargle(s, Int(a, 1), Int(a, 2)); }
void Equalizer(int32_t s, const RValue* a) { SetSoundSampleEqualizer(s, Real(a, 1), Real(a, 2), Real(a, 3)); }
void Reverb(int32_t s, const RValue* a) { SetSoundSampleReverb(s, Real(a, 1), Real(a, 2), Real(a, 3), Real(a, 4)); }
void Position3D(int32_t s, const RValue* a) { SetSoundSample3DPosition(s, Real(a, 1), Real(a, 2), Real(a, 3)); }
void Velocity3D(int32_t s, const RValue* a) { SetSoundSample3DVelocity(s, Real(a, 1), Real(a, 2), Real(a, 3)); }
void Distance3D(int32_t s, const RValue* a) { SetSoundSample3DDistance(s, Real(a, 1), Real(a, 2)); }
void Cone3D(int32_t s, const RValue* a) {
  SetSoundSample3DCone(s, Real(a, 1), Real(a, 2), Real(a, 3), Int(a, 4), Int(a, 5), Real(a, 6));
}

void Builtin_sound_isplaying(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  CSound* sound = GetSound(Int(args, 0));
  result.SetReal(sound && IsSoundSamplePlaying(sound->GetSample()) ? 1 : 0);
}
void Builtin_sound_stop_all(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { StopAllSoundSamples(); }
void Builtin_sound_background_tempo(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetSoundBackgroundTempo(Real(args, 0));
}
void Builtin_sound_global_volume(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetSoundGlobalVolume(Real(args, 0));
}
void Builtin_sound_set_search_directory(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetSoundSearchDirectory(args[0].str);
}

// ---- CD audio -------------------------------------------------------------------------

template <void (*Do)()>
void CdCommand(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { Do(); }
template <bool (*Ask)()>
void CdFlag(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(Ask() ? 1 : 0); }
template <int32_t (*Ask)()>
void CdNumber(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(Ask()); }

void Builtin_cd_track_length(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetCDTrackLength(Int(args, 0)));
}
void Builtin_cd_play(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { PlayCD(Int(args, 0), Int(args, 1)); }
void Builtin_cd_set_position(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SetCDPosition(Int(args, 0)); }
void Builtin_cd_set_track_position(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetCDTrackPosition(Int(args, 0));
}
// One command string for the CD device, with a reply of up to 255 characters.
void Builtin_MCI_command(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(SendMCICommand(args[0].str));
}


// name, handler, argument count (-1: any number). The order fixes the ids 1136 to 1177.
constexpr BuiltinTableEntry kSoundFunctions[] = {
#include "runner/names/Function_Sound_Table.h"
};

}  // namespace

void RegisterSoundFunctions() {
  RegisterBuiltinTable(kSoundFunctions);
}

}  // namespace qv
