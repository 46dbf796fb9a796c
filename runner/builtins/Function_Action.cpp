// The action library: the built-ins that the actions of the objects' action lists call.
// The families' handlers live in the Action_ units (Action_Handlers.h).
#include "runner/builtins/Function_Action.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/os/FileSystem.h"
#include "runner/builtins/Action_Handlers.h"
#include "runner/model/Instance_Class.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/render/Particle_Effect.h"
#include "runner/render/Particle_Main.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/sound/Sound_Main.h"

namespace qv {

namespace {

// ---- Particles without ids: one implicit system, sixteen type slots and sixteen
// emitter slots, addressed by slot number (the action's argument rounded). A number
// outside 0..15 names no slot: the action does nothing with it.
namespace particle_actions {

constexpr int32_t SLOT_COUNT = 16;

// The implicit system (-1 until the first action makes it) and the types and emitters
// in the slots (-1 for an empty slot): one record.
struct RActionParticles {
  int32_t ActionParticleSystem = -1;
  std::array<int32_t, SLOT_COUNT> ActionParticleTypes = EmptySlots();
  std::array<int32_t, SLOT_COUNT> ActionParticleEmitters = EmptySlots();

  static std::array<int32_t, SLOT_COUNT> EmptySlots() {
    std::array<int32_t, SLOT_COUNT> a{};
    a.fill(-1);
    return a;
  }
};
RActionParticles ActionParticles;

double Num(const RValue* a, int32_t i) { return a[i].real; }
int32_t Int(const RValue* a, int32_t i) { return RoundToInt(a[i].real); }

int32_t* Slot(std::array<int32_t, SLOT_COUNT>& slots, int32_t n) {
  return n >= 0 && n < SLOT_COUNT ? &slots[static_cast<size_t>(n)] : nullptr;
}

// The id a slot holds as it stands (-1 for an empty slot or a number outside 0..15).
int32_t SlotId(std::array<int32_t, SLOT_COUNT>& slots, int32_t n) {
  const int32_t* slot = Slot(slots, n);
  return slot ? *slot : -1;
}

void EnsureSystem() {
  if (ActionParticles.ActionParticleSystem == -1) ActionParticles.ActionParticleSystem = CreateParticleSystem();
}

// Ensures the system and the type in the slot; the type's id, -1 without a slot.
int32_t EnsureType(int32_t n) {
  EnsureSystem();
  int32_t* slot = Slot(ActionParticles.ActionParticleTypes, n);
  if (!slot) return -1;
  if (*slot == -1) *slot = CreateParticleType();
  return *slot;
}

}  // namespace particle_actions

void action_partsyst_create(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  EnsureSystem();
  ClearParticleSystem(ActionParticles.ActionParticleSystem);
  SetParticleSystemDepth(ActionParticles.ActionParticleSystem, Int(a, 0));
  ActionParticles.ActionParticleTypes.fill(-1);
  ActionParticles.ActionParticleEmitters.fill(-1);
}

void action_partsyst_destroy(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  using namespace particle_actions;
  if (ActionParticles.ActionParticleSystem != -1) DestroyParticleSystem(ActionParticles.ActionParticleSystem);
  ActionParticles.ActionParticleSystem = -1;
}

void action_partsyst_clear(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  using namespace particle_actions;
  if (ActionParticles.ActionParticleSystem != -1) ClearParticles(ActionParticles.ActionParticleSystem);
}

void action_parttype_create_old(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(a, 0));
  SetParticleTypeShape(t, Int(a, 1));
  SetParticleTypeSize(t, Num(a, 2), Num(a, 3), 0, 0);
  SetParticleTypeColor2(t, Int(a, 4), Int(a, 5));
}

void action_parttype_create(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(a, 0));
  SetParticleTypeShape(t, Int(a, 1));
  SetParticleTypeSprite(t, Int(a, 2), true, false, false);
  SetParticleTypeSize(t, Num(a, 3), Num(a, 4), Num(a, 5), 0);
}

void action_parttype_color(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(a, 0));
  if (Int(a, 1) == 0) {
    SetParticleTypeColorMix(t, Int(a, 2), Int(a, 3));
  } else {
    SetParticleTypeColor2(t, Int(a, 2), Int(a, 3));
  }
  SetParticleTypeAlpha2(t, Num(a, 4), Num(a, 5));
}

void action_parttype_life(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  SetParticleTypeLife(EnsureType(Int(a, 0)), Int(a, 1), Int(a, 2));
}

void action_parttype_speed(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(a, 0));
  SetParticleTypeSpeed(t, Num(a, 1), Num(a, 2), -Num(a, 5), 0);
  SetParticleTypeDirection(t, Num(a, 3), Num(a, 4), 0, 0);
}

void action_parttype_gravity(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  SetParticleTypeGravity(EnsureType(Int(a, 0)), Num(a, 1), Num(a, 2));
}

// The secondary slots are read as they stand, not made.
void action_parttype_secondary(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(a, 0));
  SetParticleTypeStep(t, Int(a, 2), SlotId(ActionParticles.ActionParticleTypes, Int(a, 1)));
  SetParticleTypeDeath(t, Int(a, 4), SlotId(ActionParticles.ActionParticleTypes, Int(a, 3)));
}

// The region is in room coordinates, never relative.
void action_partemit_create(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  EnsureSystem();
  int32_t* slot = Slot(ActionParticles.ActionParticleEmitters, Int(a, 0));
  if (!slot) return;
  if (*slot == -1) *slot = CreateParticleEmitter(ActionParticles.ActionParticleSystem);
  SetParticleEmitterRegion(ActionParticles.ActionParticleSystem, *slot, Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 1), 0);
}

void action_partemit_destroy(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  EnsureSystem();
  int32_t* slot = Slot(ActionParticles.ActionParticleEmitters, Int(a, 0));
  if (!slot || *slot == -1) return;
  DestroyParticleEmitter(ActionParticles.ActionParticleSystem, *slot);
  *slot = -1;
}

// The emitter in the slot, or -1 after reporting that there is none.
int32_t SlotEmitter(const RValue* a) {
  using namespace particle_actions;
  EnsureSystem();
  const int32_t* slot = Slot(ActionParticles.ActionParticleEmitters, Int(a, 0));
  if (!slot) return -1;
  if (*slot == -1) ShowRuntimeError("The particle emitter must first be created.", false);
  return *slot;
}

void action_partemit_burst(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t e = SlotEmitter(a);
  if (e == -1) return;
  BurstParticleEmitter(ActionParticles.ActionParticleSystem, e, SlotId(ActionParticles.ActionParticleTypes, Int(a, 1)), Int(a, 2));
}

void action_partemit_stream(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  const int32_t e = SlotEmitter(a);
  if (e == -1) return;
  SetParticleEmitterStream(ActionParticles.ActionParticleSystem, e, SlotId(ActionParticles.ActionParticleTypes, Int(a, 1)), Int(a, 2));
}

// (kind, x, y, size, colour, where): where below 0.5 puts the effect behind the instances.
void action_effect(CInstance* self, CInstance*, int32_t, const RValue* a, RValue&) {
  using namespace particle_actions;
  double x = Num(a, 1), y = Num(a, 2);
  if (GameState.ArgumentRelative && self) {
    x += self->x;
    y += self->y;
  }
  CreateEffect(Num(a, 5) < 0.5, Int(a, 0), Int(a, 3), Int(a, 4), x, y);
}

// ---- Sounds ---------------------------------------------------------------------------

CSound* SoundArgument(const RValue* args) { return GetSound(RoundToInt(args[0].real)); }

void Builtin_action_sound(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSound* sound = SoundArgument(args);
  if (!sound) {
    ShowRuntimeError("Trying to play non-existing sound.", false);
    return;
  }
  PlaySoundSample(sound->GetSample(), RealIsTrue(args[1].real));
}
void Builtin_action_end_sound(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSound* sound = SoundArgument(args);
  if (!sound) {
    ShowRuntimeError("Trying to stop non-existing sound.", false);
    return;
  }
  StopSoundSample(sound->GetSample());
}
void Builtin_action_if_sound(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  CSound* sound = SoundArgument(args);
  result.SetReal(sound && IsSoundSamplePlaying(sound->GetSample()) ? 1 : 0);
}
// The sound keeps its kind and preload setting; what the replacement answers is not
// looked at.
void Builtin_action_replace_sound(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = RoundToInt(args[0].real);
  if (!SoundExists(id)) {
    ShowRuntimeError("Trying to replace non-existing resource.", false);
    return;
  }
  const std::string file = platform::TranslatePath(args[1].str);
  if (!platform::FileExists(file)) {
    ShowRuntimeError("File does not exist.", false);
    return;
  }
  const CSound* sound = GetSound(id);
  ReplaceSoundFromFile(id, file, sound->Kind(), sound->Preload());
}


// The obsolete action names share this handler: the call succeeds and changes nothing.
void action_path_old(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {}

// name, handler, argument count (-1: any number). The order fixes the ids 0 to 134.
constexpr BuiltinTableEntry kActionFunctions[] = {
    // Obsolete names: one shared handler that does nothing
    {"action_path_old", action_path_old, 3},
    // (not obsolete: registered here among them)
    {"action_set_sprite", actions::action_set_sprite, 2},
    {"action_draw_font", action_path_old, 1},
    {"action_draw_font_old", action_path_old, 6},
    {"action_fill_color", action_path_old, 1},
    {"action_line_color", action_path_old, 1},
    {"action_highscore", action_path_old, 0},

    // Motion and paths
    {"action_move", actions::action_move, 2},
    {"action_set_motion", actions::action_set_motion, 2},
    {"action_set_hspeed", actions::action_set_hspeed, 1},
    {"action_set_vspeed", actions::action_set_vspeed, 1},
    {"action_set_gravity", actions::action_set_gravity, 2},
    {"action_set_friction", actions::action_set_friction, 1},
    {"action_move_point", actions::action_move_point, 3},
    {"action_move_to", actions::action_move_to, 2},
    {"action_move_start", actions::action_move_start, 0},
    {"action_move_random", actions::action_move_random, 2},
    {"action_snap", actions::action_snap, 2},
    {"action_wrap", actions::action_wrap, 1},
    {"action_reverse_xdir", actions::action_reverse_xdir, 0},
    {"action_reverse_ydir", actions::action_reverse_ydir, 0},
    {"action_move_contact", actions::action_move_contact, 3},
    {"action_bounce", actions::action_bounce, 2},
    {"action_path", actions::action_path, 4},
    {"action_path_end", actions::action_path_end, 0},
    {"action_path_position", actions::action_path_position, 1},
    {"action_path_speed", actions::action_path_speed, 1},
    {"action_linear_step", actions::action_linear_step, 4},
    {"action_potential_step", actions::action_potential_step, 4},

    // Instances, objects and sprites
    {"action_kill_object", actions::action_kill_object, 0},
    {"action_create_object", actions::action_create_object, 3},
    {"action_create_object_motion", actions::action_create_object_motion, 5},
    {"action_create_object_random", actions::action_create_object_random, 6},
    {"action_change_object", actions::action_change_object, 2},
    {"action_kill_position", actions::action_kill_position, 2},
    {"action_sprite_set", actions::action_sprite_set, 3},
    {"action_sprite_transform", actions::action_sprite_transform, 4},
    {"action_sprite_color", actions::action_sprite_color, 2},

    // Sounds, rooms, timing, time lines, dialogs, the game and replacing resources
    {"action_sound", Builtin_action_sound, 2},
    {"action_end_sound", Builtin_action_end_sound, 2},
    {"action_if_sound", Builtin_action_if_sound, 1},
    {"action_another_room", actions::action_another_room, 2},
    {"action_current_room", actions::action_current_room, 1},
    {"action_previous_room", actions::action_previous_room, 1},
    {"action_next_room", actions::action_next_room, 1},
    {"action_if_previous_room", actions::action_if_previous_room, 0},
    {"action_if_next_room", actions::action_if_next_room, 0},
    {"action_set_alarm", actions::action_set_alarm, 2},
    {"action_sleep", actions::action_sleep, 2},
    {"action_set_timeline", actions::action_set_timeline, 2},
    {"action_timeline_set", actions::action_timeline_set, 4},
    {"action_timeline_start", actions::action_timeline_start, 0},
    {"action_timeline_pause", actions::action_timeline_pause, 0},
    {"action_timeline_stop", actions::action_timeline_stop, 0},
    {"action_set_timeline_position", actions::action_set_timeline_position, 1},
    {"action_set_timeline_speed", actions::action_set_timeline_speed, 1},
    {"action_message", actions::action_message, 1},
    {"action_show_info", actions::action_show_info, 0},
    {"action_show_video", actions::action_show_video, 3},
    {"action_splash_video", actions::action_splash_video, 2},
    {"action_splash_text", actions::action_splash_text, 1},
    {"action_splash_image", actions::action_splash_image, 1},
    {"action_splash_web", actions::action_splash_web, 2},
    {"action_splash_settings", actions::action_splash_settings, 5},
    {"action_end_game", actions::action_end_game, 0},
    {"action_restart_game", actions::action_restart_game, 0},
    {"action_save_game", actions::action_save_game, 1},
    {"action_load_game", actions::action_load_game, 1},
    {"action_replace_sprite", actions::action_replace_sprite, 3},
    {"action_replace_sound", Builtin_action_replace_sound, 2},
    {"action_replace_background", actions::action_replace_background, 2},

    // Questions, scripts and variables
    {"action_if_empty", actions::action_if_empty, 3},
    {"action_if_collision", actions::action_if_collision, 3},
    {"action_if", actions::action_if, 1},
    {"action_if_number", actions::action_if_number, 3},
    {"action_if_object", actions::action_if_object, 3},
    {"action_if_question", actions::action_if_question, 1},
    {"action_if_dice", actions::action_if_dice, 1},
    {"action_if_mouse", actions::action_if_mouse, 1},
    {"action_if_aligned", actions::action_if_aligned, 2},
    {"action_execute_script", actions::action_execute_script, 6},
    {"action_inherited", actions::action_inherited, 0},
    {"action_if_variable", actions::action_if_variable, 3},
    {"action_draw_variable", actions::action_draw_variable, 3},

    // Score, lives, health and caption
    {"action_set_score", actions::action_set_score, 1},
    {"action_if_score", actions::action_if_score, 2},
    {"action_draw_score", actions::action_draw_score, 3},
    {"action_highscore_show", actions::action_highscore_show, 5},
    {"action_highscore_clear", actions::action_highscore_clear, 0},
    {"action_set_life", actions::action_set_life, 1},
    {"action_if_life", actions::action_if_life, 2},
    {"action_draw_life", actions::action_draw_life, 3},
    {"action_draw_life_images", actions::action_draw_life_images, 3},
    {"action_set_health", actions::action_set_health, 1},
    {"action_if_health", actions::action_if_health, 2},
    {"action_draw_health", actions::action_draw_health, 6},
    {"action_set_caption", actions::action_set_caption, 6},

    // Particles
    {"action_partsyst_create", action_partsyst_create, 1},
    {"action_partsyst_destroy", action_partsyst_destroy, 0},
    {"action_partsyst_clear", action_partsyst_clear, 0},
    {"action_parttype_create_old", action_parttype_create_old, 6},
    {"action_parttype_create", action_parttype_create, 6},
    {"action_parttype_color", action_parttype_color, 6},
    {"action_parttype_life", action_parttype_life, 3},
    {"action_parttype_speed", action_parttype_speed, 6},
    {"action_parttype_gravity", action_parttype_gravity, 3},
    {"action_parttype_secondary", action_parttype_secondary, 5},
    {"action_partemit_create", action_partemit_create, 6},
    {"action_partemit_destroy", action_partemit_destroy, 1},
    {"action_partemit_burst", action_partemit_burst, 3},
    {"action_partemit_stream", action_partemit_stream, 3},

    // CD, cursor and web page
    {"action_cd_play", actions::action_cd_play, 2},
    {"action_cd_stop", actions::action_cd_stop, 0},
    {"action_cd_pause", actions::action_cd_pause, 0},
    {"action_cd_resume", actions::action_cd_resume, 0},
    {"action_cd_present", actions::action_cd_present, 0},
    {"action_cd_playing", actions::action_cd_playing, 0},
    {"action_set_cursor", actions::action_set_cursor, 2},
    {"action_webpage", actions::action_webpage, 1},

    // Drawing
    {"action_draw_sprite", actions::action_draw_sprite, 4},
    {"action_draw_background", actions::action_draw_background, 4},
    {"action_draw_text", actions::action_draw_text, 3},
    {"action_draw_text_transformed", actions::action_draw_text_transformed, 6},
    {"action_draw_rectangle", actions::action_draw_rectangle, 5},
    {"action_draw_gradient_hor", actions::action_draw_gradient_hor, 6},
    {"action_draw_gradient_vert", actions::action_draw_gradient_vert, 6},
    {"action_draw_ellipse", actions::action_draw_ellipse, 5},
    {"action_draw_ellipse_gradient", actions::action_draw_ellipse_gradient, 6},
    {"action_draw_line", actions::action_draw_line, 4},
    {"action_draw_arrow", actions::action_draw_arrow, 5},
    {"action_color", actions::action_color, 1},
    {"action_font", actions::action_font, 2},

    // Window and effects
    {"action_fullscreen", actions::action_fullscreen, 1},
    {"action_snapshot", actions::action_snapshot, 1},
    {"action_effect", action_effect, 6},
};

}  // namespace

void RegisterActionFunctions() {
  RegisterBuiltinTable(kActionFunctions);
}

void ResetActionParticles() { particle_actions::ActionParticles = particle_actions::RActionParticles(); }

}  // namespace qv
