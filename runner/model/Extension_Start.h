// The extension packages' part of the game's start and end, which runs their code: the
// packages' constants defined, their functions prepared, and each file's initialization
// and finalization function called for a temporary instance.
#pragma once

namespace qv {

// Defines the constants, binds the DLL functions and compiles the script functions;
// a script that does not compile is a fatal error and gives false.
bool PrepareExtensionPackages();
// Its first step: the constants of every file of every package, in order (each shows
// its own message when it cannot be defined). The rest is SizeExtensionTables, then
// PrepareExtensionFunction for each function of each file of each package
// (Extension_Main.h).
void DefineExtensionConstants();
// The initialization (finalization) function of every file that names one, in package
// and file order, for a temporary instance; false after the first failure, which was
// reported as fatal (also in secure mode, where packages are refused).
bool CallExtensionInitFunctions();
bool CallExtensionFinalFunctions();

}  // namespace qv
