#include "runner/core/Run_Global.h"

namespace qv {

bool GameRunning = false;
bool GamePaused = false;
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

int32_t CurrentEventObject = 0;
int32_t CurrentEventType = 0;
int32_t CurrentEventNumber = 0;
int32_t CurrentEventAction = 0;
bool ArgumentRelative = false;

}  // namespace qv
