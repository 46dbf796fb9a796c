/*
 * Fills the global GameSettings from a stream: a version number, then a compressed block holding
 * the fields one after another. Loading resets the global first, so a refused version leaves
 * defaults rather than the settings of an earlier load.
 */
#include "runner/support/Option_Main.h"

namespace qv {

RGameSettings GameSettings;

void ResetGameSettings() { GameSettings = RGameSettings{}; }

namespace {

// A bitmap record decoded into a 32-bit bitmap; none when absent or not decodable.
std::unique_ptr<TBitmap32> ReadPicture(CStream& stream) {
  std::unique_ptr<RBitmapFile> file = stream.ReadBitmap();
  if (!file) return nullptr;
  auto bitmap = std::make_unique<TBitmap32>();
  // An undecodable picture counts as absent and does not stop the load.
  if (!bitmap->LoadFromBMPBytes(file->bytes.data(), file->bytes.size())) return nullptr;
  return bitmap;
}

}  // namespace

bool LoadGameSettings(CStream& stream) {
  ResetGameSettings();
  if (stream.ReadInteger() != 800) return false;
  std::unique_ptr<CStream> block = stream.ReadCompressedStream();
  CStream& s = *block;
  RGameSettings& g = GameSettings;
  // The fields carry no tags, so this order is the format; moving, adding or dropping a read
  // shifts every value after it.
  g.StartFullScreen = s.ReadBoolean();
  g.InterpolatePixels = s.ReadBoolean();
  g.HideWindowBorder = s.ReadBoolean();
  g.ShowMouseCursor = s.ReadBoolean();
  g.ScalingPercent = s.ReadInteger();
  g.WindowSizeable = s.ReadBoolean();
  g.WindowStayOnTop = s.ReadBoolean();
  g.OutsideColor = s.ReadInteger();
  g.ChangeDisplayMode = s.ReadBoolean();
  g.ColorDepthCode = s.ReadInteger();
  g.ResolutionCode = s.ReadInteger();
  g.FrequencyCode = s.ReadInteger();
  g.HideCaptionButtons = s.ReadBoolean();
  g.VerticalSync = s.ReadBoolean();
  g.BlockScreenSaver = s.ReadBoolean();
  g.F4TogglesFullScreen = s.ReadBoolean();
  g.F1ShowsGameInfo = s.ReadBoolean();
  g.EscEndsGame = s.ReadBoolean();
  g.F5F6SaveLoad = s.ReadBoolean();
  g.F9Screenshot = s.ReadBoolean();
  g.CloseActsAsEsc = s.ReadBoolean();
  g.PriorityCode = s.ReadInteger();
  g.FreezeWhenInactive = s.ReadBoolean();
  g.ShowLoadingBar = s.ReadBoolean();
  // The two bar images are in the block only when the flag is set. Reading them regardless would
  // consume the data of LoadingImage, which is read in either case.
  if (g.ShowLoadingBar) {
    g.LoadingBarBackImage = ReadPicture(s);
    g.LoadingBarFrontImage = ReadPicture(s);
  }
  g.LoadingImage = ReadPicture(s);
  g.LoadingTransparent = s.ReadBoolean();
  g.LoadingAlpha = s.ReadInteger();
  g.StretchLoadingBar = s.ReadBoolean();
  g.DisplayErrors = s.ReadBoolean();
  g.WriteErrorLog = s.ReadBoolean();
  g.AbortOnAllErrors = s.ReadBoolean();
  g.UnsetVariablesAsZero = s.ReadBoolean();
  return true;
}

}  // namespace qv
