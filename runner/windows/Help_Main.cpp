#include "runner/windows/Help_Main.h"

#include "platform/app/App.h"

namespace qv {

std::unique_ptr<THelpForm> HelpForm;

bool LoadGameInfo(CStream& stream) {
  if (HelpForm) HelpForm->RichText.clear();
  if (stream.ReadInteger() != 800) return false;
  std::unique_ptr<CStream> block = stream.ReadCompressedStream();
  CStream& s = *block;
  const int32_t color = s.ReadInteger();
  const bool in_main = s.ReadBoolean();
  const std::string caption = s.ReadString();
  int32_t left = s.ReadInteger();
  int32_t top = s.ReadInteger();
  int32_t width = s.ReadInteger();
  int32_t height = s.ReadInteger();
  const bool border = s.ReadBoolean();
  const bool sizeable = s.ReadBoolean();
  const bool on_top = s.ReadBoolean();
  const bool pause = s.ReadBoolean();
  std::unique_ptr<CStream> text = s.ReadStream();
  if (!HelpForm) return true;  // read, with no window to set up (tools, tests)
  THelpForm& f = *HelpForm;
  f.TextColor = color;
  f.InMainWindow = in_main;
  f.RichText = std::move(text->Bytes());
  f.SetCaption(caption);
  f.ShowBorder = border;
  f.Sizeable = sizeable;
  f.StayOnTop = on_top;
  f.PauseGame = pause;
  const int sw = platform::App().ScreenWidth();
  const int sh = platform::App().ScreenHeight();
  if (sw < width) width = sw;
  if (sh < height) height = sh;
  if (left < 0) left = (sw - width) / 2;
  if (top < 0) top = (sh - height) / 2;
  f.SetBounds(left, top, width, height);
  return true;
}

}  // namespace qv
