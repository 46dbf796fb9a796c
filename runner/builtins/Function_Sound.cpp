// Playing and shaping sounds, CD audio and raw CD commands.
#include "runner/builtins/Function_Sound.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>
#include <string>

#include "runner/builtins/Builtin_Handler.h"
#include "runner/support/Support_Number.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/sound/Sound_Main.h"
#include "runner/sound/Support_CD.h"

namespace qv {

namespace {

using builtin_args::Int;
using builtin_args::Num;

// A handler on one sound: "Sound does not exist." for a missing one; else the action
// gets the sound's sample, made first when the sound has none.
template <void (*Act)(int32_t sample, const RValue* args)>
QV_BUILTIN(OnSound) {
  // The first argument names the sound, so the settings that an action takes start at args[1]. The
  // template parameter fixes the action at compile time, which gives each table row its own
  // handler with this one lookup in front.
  CSound* sound = GetSound(Int(args, 0));
  if (!sound) {
    ShowRuntimeError("Sound does not exist.", false);
    return;
  }
  // Reached only with a sound that exists, so no action has to deal with a missing one. The
  // actions get no access to result and so cannot give the script a value.
  Act(sound->GetSample(), args);
}

void Play(int32_t s, const RValue*) { PlaySoundSample(s, false); }
void Loop(int32_t s, const RValue*) { PlaySoundSample(s, true); }
void Stop(int32_t s, const RValue*) { StopSoundSample(s); }
// Volume and Fade end in the same call. Volume passes 0 as its middle argument, where Fade passes
// the script's third one.
void Volume(int32_t s, const RValue* args) { SetSoundSampleVolume(s, 0, Num(args, 1)); }
// The script gives the level in args[1] and the integer in args[2], while the call takes them the
// other way round, so the swap here is intended.
void Fade(int32_t s, const RValue* args) { SetSoundSampleVolume(s, Int(args, 2), Num(args, 1)); }
void Pan(int32_t s, const RValue* args) { SetSoundSamplePan(s, Num(args, 1)); }
void EffectSet(int32_t s, const RValue* args) { SetSoundSampleEffects(s, Int(args, 1)); }
void Chorus(int32_t s, const RValue* args) {
  // Arguments 5 and 7 are read as integers and the others as reals. Flanger reads its seven
  // settings in the same pattern.
  SetSoundSampleChorus(s, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Int(args, 5), Num(args, 6),
                       Int(args, 7));
}
void Compressor(int32_t s, const RValue* args) {
  SetSoundSampleCompressor(s, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6));
}
void Echo(int32_t s, const RValue* args) {
  SetSoundSampleEcho(s, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Int(args, 5));
}
void Flanger(int32_t s, const RValue* args) {
  SetSoundSampleFlanger(s, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Int(args, 5), Num(args, 6),
                        Int(args, 7));
}
void Gargle(int32_t s, const RValue* args) { SetSoundSampleGargle(s, Int(args, 1), Int(args, 2)); }
void Equalizer(int32_t s, const RValue* args) { SetSoundSampleEqualizer(s, Num(args, 1), Num(args, 2), Num(args, 3)); }
void Reverb(int32_t s, const RValue* args) {
  SetSoundSampleReverb(s, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
void Position3D(int32_t s, const RValue* args) {
  SetSoundSample3DPosition(s, Num(args, 1), Num(args, 2), Num(args, 3));
}
void Velocity3D(int32_t s, const RValue* args) {
  SetSoundSample3DVelocity(s, Num(args, 1), Num(args, 2), Num(args, 3));
}
void Distance3D(int32_t s, const RValue* args) { SetSoundSample3DDistance(s, Num(args, 1), Num(args, 2)); }
void Cone3D(int32_t s, const RValue* args) {
  // Here arguments 4 and 5 are the integers, and the last one is a real again.
  SetSoundSample3DCone(s, Num(args, 1), Num(args, 2), Num(args, 3), Int(args, 4), Int(args, 5), Num(args, 6));
}

QV_BUILTIN(Builtin_sound_isplaying) {
  CSound* sound = GetSound(Int(args, 0));
  // A missing sound answers 0 without an error message, unlike the handlers made from OnSound. The
  // null test must stay first, because GetSample is called through the pointer.
  result.SetReal(sound && IsSoundSamplePlaying(sound->GetSample()) ? 1 : 0);
}
QV_BUILTIN(Builtin_sound_stop_all) { StopAllSoundSamples(); }
QV_BUILTIN(Builtin_sound_background_tempo) {
  SetSoundBackgroundTempo(Num(args, 0));
}
QV_BUILTIN(Builtin_sound_global_volume) {
  SetSoundGlobalVolume(Num(args, 0));
}
QV_BUILTIN(Builtin_sound_set_search_directory) {
  SetSoundSearchDirectory(args[0].str);
}

// ---- CD audio -------------------------------------------------------------------------

template <void (*Do)()>
QV_BUILTIN(CdCommand) { Do(); }
// CdFlag turns a yes or no into the reals 1 and 0, and CdNumber below widens an integer to a real.
// Neither reads args, so they suit only functions without arguments.
template <bool (*Ask)()>
QV_BUILTIN(CdFlag) { result.SetReal(Ask() ? 1 : 0); }
template <int32_t (*Ask)()>
QV_BUILTIN(CdNumber) { result.SetReal(Ask()); }

QV_BUILTIN(Builtin_cd_track_length) {
  result.SetReal(GetCDTrackLength(Int(args, 0)));
}
QV_BUILTIN(Builtin_cd_play) { PlayCD(Int(args, 0), Int(args, 1)); }
QV_BUILTIN(Builtin_cd_set_position) { SetCDPosition(Int(args, 0)); }
QV_BUILTIN(Builtin_cd_set_track_position) {
  SetCDTrackPosition(Int(args, 0));
}
// One command string for the CD device, with a reply of up to 255 characters.
QV_BUILTIN(Builtin_MCI_command) {
  result.SetString(SendMCICommand(args[0].str));
}


// name, handler, argument count (-1: any number). The order fixes the ids 1136 to 1177.
constexpr BuiltinTableEntry kSoundFunctions[] = {
#include "runner/names/Function_Sound_Table.h"
};

}  // namespace

void RegisterSoundFunctions() {
  // Ids follow the position in the table: the row at index 3 gets 1139. A row put in the middle
  // would shift the id of every row after it.
  RegisterBuiltinTable(kSoundFunctions);
}

}  // namespace qv
