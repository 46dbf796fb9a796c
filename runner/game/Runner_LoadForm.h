// The loading window: the game's loading picture, a progress bar of two pictures and a
// label with the current phase.
#pragma once

#include <memory>
#include <string>

#include "platform/app/Form.h"
#include "runner/support/BM32_Bitmap.h"

namespace qv {

// One part of the loading window as designed, with its picture when it has one.
struct RLoadPart {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  bool stretch = false;
  std::unique_ptr<TBitmap32> picture;
};

class TLoadForm : public platform::Form {
 public:
  TLoadForm();

  static constexpr uint32_t ButtonFaceColor = 0xC8D0D4;  // 0x00BBGGRR

  RLoadPart LoadEmptyShape;  // bar background, stretched, the full width
  RLoadPart LoadFullShape;   // bar foreground, its width shows the percentage
  RLoadPart LoadImage;       // the game's loading picture, sized to it
  struct {
    int left = 32, top = 72, width = 273, height = 17;
    bool visible = false;
    std::string caption;
  } LoadLabel;

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  // Hands the parts to the window for painting.
  void UpdateFace();
};

extern std::unique_ptr<TLoadForm> LoadForm;

// Takes the loading pictures from the game settings into the window, sizes, places
// and shows it; show_text shows the phase label (with the bar only).
void ShowLoadForm(bool show_text);
// The bar's foreground becomes percent of the background's width (nearest, halves to
// even) and the label the text; then pending window messages run.
void SetLoadProgress(int percent, const std::string& text);
// Hides the window and frees its pictures.
void CloseLoadForm();

}  // namespace qv
