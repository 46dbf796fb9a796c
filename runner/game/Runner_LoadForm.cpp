/*
 * Runs the window shown while a game loads. ReadGameDataHeader calls ShowLoadForm once the
 * settings are read, which moves the pictures out of GameSettings and lays out the window;
 * SetLoadProgress then moves the bar and label as loading goes on, and CloseLoadForm hides it at
 * the end. They share the global LoadForm and leave the window alone when it is null. Changed part
 * fields reach the screen only through UpdateFace.
 */
#include "runner/game/Runner_LoadForm.h"

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "runner/support/Option_Main.h"
#include "runner/support/Support_Number.h"

namespace qv {

std::unique_ptr<TLoadForm> LoadForm;

TLoadForm::TLoadForm() : platform::Form("LoadForm") {
  SetBorderless(true);
  SetCursor(platform::CursorKind::Hourglass);
  SetColor(ButtonFaceColor);
  SetClientSize(332, 92);
  LoadEmptyShape = {24, 72, 289, 16, true, true, nullptr};
  LoadFullShape = {24, 72, 105, 16, true, false, nullptr};
  LoadImage = {0, 0, 332, 92, true, false, nullptr};
  SetBounds((platform::App().ScreenWidth() - 332) / 2, (platform::App().ScreenHeight() - 92) / 2, 332, 92);
}

void TLoadForm::UpdateFace() {
  auto picture = [](const RLoadPart& p) {
    platform::FormPart part;
    part.left = p.left;
    part.top = p.top;
    part.width = p.width;
    part.height = p.height;
    part.visible = p.visible;
    part.stretch = p.stretch;
    // A part without a picture still goes to the window with its place and size, but with no
    // pixels set.
    if (p.picture && !p.picture->IsEmpty()) {
      part.pixels = p.picture->Pixels();
      part.picture_width = p.picture->GetWidth();
      part.picture_height = p.picture->GetHeight();
    }
    return part;
  };
  std::vector<platform::FormPart> parts;
  // The loading picture fills the window behind the bar and the label, which lie on it.
  parts.push_back(picture(LoadImage));
  parts.push_back(picture(LoadEmptyShape));
  parts.push_back(picture(LoadFullShape));
  platform::FormPart label;
  label.kind = platform::FormPart::Label;
  label.left = LoadLabel.left;
  label.top = LoadLabel.top;
  label.width = LoadLabel.width;
  label.height = LoadLabel.height;
  label.visible = LoadLabel.visible;
  label.text = LoadLabel.caption;
  parts.push_back(label);
  SetParts(std::move(parts));
}

void ShowLoadForm(bool show_text) {
  if (!LoadForm) return;
  TLoadForm& f = *LoadForm;
  RGameSettings& g = GameSettings;
  int client_width = 332, client_height = 92;
  if (g.LoadingImage) {
    f.LoadImage.picture = std::move(g.LoadingImage);
    f.LoadImage.width = client_width = f.LoadImage.picture->GetWidth();
    f.LoadImage.height = client_height = f.LoadImage.picture->GetHeight();
  }
  if (g.LoadingTransparent) {
    // The key is the bottom-left pixel of the picture; without one, the face colour.
    uint32_t key = TLoadForm::ButtonFaceColor;
    if (f.LoadImage.picture && !f.LoadImage.picture->IsEmpty()) {
      // The pixel is 0xAARRGGBB and the key 0x00BBGGRR, so red and blue change places and alpha is
      // dropped: 0xFF102030 gives 0x302010.
      const uint32_t argb = f.LoadImage.picture->GetPixel(0, f.LoadImage.height - 1);
      key = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
    }
    f.SetTransparentKey(true, key);
  }
  if (g.LoadingAlpha < 255) f.SetAlpha(g.LoadingAlpha);
  g.LoadingImage.reset();
  if (g.ShowLoadingBar) {
    if (g.LoadingBarBackImage) f.LoadEmptyShape.picture = std::move(g.LoadingBarBackImage);
    if (g.LoadingBarFrontImage) f.LoadFullShape.picture = std::move(g.LoadingBarFrontImage);
  }
  // Frees the bar pictures that were not taken above because the bar is off.
  g.LoadingBarBackImage.reset();
  g.LoadingBarFrontImage.reset();
  f.LoadEmptyShape.visible = g.ShowLoadingBar;
  f.LoadFullShape.visible = g.ShowLoadingBar;
  f.LoadFullShape.stretch = g.StretchLoadingBar;
  f.LoadLabel.visible = show_text && g.ShowLoadingBar;
  const int left = (platform::App().ScreenWidth() - client_width) / 2;
  const int top = (platform::App().ScreenHeight() - client_height) / 2;
  f.SetBounds(left, top, client_width, client_height);
  f.LoadEmptyShape.top = client_height - 32;
  f.LoadFullShape.top = client_height - 32;
  f.LoadLabel.top = client_height - 32;
  // Equal margins on both sides: a 332 wide window with left 24 gives 332 - 48 = 284. This must be
  // set before SetLoadProgress, which measures the foreground against it.
  f.LoadEmptyShape.width = client_width - 2 * f.LoadEmptyShape.left;
  SetLoadProgress(0, "Loading");
  f.UpdateFace();
  f.Show();
}

void SetLoadProgress(int percent, const std::string& text) {
  if (LoadForm) {
    TLoadForm& f = *LoadForm;
    // With a background 284 wide, 50 percent gives 142 and 55 percent gives 156.2, so 156.
    f.LoadFullShape.width = RoundToInt(static_cast<double>(f.LoadEmptyShape.width) * percent / 100.0);
    f.LoadLabel.caption = text;
    f.UpdateFace();
  }
  platform::TraceLine("load " + std::to_string(percent) + " " + text);
  // Loading runs inside the start timer's handler, so the message loop gets no turn of its own
  // until it returns; pending messages are handled here instead.
  platform::App().ProcessMessages();
}

void CloseLoadForm() {
  if (!LoadForm) return;
  TLoadForm& f = *LoadForm;
  f.Hide();
  f.LoadImage.picture.reset();
  f.LoadEmptyShape.picture.reset();
  f.LoadFullShape.picture.reset();
  // Replaces the parts built from the pictures just freed.
  f.UpdateFace();
}

}  // namespace qv
