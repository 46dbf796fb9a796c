#include "runner/game/Runner_Seams.h"

#include "runner/builtins/Constant_Resource.h"
#include "runner/builtins/Function_Library.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/model/Event_Name.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/game/Run_Main.h"
#include "runner/game/Runner_Form.h"
#include "runner/windows/Error_Form.h"

namespace qv {

void InstallSeams() {
  RegisterAllBuiltinFunctions();
  InstallResourceNameResolver();
  InstallDeviceResources();
  InstallSpriteResources();
  InstallObjectPlaceNames();
  InstallEventPlaceNames();
  InstallTimeLineSeams();
  InstallTriggerNameSource();
  InstallErrorWindow();
  InstallErrorInputClear();
  InstallCurrentRoomWorld();
  InstallDebuggerCommands();
  InstallCoverHooks(CoverHooksOfWindows());
}

}  // namespace qv
