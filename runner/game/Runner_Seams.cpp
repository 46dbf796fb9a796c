#include "runner/game/Runner_Seams.h"

#include "runner/builtins/Constant_Resource.h"
#include "runner/builtins/Function_Library.h"
#include "runner/core/IO_Main.h"
#include "runner/core/Object_Main.h"
#include "runner/core/Room_Main.h"
#include "runner/core/Sprite_Main.h"
#include "runner/core/TimeLine_Main.h"
#include "runner/core/Trigger_Main.h"
#include "runner/game/Run_Main.h"
#include "runner/game/Runner_Form.h"

namespace qv {

void InstallSeams() {
  RegisterAllBuiltinFunctions();
  InstallResourceNameResolver();
  InstallSpriteResources();
  InstallObjectPlaceNames();
  InstallTimeLineSeams();
  InstallTriggerNameSource();
  InstallErrorInputClear();
  InstallCurrentRoomWorld();
  InstallDebuggerCommands();
  InstallCoverHooks(CoverHooksOfWindows());
}

}  // namespace qv
