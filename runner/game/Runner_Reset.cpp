/*
 * Puts the runner back to its starting state by calling each subsystem's own reset in a fixed
 * order. It keeps no state itself and goes from users to what they use: windows, the running game,
 * what the game made, its resources, then drawing. A subsystem that gains global state needs its
 * call added here, in the group that fits that order.
 */
#include "runner/game/Runner_Reset.h"

#include "runner/builtins/Function_Action.h"
#include "runner/builtins/Function_File.h"
#include "runner/builtins/Support_Data_Structures.h"
#include "runner/device/Graphics_3D.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/device/Graphics_Window.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Constant_Main.h"
#include "runner/model/DataNew_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Font_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Motion_Grid.h"
#include "runner/model/Object_Lists.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/multiplayer/DPlay_State.h"
#include "runner/render/Graphics_3D_Model.h"
#include "runner/render/Graphics_Text.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/render/Particle_Effect.h"
#include "runner/render/Particle_Main.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Script_Main.h"
#include "runner/script/Support_DLL.h"
#include "runner/script/Variable_Main.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/sound/Sound_Main.h"
#include "runner/support/Option_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/windows/Debug_Main.h"
#include "runner/windows/Error_Form.h"
#include "runner/windows/Help_Main.h"
#include "runner/windows/Run_Score.h"
#include "runner/windows/Runner_Splash.h"
#include "runner/world/Motion_Potential.h"

namespace qv {

void ResetRunner() {
  // The windows first: what they show reads the state below.
  Debugger.Reset();
  // This record, like the debugger's, help's and score's, also holds the form that RunnerMain
  // creates.
  SplashState.Reset();
  HelpState.Reset();
  ScoreState.Reset();
  ErrorLog.Reset();

  // The running game: its rooms and instances before the resources they use.
  RoomWorld.Reset();
  ObjectLists.Reset();
  EventState.Reset();
  // RunnerMain takes the exit code from GameAborting in this record, so a reset before that point
  // would lose how the game ended.
  GameState.Reset();
  // The cover hooks sit in this record too, but count as installed seams: InstallSeams runs once
  // at program start, so they have to outlast the reset.
  InputState.Reset();
  InitGlobalVariables();
  SoundState.Reset();
  MultiplayerState.Reset();

  // What the game made while it ran.
  DataStructures.Reset();
  ResetFileState();
  ClearMpGrids();
  ClearModels();
  ResetActionParticles();
  ResetEffectState();
  ResetParticleState();
  TransitionState.Reset();
  PotentialSettings.Reset();

  // The game's resources.
  RoomList.Reset();
  ClearObjects();
  ClearScripts();
  ClearTimeLines();
  ClearTriggers();
  ClearSprites();
  ClearBackgrounds();
  ClearFonts();
  ClearPaths();
  ClearSounds();
  ClearDataFiles();
  ClearUserConstants();
  ClearExtensionPackages();
  Extensions.Reset();
  // CleanUpRunner makes this call as well, but it also frees Direct3D and closes the sound system,
  // which stay up here.
  ShutdownDllFunctions();
  ResetGameSettings();

  // Drawing: text, shapes, 3D, surfaces, the device's render states and the window's
  // settings (the device and the window themselves stay).
  TextState.Reset();
  ResetDrawState();
  Reset3DState();
  // The device is kept, so surfaces and render states are not renewed with it and need their own
  // resets.
  FreeAllSurfaces();
  DeviceState.Reset();
  ResetWindowState();
}

}  // namespace qv
