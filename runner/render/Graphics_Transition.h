// Room transitions: the animation from the last image of the old room to the first image
// of the new one at a room change. Leaving the room draws it into one surface and makes a
// second surface the drawing target, so that the new room's first frame lands there;
// after that frame the transition draws its frames from the two surfaces into the back
// buffer and presents each one. Kinds 1 to 21 are built in; a game can bind any kind to a
// script or extension function of its own, which then draws each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The highest kind number a game may bind, plus one.
constexpr int32_t TRANSITION_KIND_LIMIT = 1000000;
// The tables grow to kind + this many entries when a kind beyond them is bound.
constexpr int32_t TRANSITION_TABLE_GROWTH = 1000;

// The transitions the game defined, the length of one and the one being played: one
// record, read through TransitionState.
struct RTransitionState {
  // By kind: the bound function's id (a script, an extension function or a built-in),
  // -1 for none, and the name it was bound by (for error messages). Both start empty,
  // only grow, and keep their bindings to the end of the program.
  std::vector<int32_t> UserTransitionFunctions;
  std::vector<std::string> UserTransitionNames;
  // The frames a transition takes, less one (the built-in variable transition_steps);
  // 80 at program start. Values below 1 are stored as 1.
  int32_t TransitionSteps = 80;
  // The kind PrepareTransition took (-1 when its surfaces could not be made) and the
  // two surfaces holding the rooms' images (-1 when none).
  int32_t ActiveTransition = 0;
  int32_t TransitionOldSurface = -1, TransitionNewSurface = -1;
  // No binding, 80 steps, none being played (the surfaces are the surface table's).
  void Reset() { *this = RTransitionState(); }
};
extern RTransitionState TransitionState;

bool BuiltinTransitionExists(int32_t kind);  // 1 to 21
bool UserTransitionExists(int32_t kind);
bool TransitionExists(int32_t kind);
// Binds kind (1 <= kind < 1000000; other kinds are ignored) to the function id.
void SetUserTransition(int32_t kind, const std::string& name, int32_t id);
// Looks name up as a script, extension function or built-in; when found, binds kind
// to it. The result is whether the name was found, whatever kind is.
bool DefineTransition(int32_t kind, const std::string& name);

void SetTransitionSteps(int32_t steps);
int32_t GetTransitionSteps();


// Before a room is left: draws the room into a new surface and makes a second one the
// drawing target. Nothing for a kind that does not exist. Surfaces left from a room start
// that did not play its transition are released first. Always true.
bool PrepareTransition(int32_t kind);
// After the new room's first frame: without a transition, presents that frame (the
// result is EndFrame's); else plays transition_steps + 1 frames, fractions 0 to 1, frees
// both surfaces and gives false.
bool RunTransition();
// One frame at fraction t (0..1) from the two surfaces into the current target.
void DrawBuiltinTransition(int32_t kind, double t);
// Calls the kind's function with the two surfaces, the drawing area's size and t; a
// failing call is reported, not fatal.
void DrawUserTransition(int32_t kind, double t);

}  // namespace qv
