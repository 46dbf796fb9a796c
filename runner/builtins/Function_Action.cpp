// The action library: the built-ins that the actions of the objects' action lists call.
// The families' handlers live in the Action_ units (Action_Handlers.h).
#include "runner/builtins/Function_Action.h"
#include "runner/names/Builtin_Table.h"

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
#include "runner/names/Function_Action_Table.h"
};

}  // namespace

void RegisterActionFunctions() {
  RegisterBuiltinTable(kActionFunctions);
}

void ResetActionParticles() { particle_actions::ActionParticles = particle_actions::RActionParticles(); }

}  // namespace qv
