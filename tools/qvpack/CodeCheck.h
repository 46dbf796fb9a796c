// The check of a game's code when it is packed: every code text is compiled with the
// runner's own compiler, knowing the names the runner knows when it compiles them (the
// built-in functions, variables and constants, the game's resources, scripts, extension
// functions, trigger constants and the constants defined before), in the order the
// runner prepares them when the game starts (the extension packages' constants and
// script functions, the game's constants, triggers, scripts, time lines, objects, then
// the library initialization code and the creation codes), so that code the runner
// would refuse is refused before anything is written.
#pragma once

#include <string>

#include "tools/qvpack/GameWriter.h"

namespace qvpack {

// False at the first code text that does not compile, with the runner's own report for
// it placed in the source folder: "FILE:LINE: " and the report's lines as the runner's
// error window shows them (the report cut at its CRs). LINE is the file's line of the
// code line the report names, else the line of the entry that holds the code.
//
// A constant's value is run as when the game starts, so the code after it knows its
// value, when it calls only self-contained built-ins (arithmetic, texts, colours) or
// scripts (which cannot run yet: the definition fails, as at the start) and reads no
// built-in variable. Any other value (an extension function, a built-in that needs the
// running game, a built-in variable) gets its value only when the game starts, so until
// then its name is compiled as a variable's.
//
// The game's resources go into the runner's lists (read back from the data the source
// makes, as the runner reads them): the check is made once per process.
bool CheckGameCode(const GameSource& source, std::string& error);

// The runner's report of a compile failure placed at the code's first line (see above).
std::string PlacedReport(const SourcePlace& place, const std::string& report);

}  // namespace qvpack
