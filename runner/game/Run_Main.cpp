#include "runner/model/Extension_Start.h"
#include "runner/game/Run_Main.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "platform/app/App.h"
#include "platform/app/Input.h"
#include "platform/os/Signals.h"
#include "runner/model/Event_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Lists.h"
#include "runner/support/Option_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Creation.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Random.h"
#include "runner/support/Support_Various.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/device/Graphics_Window.h"
#include "runner/render/Particle_Effect.h"
#include "runner/render/Particle_Main.h"
#include "runner/render/Room_Draw.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Variable_Main.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/windows/Debug_Automation.h"
#include "runner/windows/Debug_Main.h"
#include "runner/windows/Help_Main.h"

namespace qv {

namespace {

// Event numbers of the other events (type 7) the game and room changes perform.
constexpr int32_t EVENT_OTHER = 7;
constexpr int32_t OTHER_GAME_START = 2;
constexpr int32_t OTHER_GAME_END = 3;
constexpr int32_t OTHER_ROOM_START = 4;
constexpr int32_t OTHER_ROOM_END = 5;
constexpr int32_t OTHER_ANIMATION_END = 7;
constexpr int32_t OTHER_PATH_END = 8;

// The moments of HandleStepEvents.
constexpr int32_t STEP_NORMAL = 0;
constexpr int32_t STEP_BEGIN = 1;
constexpr int32_t STEP_END = 2;

constexpr int64_t MAX_FRAME_WAIT = 1000000;

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_F1 = 112;
constexpr int32_t KEY_F4 = 115;
constexpr int32_t KEY_F5 = 116;
constexpr int32_t KEY_F6 = 117;
constexpr int32_t KEY_F9 = 120;

// The input the automation seam has for the step about to run is posted first.
void ProcessPendingMessages() {
  platform::PostAutomationInput(GameState.StepCounter);
  platform::App().ProcessMessages();
}

// The debugger's automation takes its turn between two steps (debug mode only).
void RunDebuggerAutomation() {
  if (GameState.DebugMode) RunDueDebuggerCommands(true);
}

// A request is pending: events are not performed and the step ends after its phase.
bool RequestPending() { return GameState.RoomRequest != ROOM_REQUEST_NONE || GameState.GameAborting; }

// Without a window system (headless runs) there is no focus: the game window counts as
// active, so input fed through the automation seam is not cleared.
bool GameWindowActive() {
  if (platform::App().Headless()) return true;
  if (GetWindowId() == 0) return true;
  return GetWindowHasFocus();
}

// Compiles text as statements and runs it for self; the errors go to the reporter as
// "COMPILATION ERROR in " / "EXECUTION ERROR in " + place + CR + message, not fatal.
void RunCreationCode(const std::string& text, const std::string& place, CInstance* self) {
  CCode code(text, false);
  if (!CompileCreationCode(code, place)) return;
  RValue result;
  if (!ExecuteCode(self, self, code, result)) {
    const std::string message = TakeErrorText();
    ReportError("EXECUTION ERROR in " + place + "\r" + message, false);
  }
}

void AddArrivingInstances(CRoom& room) {
  for (std::unique_ptr<CInstance>& carried : RoomWorld.CarriedInstances) {
    for (int32_t i = 0; i < room.GetInstanceCount(); ++i) {
      CInstance* instance = room.GetInstance(i);
      if (instance && instance->id == carried->id) instance->deleted = true;
    }
    CInstance* arrived = room.AddInstance(carried->object_index, carried->x, carried->y);
    arrived->Assign(*carried);
    carried.reset();
  }
}

void RunDefinitionInstances(CRoom& room, int32_t index, int32_t definitionCount) {
  for (int32_t i = 0; i < definitionCount; ++i) {
    CInstance* instance = room.GetInstance(i);
    if (!instance || instance->deleted) continue;
    if (!instance->creation_code.empty()) {
      RunCreationCode(instance->creation_code, InstanceCreationCodePlace(instance->id, index), instance);
    }
    PerformObjectEvent(instance, instance, instance->object_index, 0, 0);
  }
}

void MoveInstances(CRoom& room) {
  const int32_t count = room.GetInstanceCount();
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = room.GetInstance(i);
    if (!instance) continue;
    instance->ApplyFrictionGravity();
    if (instance->AdvancePath()) PerformEvent(instance, instance, EVENT_OTHER, OTHER_PATH_END);
    instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
  }
}

// The first count instances of the list: those the purge left, which the drawing sorted
// by depth. Instances that draw events created come after them and start their
// animation in the next step.
void AnimateInstances(CRoom& room, int32_t count) {
  for (int32_t i = 0; i < count && i < room.GetInstanceCount(); ++i) {
    CInstance* instance = room.GetInstance(i);
    if (!instance) continue;
    instance->image_index += instance->image_speed;
    const int32_t images = instance->GetImageNumber();
    if (std::floor(instance->image_index) >= images) {
      instance->image_index -= images;
      PerformEvent(instance, instance, EVENT_OTHER, OTHER_ANIMATION_END);
    }
  }
}

}  // namespace

bool KeepsRoomState(int32_t index) {
  return index >= 0 && (index < GetRoomCount() || static_cast<size_t>(index) < RoomWorld.RoomStates.size());
}

void SetRoomRequest(int32_t request) {
  if (FatalStopPending()) return;
  GameState.RoomRequest = request;
}

void InstallDebuggerCommands() {
  SetDebuggerCommands({RunGame, PauseGame, StepGame, StopGame, [] { SetRoomRequest(ROOM_REQUEST_RESTART); }});
}

void RunGame() {
  if (!GameState.GameRunning) {
    GameState.GameRunning = true;
    StartGame();
  }
  GameState.GameRunning = true;
  GameState.GamePaused = false;
  RunMainLoop();
  if (!GameState.GameRunning) FinishGame();
}

void StopGame() {
  if (GameState.GamePaused) FinishGame();
  GameState.GameRunning = false;
  GameState.GamePaused = false;
}

void PauseGame() { GameState.GamePaused = true; }

void StepGame() {
  if (GameState.GameRunning && GameState.GamePaused) RunSingleStep();
}

void StartGame() {
  InstallCurrentRoomWorld();
  RebuildObjectLists();
  InitGlobalVariables();
  GameState.Score = 0;
  GameState.Lives = -1;
  GameState.CursorSprite = -1;
  GameState.StepCounter = 0;
  GameState.TransitionKind = 0;
  RandomizeSeed();
  RunLibraryInitCode();
  // A failing initialization function was reported as fatal: no room is entered.
  if (!CallExtensionInitFunctions() || FatalStopPending()) {
    GameState.RoomRequest = ROOM_REQUEST_FATAL;
    return;
  }
  SetWindowCursor(GameSettings.ShowMouseCursor ? 0 : -1);
  RoomWorld.RoomStates.clear();
  RoomWorld.RoomStates.resize(static_cast<size_t>(GetRoomCount()));
  RoomWorld.CarriedInstances.clear();
  // A first room that does not exist (a game without rooms has the order 0 and no room
  // 0) is played as a room with the defaults and no instances, until the player ends it.
  StartRoom(GetFirstRoom(), true);
}

void FinishGame() {
  if (RoomWorld.CurrentRoom) EndRoom(true);
  RoomWorld.CurrentRoom.reset();
  RoomWorld.RoomStates.clear();
  RoomWorld.CarriedInstances.clear();
  if (CallExtensionFinalFunctions()) SetWindowCursor(0);
}

void EndRoom(bool gameEnds) {
  if (!RoomWorld.CurrentRoom) return;
  PrepareTransition(GameState.TransitionKind);
  CRoom& room = *RoomWorld.CurrentRoom;
  room.PurgeDestroyedInstances();
  // The events below run whatever was requested; the request comes back afterwards,
  // except that a fatal stop (or the player's Abort) during these events wins.
  const int32_t saved = GameState.RoomRequest;
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  PerformEventForAll(EVENT_OTHER, OTHER_ROOM_END);
  if (gameEnds) PerformEventForAll(EVENT_OTHER, OTHER_GAME_END);
  GameState.RoomRequest = FatalStopPending() ? ROOM_REQUEST_FATAL : saved;
  RoomWorld.CarriedInstances.clear();
  RoomWorld.CarriedInstances.reserve(10);
  for (int32_t i = 0; i < room.GetInstanceCount(); ++i) {
    CInstance* instance = room.GetInstance(i);
    if (!instance || instance->deleted || !instance->persistent) continue;
    auto copy = std::make_unique<CInstance>(instance->id, instance->x, instance->y, instance->object_index);
    copy->Assign(*instance);
    RoomWorld.CarriedInstances.push_back(std::move(copy));
    instance->deleted = true;
  }
  if (room.room_persistent && KeepsRoomState(GameState.CurrentRoomIndex)) {
    if (RoomWorld.RoomStates.size() < static_cast<size_t>(GameState.CurrentRoomIndex) + 1) {
      RoomWorld.RoomStates.resize(static_cast<size_t>(GameState.CurrentRoomIndex) + 1);
    }
    RoomWorld.RoomStates[static_cast<size_t>(GameState.CurrentRoomIndex)] = std::move(RoomWorld.CurrentRoom);
  }
  RoomWorld.CurrentRoom.reset();
}

void StartRoom(int32_t index, bool first) {
  SetRoomRequest(ROOM_REQUEST_NONE);
  ClearInput();
  ClearEffects();
  GameState.CurrentRoomIndex = index;
  std::unique_ptr<CRoom> kept;
  if (KeepsRoomState(index)) {
    if (RoomWorld.RoomStates.size() < static_cast<size_t>(index) + 1) RoomWorld.RoomStates.resize(static_cast<size_t>(index) + 1);
    kept = std::move(RoomWorld.RoomStates[static_cast<size_t>(index)]);
  }
  const bool isNew = !kept;
  if (isNew) {
    // A room that does not exist gives a room with the defaults and no instances.
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
    RoomWorld.CurrentRoom->Assign(GetRoom(index));
  } else {
    RoomWorld.CurrentRoom = std::move(kept);
  }
  CRoom& room = *RoomWorld.CurrentRoom;
  FitWindowToRoom();
  // The window is seen from here on: it carries the room's caption already (the drawing
  // keeps it up to date), whatever the room's first events show over it.
  if (first) {
    SetWindowCaption(RoomCaption(room));
    SetWindowVisible(true);
  }
  const int32_t carried = static_cast<int32_t>(RoomWorld.CarriedInstances.size());
  AddArrivingInstances(room);
  if (isNew) RunDefinitionInstances(room, index, room.GetInstanceCount() - carried);
  RoomWorld.CarriedInstances.clear();
  if (first) PerformEventForAll(EVENT_OTHER, OTHER_GAME_START);
  if (isNew && !room.creation_code.empty()) {
    CInstance temporary(0, 0.0, 0.0, 0);
    RunCreationCode(room.creation_code, RoomCreationCodePlace(index), &temporary);
  }
  PerformEventForAll(EVENT_OTHER, OTHER_ROOM_START);
  if (!RequestPending() && GameState.AutomaticDraw) {
    DrawRoom();
    RunTransition();
    BeginFrame();
    GameState.TransitionKind = 0;
  }
}

void SwitchRoom(int32_t index) {
  EndRoom(false);
  if (FatalStopPending()) return;
  StartRoom(index, false);
}

void LoadPendingGame() {
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  ClearInput();
  LoadGame(GameState.PendingLoadFile);
}

bool ActOnRoomRequest() {
  if (FatalStopPending()) {
    GameState.RoomRequest = ROOM_REQUEST_FATAL;
    GameState.GameRunning = false;
    return false;
  }
  const int32_t request = GameState.RoomRequest;
  switch (request) {
    case ROOM_REQUEST_NONE:
      break;
    case ROOM_REQUEST_END:
      GameState.GameRunning = false;
      return false;
    case ROOM_REQUEST_RESTART:
      FinishGame();
      if (!FatalStopPending()) StartGame();
      break;
    case ROOM_REQUEST_LOAD:
      LoadPendingGame();
      break;
    default:
      // A room that does not exist cannot be entered (the room built-ins refuse such a
      // request with their own fatal error); any other value is dropped.
      if (RoomExists(request)) {
        SwitchRoom(request);
      } else {
        GameState.RoomRequest = ROOM_REQUEST_NONE;
      }
      break;
  }
  if (FatalStopPending()) {
    GameState.RoomRequest = ROOM_REQUEST_FATAL;
    GameState.GameRunning = false;
    return false;
  }
  return true;
}

int64_t ComputeFrameWait(int32_t speed, int64_t elapsed) {
  if (platform::Application::FrameWaitDisabled()) return 0;
  if (speed < 1) speed = 1;
  int64_t wait = MAX_FRAME_WAIT / speed - elapsed;
  if (wait < 0) wait = 0;
  if (wait > MAX_FRAME_WAIT) wait = MAX_FRAME_WAIT;
  return wait;
}

bool StopAsked() {
  if (platform::StopRequested()) {
    platform::AcknowledgeStopRequest();
    return true;
  }
  return platform::App().Terminated();
}

void RunMainLoop() {
  if (StopAsked()) {
    GameState.GameRunning = false;
    return;
  }
  if (!ActOnRoomRequest()) return;
  StartMicroTimer();
  int64_t last = GetMicroTime();
  int64_t secondStart = last;
  int32_t frames = 0;
  GameState.FramesPerSecond = 0;
  ProcessPendingMessages();
  while (GameState.GameRunning && !GameState.GamePaused) {
    try {
      PerformStep();
      const int64_t now = GetMicroTime();
      if (now < last) last = now;
      int32_t speed = 1;
      if (RoomWorld.CurrentRoom) {
        if (RoomWorld.CurrentRoom->room_speed <= 0) RoomWorld.CurrentRoom->room_speed = 1;
        speed = RoomWorld.CurrentRoom->room_speed;
      }
      const int64_t wait = ComputeFrameWait(speed, now - last);
      WaitMicroseconds(wait);
      RenderLoopbackStep(speed);
      last = now + wait;
      if (last < secondStart) secondStart = last;
      if (last / 1000000 > secondStart / 1000000) {
        GameState.FramesPerSecond = frames;
        frames = 0;
        secondStart = last;
      }
      ++frames;
      if (!RequestPending() && GameState.AutomaticDraw) {
        EndFrame();
        BeginFrame();
      }
      if (!ActOnRoomRequest()) break;
      ProcessPendingMessages();
      RunDebuggerAutomation();
      if (StopAsked()) GameState.GameRunning = false;
    } catch (const std::bad_alloc&) {
      // Memory ran out inside the pass: dropped as any failed pass, but never silently.
      // The place is not known here (the events have unwound), so none is given.
      ReportError(OUT_OF_MEMORY, false);
    } catch (const std::length_error&) {
      ReportError(OUT_OF_MEMORY, false);  // a text or list asked for more than it can hold
    } catch (...) {
      // A pass that failed is dropped; the game goes on with the next one.
    }
  }
}

void RunSingleStep() {
  ProcessPendingMessages();
  PerformStep();
  if (RoomWorld.CurrentRoom) RenderLoopbackStep(std::max(RoomWorld.CurrentRoom->room_speed, 1));
  if (!RequestPending() && GameState.AutomaticDraw) {
    EndFrame();
    BeginFrame();
  }
  if (!ActOnRoomRequest()) return;
  ProcessPendingMessages();
}

void PerformStep() {
  // The game information or a splash shown inside the main window holds the game.
  if (GameWindowCovered()) return;
  if (GameSettings.FreezeWhenInactive && !GameWindowActive()) return;
  if (!RoomWorld.CurrentRoom) return;
  HandleSpecialKeys();
  if (!GameWindowActive()) ClearInput();
  CRoom& room = *RoomWorld.CurrentRoom;
  {
    const int32_t count = room.GetInstanceCount();
    for (int32_t i = 0; i < count; ++i) {
      CInstance* instance = room.GetInstance(i);
      if (!instance) continue;
      instance->xprevious = instance->x;
      instance->yprevious = instance->y;
      instance->SetPathPositionPrevious(instance->path_position);
    }
  }
  // After each event phase the step ends at once while a request is pending.
  HandleStepEvents(STEP_BEGIN);
  if (RequestPending()) return;
  HandleTimeLines();
  if (RequestPending()) return;
  HandleAlarms();
  if (RequestPending()) return;
  HandleKeyboardEvents();
  if (RequestPending()) return;
  HandleJoystickEvents();
  if (RequestPending()) return;
  HandleMouseEvents(GetWindowViewsMouseX(), GetWindowViewsMouseY());
  if (RequestPending()) return;
  HandleStepEvents(STEP_NORMAL);
  if (RequestPending()) return;
  MoveInstances(room);
  HandleOtherEvents();
  if (RequestPending()) return;
  HandleCollisionEvents();
  if (RequestPending()) return;
  HandleStepEvents(STEP_END);
  if (RequestPending()) return;
  UpdateAllParticleSystems();
  room.PurgeDestroyedInstances();
  const int32_t animated = room.GetInstanceCount();
  if (GameState.AutomaticDraw) DrawRoom();
  room.MoveBackgrounds();
  AnimateInstances(room, animated);
  ++GameState.StepCounter;
  if (GameState.DebugMode) UpdateDebugWindows();
  ClearStepInputFlags();
}

bool SpecialKeyActs(int32_t key) {
  const RGameSettings& g = GameSettings;
  switch (key) {
    case KEY_F1: return g.F1ShowsGameInfo;
    case KEY_ESCAPE: return g.EscEndsGame;
    case KEY_F4: return g.F4TogglesFullScreen;
    case KEY_F5:
    case KEY_F6: return g.F5F6SaveLoad;
    case KEY_F9: return g.F9Screenshot;
    default: return false;
  }
}

void PerformSpecialKey(int32_t key) {
  switch (key) {
    case KEY_F1:
      // The keys and buttons held while the page was up are forgotten after it.
      ShowGameInfo();
      ClearInput();
      break;
    case KEY_ESCAPE:
      SetRoomRequest(ROOM_REQUEST_END);
      break;
    case KEY_F4:
      SetWindowFullscreen(!GetWindowFullscreen());
      break;
    case KEY_F5:
      SaveGame(QuickSaveFileName());
      break;
    case KEY_F6:
      LoadGame(QuickSaveFileName());
      break;
    case KEY_F9:
      SaveScreenshot(NextScreenshotFileName());
      break;
    default:
      break;
  }
}

void HandleSpecialKeys() {
  const int32_t key = GetKeyboardLastKey();
  if (!SpecialKeyActs(key)) return;
  SetKeyboardLastKey(0);
  PerformSpecialKey(key);
}

std::string NextScreenshotFileName() {
  for (int64_t n = 100;; ++n) {
    std::string name = "screenshot" + std::to_string(n) + ".png";
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return name;
  }
}

std::string QuickSaveFileName() { return "_save" + std::to_string(GameState.GameId) + ".sav"; }

}  // namespace qv
