// The sound family's built-ins in id order, a line each: QV_FUNCTION(name, handler,
// argument count), or QV_SELF_CONTAINED_FUNCTION for one that needs nothing of the
// running game. No include guard: the family's unit reads the list into its table with
// the handlers (runner/names/Builtin_Table.h), the built-in names
// (runner/names/Builtin_Names) read it without them.
// Playing
QV_FUNCTION("sound_play", OnSound<Play>, 1)
QV_FUNCTION("sound_loop", OnSound<Loop>, 1)
QV_FUNCTION("sound_stop", OnSound<Stop>, 1)
QV_FUNCTION("sound_stop_all", Builtin_sound_stop_all, 0)
QV_FUNCTION("sound_isplaying", Builtin_sound_isplaying, 1)
QV_FUNCTION("sound_volume", OnSound<Volume>, 2)
QV_FUNCTION("sound_fade", OnSound<Fade>, 3)
QV_FUNCTION("sound_pan", OnSound<Pan>, 2)
QV_FUNCTION("sound_background_tempo", Builtin_sound_background_tempo, 1)
QV_FUNCTION("sound_global_volume", Builtin_sound_global_volume, 1)
QV_FUNCTION("sound_set_search_directory", Builtin_sound_set_search_directory, 1)

// Effects
QV_FUNCTION("sound_effect_set", OnSound<EffectSet>, 2)
QV_FUNCTION("sound_effect_chorus", OnSound<Chorus>, 8)
QV_FUNCTION("sound_effect_compressor", OnSound<Compressor>, 7)
QV_FUNCTION("sound_effect_echo", OnSound<Echo>, 6)
QV_FUNCTION("sound_effect_flanger", OnSound<Flanger>, 8)
QV_FUNCTION("sound_effect_gargle", OnSound<Gargle>, 3)
QV_FUNCTION("sound_effect_equalizer", OnSound<Equalizer>, 4)
QV_FUNCTION("sound_effect_reverb", OnSound<Reverb>, 5)

// 3D positions
QV_FUNCTION("sound_3d_set_sound_position", OnSound<Position3D>, 4)
QV_FUNCTION("sound_3d_set_sound_velocity", OnSound<Velocity3D>, 4)
QV_FUNCTION("sound_3d_set_sound_distance", OnSound<Distance3D>, 3)
QV_FUNCTION("sound_3d_set_sound_cone", OnSound<Cone3D>, 7)

// CD audio
QV_FUNCTION("cd_init", CdCommand<InitCD>, 0)
QV_FUNCTION("cd_present", CdFlag<IsCDPresent>, 0)
QV_FUNCTION("cd_number", CdNumber<GetCDTrackCount>, 0)
QV_FUNCTION("cd_playing", CdFlag<IsCDPlaying>, 0)
QV_FUNCTION("cd_paused", CdFlag<IsCDPaused>, 0)
QV_FUNCTION("cd_track", CdNumber<GetCDTrack>, 0)
QV_FUNCTION("cd_length", CdNumber<GetCDLength>, 0)
QV_FUNCTION("cd_track_length", Builtin_cd_track_length, 1)
QV_FUNCTION("cd_position", CdNumber<GetCDPosition>, 0)
QV_FUNCTION("cd_track_position", CdNumber<GetCDTrackPosition>, 0)
QV_FUNCTION("cd_play", Builtin_cd_play, 2)
QV_FUNCTION("cd_stop", CdCommand<StopCD>, 0)
QV_FUNCTION("cd_pause", CdCommand<PauseCD>, 0)
QV_FUNCTION("cd_resume", CdCommand<ResumeCD>, 0)
QV_FUNCTION("cd_set_position", Builtin_cd_set_position, 1)
QV_FUNCTION("cd_set_track_position", Builtin_cd_set_track_position, 1)
QV_FUNCTION("cd_open_door", CdCommand<OpenCDDoor>, 0)
QV_FUNCTION("cd_close_door", CdCommand<CloseCDDoor>, 0)

// MCI
QV_FUNCTION("MCI_command", Builtin_MCI_command, 1)
