// The action library: the built-ins that the actions of the objects' action lists call.
// The families' handlers live in the Action_ units (Action_Handlers.h).
#include "runner/builtins/Function_Action.h"
#include "runner/names/Builtin_Table.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/os/FileSystem.h"
#include "runner/builtins/Builtin_Handler.h"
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

using builtin_args::FilePath;
using builtin_args::Flag;
using builtin_args::Int;
using builtin_args::Num;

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

QV_BUILTIN(action_partsyst_create) {
  using namespace particle_actions;
  EnsureSystem();
  ClearParticleSystem(ActionParticles.ActionParticleSystem);
  SetParticleSystemDepth(ActionParticles.ActionParticleSystem, Int(args, 0));
  ActionParticles.ActionParticleTypes.fill(-1);
  ActionParticles.ActionParticleEmitters.fill(-1);
}

QV_BUILTIN(action_partsyst_destroy) {
  using namespace particle_actions;
  if (ActionParticles.ActionParticleSystem != -1) DestroyParticleSystem(ActionParticles.ActionParticleSystem);
  ActionParticles.ActionParticleSystem = -1;
}

QV_BUILTIN(action_partsyst_clear) {
  using namespace particle_actions;
  if (ActionParticles.ActionParticleSystem != -1) ClearParticles(ActionParticles.ActionParticleSystem);
}

QV_BUILTIN(action_parttype_create_old) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(args, 0));
  SetParticleTypeShape(t, Int(args, 1));
  SetParticleTypeSize(t, Num(args, 2), Num(args, 3), 0, 0);
  SetParticleTypeColor2(t, Int(args, 4), Int(args, 5));
}

QV_BUILTIN(action_parttype_create) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(args, 0));
  SetParticleTypeShape(t, Int(args, 1));
  SetParticleTypeSprite(t, Int(args, 2), true, false, false);
  SetParticleTypeSize(t, Num(args, 3), Num(args, 4), Num(args, 5), 0);
}

QV_BUILTIN(action_parttype_color) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(args, 0));
  if (Int(args, 1) == 0) {
    SetParticleTypeColorMix(t, Int(args, 2), Int(args, 3));
  } else {
    SetParticleTypeColor2(t, Int(args, 2), Int(args, 3));
  }
  SetParticleTypeAlpha2(t, Num(args, 4), Num(args, 5));
}

QV_BUILTIN(action_parttype_life) {
  using namespace particle_actions;
  SetParticleTypeLife(EnsureType(Int(args, 0)), Int(args, 1), Int(args, 2));
}

QV_BUILTIN(action_parttype_speed) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(args, 0));
  SetParticleTypeSpeed(t, Num(args, 1), Num(args, 2), -Num(args, 5), 0);
  SetParticleTypeDirection(t, Num(args, 3), Num(args, 4), 0, 0);
}

QV_BUILTIN(action_parttype_gravity) {
  using namespace particle_actions;
  SetParticleTypeGravity(EnsureType(Int(args, 0)), Num(args, 1), Num(args, 2));
}

// The secondary slots are read as they stand, not made.
QV_BUILTIN(action_parttype_secondary) {
  using namespace particle_actions;
  const int32_t t = EnsureType(Int(args, 0));
  SetParticleTypeStep(t, Int(args, 2), SlotId(ActionParticles.ActionParticleTypes, Int(args, 1)));
  SetParticleTypeDeath(t, Int(args, 4), SlotId(ActionParticles.ActionParticleTypes, Int(args, 3)));
}

// The region is in room coordinates, never relative.
QV_BUILTIN(action_partemit_create) {
  using namespace particle_actions;
  EnsureSystem();
  int32_t* slot = Slot(ActionParticles.ActionParticleEmitters, Int(args, 0));
  if (!slot) return;
  if (*slot == -1) *slot = CreateParticleEmitter(ActionParticles.ActionParticleSystem);
  SetParticleEmitterRegion(ActionParticles.ActionParticleSystem, *slot, Num(args, 2), Num(args, 3), Num(args, 4),
                           Num(args, 5), Int(args, 1), 0);
}

QV_BUILTIN(action_partemit_destroy) {
  using namespace particle_actions;
  EnsureSystem();
  int32_t* slot = Slot(ActionParticles.ActionParticleEmitters, Int(args, 0));
  if (!slot || *slot == -1) return;
  DestroyParticleEmitter(ActionParticles.ActionParticleSystem, *slot);
  *slot = -1;
}

// The emitter in the slot, or -1 after reporting that there is none.
int32_t SlotEmitter(const RValue* args) {
  using namespace particle_actions;
  EnsureSystem();
  const int32_t* slot = Slot(ActionParticles.ActionParticleEmitters, Int(args, 0));
  if (!slot) return -1;
  if (*slot == -1) ShowRuntimeError("The particle emitter must first be created.", false);
  return *slot;
}

QV_BUILTIN(action_partemit_burst) {
  using namespace particle_actions;
  const int32_t e = SlotEmitter(args);
  if (e == -1) return;
  BurstParticleEmitter(ActionParticles.ActionParticleSystem, e,
                       SlotId(ActionParticles.ActionParticleTypes, Int(args, 1)), Int(args, 2));
}

QV_BUILTIN(action_partemit_stream) {
  using namespace particle_actions;
  const int32_t e = SlotEmitter(args);
  if (e == -1) return;
  SetParticleEmitterStream(ActionParticles.ActionParticleSystem, e,
                           SlotId(ActionParticles.ActionParticleTypes, Int(args, 1)), Int(args, 2));
}

// (kind, x, y, size, colour, where): where below 0.5 puts the effect behind the instances.
QV_BUILTIN(action_effect) {
  using namespace particle_actions;
  double x = Num(args, 1), y = Num(args, 2);
  if (GameState.ArgumentRelative && self) {
    x += self->x;
    y += self->y;
  }
  CreateEffect(Num(args, 5) < 0.5, Int(args, 0), Int(args, 3), Int(args, 4), x, y);
}

// ---- Sounds ---------------------------------------------------------------------------

CSound* SoundArgument(const RValue* args) { return GetSound(Int(args, 0)); }

QV_BUILTIN(Builtin_action_sound) {
  CSound* sound = SoundArgument(args);
  if (!sound) {
    ShowRuntimeError("Trying to play non-existing sound.", false);
    return;
  }
  PlaySoundSample(sound->GetSample(), Flag(args, 1));
}
QV_BUILTIN(Builtin_action_end_sound) {
  CSound* sound = SoundArgument(args);
  if (!sound) {
    ShowRuntimeError("Trying to stop non-existing sound.", false);
    return;
  }
  StopSoundSample(sound->GetSample());
}
QV_BUILTIN(Builtin_action_if_sound) {
  CSound* sound = SoundArgument(args);
  result.SetReal(sound && IsSoundSamplePlaying(sound->GetSample()) ? 1 : 0);
}
// The sound keeps its kind and preload setting; what the replacement answers is not
// looked at.
QV_BUILTIN(Builtin_action_replace_sound) {
  const int32_t id = Int(args, 0);
  if (!SoundExists(id)) {
    ShowRuntimeError("Trying to replace non-existing resource.", false);
    return;
  }
  const std::string file = FilePath(args, 1);
  if (!platform::FileExists(file)) {
    ShowRuntimeError("File does not exist.", false);
    return;
  }
  const CSound* sound = GetSound(id);
  ReplaceSoundFromFile(id, file, sound->Kind(), sound->Preload());
}


// The obsolete action names share this handler: the call succeeds and changes nothing.
QV_BUILTIN(action_path_old) {}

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
