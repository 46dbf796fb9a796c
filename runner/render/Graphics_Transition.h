// Room transitions: the kinds a game may play at a room change and the kinds bound to
// the game's own functions.
//
// Only the table of kinds lives here so far; preparing the two surfaces and drawing the
// frames of a transition (PrepareTransition, RunTransition and the per-kind drawing)
// arrive with the surfaces and are not built yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The highest kind number a game may bind, plus one.
constexpr int32_t TRANSITION_KIND_LIMIT = 1000000;
// The tables grow to kind + this many entries when a kind beyond them is bound.
constexpr int32_t TRANSITION_TABLE_GROWTH = 1000;

// By kind: the bound function's id (a script, an extension function or a built-in),
// -1 for none, and the name it was bound by (for error messages). Both start empty,
// only grow, and keep their bindings to the end of the program.
extern std::vector<int32_t> UserTransitionFunctions;
extern std::vector<std::string> UserTransitionNames;

bool BuiltinTransitionExists(int32_t kind);  // 1 to 21
bool UserTransitionExists(int32_t kind);
bool TransitionExists(int32_t kind);
// Binds kind (1 <= kind < 1000000; other kinds are ignored) to the function id.
void SetUserTransition(int32_t kind, const std::string& name, int32_t id);
// Looks name up as a script, extension function or built-in; when found, binds kind
// to it. The result is whether the name was found, whatever kind is.
bool DefineTransition(int32_t kind, const std::string& name);

// The frames a transition takes, less one (the built-in variable transition_steps);
// 80 at program start. Values below 1 are stored as 1.
extern int32_t TransitionSteps;
void SetTransitionSteps(int32_t steps);
int32_t GetTransitionSteps();

}  // namespace qv
