// Playing and shaping sounds, CD audio and raw MCI commands.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Sound.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 1136 to 1177.
constexpr BuiltinTableEntry kSoundFunctions[] = {
    // Playing
    {"sound_play", NotAvailable<"sound_play">, 1},
    {"sound_loop", NotAvailable<"sound_loop">, 1},
    {"sound_stop", NotAvailable<"sound_stop">, 1},
    {"sound_stop_all", NotAvailable<"sound_stop_all">, 0},
    {"sound_isplaying", NotAvailable<"sound_isplaying">, 1},
    {"sound_volume", NotAvailable<"sound_volume">, 2},
    {"sound_fade", NotAvailable<"sound_fade">, 3},
    {"sound_pan", NotAvailable<"sound_pan">, 2},
    {"sound_background_tempo", NotAvailable<"sound_background_tempo">, 1},
    {"sound_global_volume", NotAvailable<"sound_global_volume">, 1},
    {"sound_set_search_directory", NotAvailable<"sound_set_search_directory">, 1},

    // Effects
    {"sound_effect_set", NotAvailable<"sound_effect_set">, 2},
    {"sound_effect_chorus", NotAvailable<"sound_effect_chorus">, 8},
    {"sound_effect_compressor", NotAvailable<"sound_effect_compressor">, 7},
    {"sound_effect_echo", NotAvailable<"sound_effect_echo">, 6},
    {"sound_effect_flanger", NotAvailable<"sound_effect_flanger">, 8},
    {"sound_effect_gargle", NotAvailable<"sound_effect_gargle">, 3},
    {"sound_effect_equalizer", NotAvailable<"sound_effect_equalizer">, 4},
    {"sound_effect_reverb", NotAvailable<"sound_effect_reverb">, 5},

    // 3D positions
    {"sound_3d_set_sound_position", NotAvailable<"sound_3d_set_sound_position">, 4},
    {"sound_3d_set_sound_velocity", NotAvailable<"sound_3d_set_sound_velocity">, 4},
    {"sound_3d_set_sound_distance", NotAvailable<"sound_3d_set_sound_distance">, 3},
    {"sound_3d_set_sound_cone", NotAvailable<"sound_3d_set_sound_cone">, 7},

    // CD audio
    {"cd_init", NotAvailable<"cd_init">, 0},
    {"cd_present", NotAvailable<"cd_present">, 0},
    {"cd_number", NotAvailable<"cd_number">, 0},
    {"cd_playing", NotAvailable<"cd_playing">, 0},
    {"cd_paused", NotAvailable<"cd_paused">, 0},
    {"cd_track", NotAvailable<"cd_track">, 0},
    {"cd_length", NotAvailable<"cd_length">, 0},
    {"cd_track_length", NotAvailable<"cd_track_length">, 1},
    {"cd_position", NotAvailable<"cd_position">, 0},
    {"cd_track_position", NotAvailable<"cd_track_position">, 0},
    {"cd_play", NotAvailable<"cd_play">, 2},
    {"cd_stop", NotAvailable<"cd_stop">, 0},
    {"cd_pause", NotAvailable<"cd_pause">, 0},
    {"cd_resume", NotAvailable<"cd_resume">, 0},
    {"cd_set_position", NotAvailable<"cd_set_position">, 1},
    {"cd_set_track_position", NotAvailable<"cd_set_track_position">, 1},
    {"cd_open_door", NotAvailable<"cd_open_door">, 0},
    {"cd_close_door", NotAvailable<"cd_close_door">, 0},

    // MCI
    {"MCI_command", NotAvailable<"MCI_command">, 1},
};

}  // namespace

void RegisterSoundFunctions() {
  RegisterBuiltinTable(kSoundFunctions);
}

}  // namespace qv
