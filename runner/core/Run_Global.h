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

extern bool GameRunning;
extern bool GamePaused;
extern int32_t RoomRequest;
extern int32_t CurrentRoomIndex;
extern int32_t TransitionKind;

extern int32_t Score;
extern bool ShowScore;
extern bool ShowScoreSet;
extern std::string CaptionScore;
extern int32_t Lives;
extern bool ShowLives;
extern std::string CaptionLives;
extern double Health;
extern bool ShowHealth;
extern std::string CaptionHealth;
extern int32_t CurrentView;
extern int32_t CursorSprite;
extern int32_t StepCounter;
extern bool AutomaticDraw;
extern int32_t LastInstanceId;
extern int32_t LastTileId;
extern int32_t GameId;
extern std::array<uint8_t, 16> GameGuid;
extern std::string PendingLoadFile;
extern bool DebugMode;
extern int32_t FramesPerSecond;

// The event being performed; kept and restored around nested events.
extern int32_t CurrentEventObject;
extern int32_t CurrentEventType;
extern int32_t CurrentEventNumber;
extern int32_t CurrentEventAction;
extern bool ArgumentRelative;

}  // namespace qv
