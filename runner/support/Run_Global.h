// The game-wide state shared by the engine. Most of these are owned and explained by the
// unit that changes them; they live here so that every unit reads one copy.
// Room-valued state (the current room, the kept room states) is added by the room units.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv {

// Room requests, acted on between steps.
enum : int32_t {
  ROOM_REQUEST_NONE = -1,
  ROOM_REQUEST_END = -100,
  ROOM_REQUEST_RESTART = -200,
  ROOM_REQUEST_LOAD = -300,
  ROOM_REQUEST_FATAL = -400,
};

// The state, one object: what the game starts with, and what Reset gives back (a new
// game, a test). The code reads each field through it (GameState.Score).
struct RGameState {
  bool GameRunning = false;
  bool GamePaused = false;
  bool GameAborting = false;  // a fatal report stopped the game; later reports are ignored
  int32_t RoomRequest = ROOM_REQUEST_NONE;
  int32_t CurrentRoomIndex = 0;
  int32_t TransitionKind = 0;

  int32_t Score = 0;
  bool ShowScore = true;
  bool ShowScoreSet = false;
  std::string CaptionScore = "Score: ";
  int32_t Lives = -1;
  bool ShowLives = false;
  std::string CaptionLives = "Lives: ";
  double Health = 100;
  bool ShowHealth = false;
  std::string CaptionHealth = "Health: ";
  int32_t CurrentView = 0;
  int32_t CursorSprite = -1;
  int32_t StepCounter = 0;
  bool AutomaticDraw = true;
  int32_t LastInstanceId = 0;
  int32_t LastTileId = 0;
  int32_t GameId = 0;
  std::array<uint8_t, 16> GameGuid{};
  std::string PendingLoadFile;
  bool DebugMode = false;
  int32_t FramesPerSecond = 0;

  // The event being performed; kept and restored around nested events.
  int32_t CurrentEventObject = 0;
  int32_t CurrentEventType = 0;
  int32_t CurrentEventNumber = 0;
  int32_t CurrentEventAction = 0;
  bool ArgumentRelative = false;

  // Every field back to its value at program start.
  void Reset() { *this = RGameState(); }
};
extern RGameState GameState;

}  // namespace qv
