// The check of a game's code when it is packed: every code text is compiled with the
// runner's own compiler, knowing the names the runner knows when it compiles them (the
// built-in functions, variables and constants, the game's resources, scripts, extension
// functions, trigger constants and its own constants), in the order the runner compiles
// them, so that code the runner would refuse is refused before anything is written.
#pragma once

#include <string>

#include "tools/qvpack/GameWriter.h"

namespace qvpack {

// False at the first code text that does not compile, with the runner's own report for
// it placed in the source folder: "FILE:LINE: " and the report's lines as the runner's
// error window shows them (the report cut at its CRs). LINE is the file's line of the
// code line the report names, else the line of the entry that holds the code.
//
// A constant is known to the code after it when its value is a constant expression; one
// whose value needs code to run (a function call, a variable) gets its value only when
// the game starts, so until then its name is compiled as a variable's.
//
// The game's resources go into the runner's lists (read back from the data the source
// makes, as the runner reads them): the check is made once per process.
bool CheckGameCode(const GameSource& source, std::string& error);

// The runner's report of a compile failure placed at the code's first line (see above).
std::string PlacedReport(const SourcePlace& place, const std::string& report);

}  // namespace qvpack
