// The ready-made particle effects: twelve kinds in three sizes, made of particle types of
// their own in two particle systems of their own, one drawn below everything (depth
// 100000) and one above everything (depth -100000).
#pragma once

#include <cstdint>

namespace qv {

constexpr int32_t EFFECT_KIND_COUNT = 12;
constexpr int32_t EFFECT_TYPE_COUNT = 35;
constexpr double EFFECT_DEPTH_BELOW = 100000.0;
constexpr double EFFECT_DEPTH_ABOVE = -100000.0;

// Makes the effect of the kind (0..11; others make nothing) and size (0 small, 2 large,
// other values medium) at (x, y) in the system below or above.
void CreateEffect(bool below, int32_t kind, int32_t size, int32_t colour, double x, double y);
// Removes the particles of both effect systems; the systems and types stay.
void ClearEffects();
// No effect system and no effect type made yet: the state at program start (with the
// particle state reset alongside, ResetParticleState).
void ResetEffectState();
// Makes the two systems where they do not exist (any more), and the types once.
void EnsureEffectSystems();
// 1 at room speeds and frame rates up to 30; else the factor that makes the effects look
// as they do at 30 steps a second.
double GetEffectSpeedFactor();

// The ids of the two systems, -1 before the first effect.
int32_t GetEffectSystemBelow();
int32_t GetEffectSystemAbove();

}  // namespace qv
