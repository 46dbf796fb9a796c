/*
 * Connects the subsystems through their registration calls; RunnerMain runs it once, before the
 * language is bound and the forms exist.
 */
#include "runner/game/Runner_Seams.h"

#include "runner/builtins/Constant_Resource.h"
#include "runner/builtins/Function_Library.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Model_Seams.h"
#include "runner/game/Run_Main.h"
#include "runner/game/Runner_Form.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/windows/Error_Form.h"

namespace qv {

void InstallSeams() {
  RegisterAllBuiltinFunctions();
  InstallResourceNameResolver();
  InstallDeviceResources();
  InstallImageTextures();
  InstallModelSeams();
  InstallSoundSamples();
  InstallErrorWindow();
  InstallDebuggerCommands();
  // The hooks capture nothing and ask at each call which window covers the game, so they can be
  // installed this early.
  InstallCoverHooks(CoverHooksOfWindows());
}

}  // namespace qv
