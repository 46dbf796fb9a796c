// The model's answers to the language and to the event unit, installed together: the
// instances' resources (the sprite and path lists), the names of an error's place
// (events, objects, time lines), the time-line moments the event unit performs, the
// trigger names of trigger events, the input the error reporter forgets, and the
// instance world of the interpreter (the running room's instances). InstallSeams
// (game/Runner_Seams.h) runs it among the others; a program without the engine that
// compiles game code (the packer) runs it alone. Calling it again installs the same
// answers again.
#pragma once

namespace qv {

void InstallModelSeams();

}  // namespace qv
