// The picture message dialog: messages, questions with up to three answers and text
// input in one borderless window with a background picture, a word-wrapped text, three
// picture buttons and a one-line edit box. Its looks persist for the run.
//
// Headless, or with an answer queue, the dialog goes through the automation seam: its
// text is written as one line on standard error and the next answer of the queue is
// taken (see ShowMessageExt and GetStringInput for what an answer means).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Form.h"
#include "platform/ui/MessageDialog.h"
#include "runner/support/BM32_Bitmap.h"

namespace qv {

using TMessageFont = platform::RDialogFont;

// A picture button: a label drawn from the three pictures of the form's image list.
class TMyButton {
 public:
  TMyButton();
  // "&" at any position but the last makes the character after it the accelerator
  // (the last such "&" wins); then the text is set.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  char Accelerator() const { return accelerator_; }

  int32_t Tag = 0;
  bool Visible = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  TMessageFont Font;
  int32_t HoverColor = 0;  // the text's colour under the mouse

 private:
  std::string text_;
  char accelerator_ = 0;
};

class TMessageForm : public platform::Form {
 public:
  TMessageForm();

  // The dialog's parts as the next show lays them out.
  TBitmap32 Background;              // stretched over the client area
  std::array<TBitmap32, 3> ButtonPictures;  // normal, under the mouse, pressed
  bool ButtonsMasked = false;        // the pictures leave out their mask colours
  std::array<uint32_t, 3> MaskColors{};     // 0x00RRGGBB, each picture's bottom-left pixel
  std::string LabelText;
  TMessageFont LabelFont;
  int32_t LabelLeft = 0, LabelTop = 0, LabelWidth = 0, LabelHeight = 0;
  std::array<TMyButton, 3> Buttons;
  std::string EditText;
  bool EditVisible = false;
  TMessageFont EditFont;
  int32_t EditColor = 3947580;
  int32_t EditLeft = 0, EditTop = 0, EditWidth = 0, EditHeight = 0;
  int32_t ClientWidth = 348, ClientHeight = 129;
  int32_t Tag = 0;  // the answer of the last show

  // Stored for the next show: negative places centre, sizes below 1 are automatic.
  int32_t DialogX = -1, DialogY = -1, DialogWidth = -1, DialogHeight = -1;

  // Lays the dialog out for its text, buttons and edit box (run before every show).
  void ArrangeControls();
  // What a key does (typed characters with key preview, Ctrl with a key going down):
  // the button it chooses (0 for Escape), or -1 for none.
  int32_t KeyChoice(const platform::RDialogKey& key) const;
  // The first visible button in the order 1, 2, 3; -1 when none is.
  int32_t FirstVisibleButton() const;

  // Shows the dialog modally (drawn, or through the automation seam) and gives the
  // answer; the edit box's text is in EditText afterwards.
  int32_t ShowModal();
};

extern std::unique_ptr<TMessageForm> MessageForm;

// The dialog the operations below use: MessageForm, made when missing.
TMessageForm& GetMessageForm();

// The text with the buttons whose captions are not empty; 1 to 3 for the button
// chosen, 0 for Escape. Through the seam the answer is a button's caption (without its
// "&", letter case ignored), its number, "Escape", or empty (as Enter, which takes the
// first visible button); an unknown answer is Escape, an empty queue Enter; with no
// visible button the answer is 0.
int32_t ShowMessageExt(const std::string& text, const std::string& caption1, const std::string& caption2,
                       const std::string& caption3);

// The prompt with the edit box holding the default (all of it selected) and the one
// button "OK"; gives the box's text however the dialog was closed. Through the seam
// the answer is the text typed; an empty queue leaves the default.
std::string GetStringInput(const std::string& prompt, const std::string& default_text);

void SetMessageCaption(const std::string& text);
void SetMessageBorder(bool show);
// round(a x 255) clamped to 0..255; blending on below 255.
void SetMessageAlpha(double a);
// Copies the bitmap (none is ignored); the window keys out the bottom-left pixel's
// colour when that pixel is fully transparent.
void SetMessageBackground(const TBitmap32* bitmap);
void SetMessageButtonImages(const TBitmap32& normal, const TBitmap32& hover, const TBitmap32& pressed);
TMessageFont GetMessageTextFont();
void SetMessageTextFont(const TMessageFont& font);
TMessageFont GetMessageButtonFont();  // button 1's
void SetMessageButtonFont(const TMessageFont& font);  // all three
TMessageFont GetMessageInputFont();
void SetMessageInputFont(const TMessageFont& font);
void SetMessageInputColor(int32_t color);
void SetMessageMouseColor(int32_t color);
void SetMessagePosition(int32_t x, int32_t y);
void SetMessageSize(int32_t w, int32_t h);

// The height of a text word-wrapped to the width in the font: lines break at CR (CR LF
// and LF count once) and between words; a word wider than the line keeps a line of its
// own. An empty text is one line.
int32_t WrappedTextHeight(const std::string& text, const TMessageFont& font, int32_t width);

}  // namespace qv
