/*
 * Runs the family registrars in sequence behind a one-time flag, then adds the resource names and
 * built-in variables that compiling game code relies on.
 */
#include "runner/builtins/Function_Library.h"

#include "runner/builtins/Constant_Resource.h"
#include "runner/builtins/Function_3D.h"
#include "runner/builtins/Function_Action.h"
#include "runner/builtins/Function_Data_Structures.h"
#include "runner/builtins/Function_File.h"
#include "runner/builtins/Function_Game.h"
#include "runner/builtins/Function_Graphics.h"
#include "runner/builtins/Function_Interaction.h"
#include "runner/builtins/Function_Math.h"
#include "runner/builtins/Function_Misc.h"
#include "runner/builtins/Function_Particles.h"
#include "runner/builtins/Function_Resource.h"
#include "runner/builtins/Function_Sound.h"
#include "runner/builtins/Function_DPlay.h"
#include "runner/builtins/Variable_BuiltIn.h"

namespace qv {

void RegisterAllBuiltinFunctions() {
  static bool registered = false;
  if (registered) return;
  // Set before the registrars run, so a nested call would return at once.
  registered = true;
  // This order gives the ids: each family's range follows the one before it.
  RegisterActionFunctions();
  // Takes ids 135 to 197 for its 63 entries; one more entry here would move every later family up
  // by one.
  RegisterMathFunctions();
  RegisterGraphicsFunctions();
  RegisterGameFunctions();
  RegisterFileFunctions();
  // Ends at id 660, so the next family starts at 661.
  RegisterInteractionFunctions();
  RegisterDPlayFunctions();
  RegisterMiscFunctions();
  RegisterResourceFunctions();
  RegisterParticleFunctions();
  RegisterDataStructureFunctions();
  RegisterSoundFunctions();
  Register3DFunctions();
}

void BindLanguageToEngine() {
  RegisterAllBuiltinFunctions();
  // The flag above covers only the functions; this call and the next run on every bind, so both
  // must tolerate repeats.
  InstallResourceNameResolver();
  InitializeVariableBuiltInUnit();
}

}  // namespace qv
