// The game settings: the options with which the game's author configured the runner.
// Read once from the game-data header before anything else, then only read.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/support/BM32_Bitmap.h"
#include "runner/support/Support_Stream.h"

namespace qv {

class CStream;

struct RGameSettings {
  bool StartFullScreen = false;
  bool InterpolatePixels = false;
  bool HideWindowBorder = false;
  bool ShowMouseCursor = true;  // also written by the cursor built-ins
  int32_t ScalingPercent = 100;
  bool WindowSizeable = false;
  bool WindowStayOnTop = false;
  int32_t OutsideColor = 16777215;
  bool ChangeDisplayMode = false;
  int32_t ColorDepthCode = 0;   // 1 = 16 bits, 2 = 32 bits
  int32_t ResolutionCode = 0;   // 1..6 = 320x240 .. 1600x1200
  int32_t FrequencyCode = 0;    // 1..5 = 60, 70, 85, 100, 120 Hz
  bool HideCaptionButtons = false;
  bool VerticalSync = false;
  bool BlockScreenSaver = true;
  bool F4TogglesFullScreen = true;
  bool F1ShowsGameInfo = true;
  bool EscEndsGame = true;
  bool F5F6SaveLoad = true;
  bool F9Screenshot = true;
  bool CloseActsAsEsc = true;
  int32_t PriorityCode = 0;  // 0 normal, 1 higher, 2 highest
  bool FreezeWhenInactive = false;
  bool ShowLoadingBar = true;
  // The three pictures of the loading window, none when absent or not decodable.
  // Owned here until the loading window takes them.
  std::unique_ptr<TBitmap32> LoadingBarBackImage;
  std::unique_ptr<TBitmap32> LoadingBarFrontImage;
  std::unique_ptr<TBitmap32> LoadingImage;
  bool LoadingTransparent = false;
  int32_t LoadingAlpha = 255;
  bool StretchLoadingBar = true;
  bool DisplayErrors = true;
  bool WriteErrorLog = false;
  bool AbortOnAllErrors = false;
  bool UnsetVariablesAsZero = false;
};

// The settings of the running game.
extern RGameSettings GameSettings;

// Every field to its default; the pictures become none.
void ResetGameSettings();

// Resets, then reads int32 800 and one compressed block holding the fields in stored
// order (the two bar pictures only when ShowLoadingBar was read true). False for another
// version (the fields keep their defaults). A block cut short throws the stream's error.
bool LoadGameSettings(CStream& stream);

}  // namespace qv
