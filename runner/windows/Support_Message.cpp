/*
 * Runs one shared picture dialog for messages and for text input. The Set functions store its
 * looks in the form, which is made on first use, so they carry over to later shows. A show fills
 * in the text, buttons and edit box, has ArrangeControls compute the layout, then calls ShowModal,
 * which copies it all into a description for the platform's dialog and answers its keys through
 * KeyChoice. When ShowModal gives a negative result, the caller takes its answer from the
 * automation seam instead.
 */
#include "runner/windows/Support_Message.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/image/Font.h"
#include "platform/ui/ListWindow.h"
#include "runner/support/Support_Number.h"

namespace qv {

std::unique_ptr<TMessageForm> MessageForm;

namespace {

constexpr int32_t kWhite = 16777215;
constexpr int32_t kMargin = 24;      // left and right of the text, the edit box, buttons 1 and 3
constexpr int32_t kTextTop = 16;
constexpr int32_t kGap = 16;         // below the buttons and between the parts
constexpr int32_t kEditPadding = 8;  // the edit box's height beyond its font's line

// The picture the dialog has until a game gives its own: a dark blue gradient with a
// lighter rim.
TBitmap32 DefaultBackground() {
  constexpr int32_t w = 320, h = 140;
  TBitmap32 picture(w, h);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = picture.Scanline(y);
    // Fades downwards from 120 in the top row to 41 in the last (139 * 80 / 140 is 79).
    const uint32_t blue = static_cast<uint32_t>(120 - y * 80 / h);
    for (int32_t x = 0; x < w; ++x) {
      const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      row[x] = rim ? 0xFF8090C0u : 0xFF000000u | ((blue / 4) << 16) | ((blue / 3) << 8) | blue;
    }
  }
  return picture;
}

// Button pictures: normal, under the mouse (lighter), pressed (darker).
TBitmap32 DefaultButton(int32_t shade) {
  constexpr int32_t w = 80, h = 25;
  TBitmap32 picture(w, h);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = picture.Scanline(y);
    // For the normal shade 110 the level runs from 140 in the top row to 102 in the last.
    const uint32_t level = static_cast<uint32_t>(std::clamp(shade + 30 - y * 40 / h, 0, 255));
    for (int32_t x = 0; x < w; ++x) {
      const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const uint32_t v = rim ? 200u : level;
      row[x] = 0xFF000000u | (v / 2 << 16) | (v * 2 / 3 << 8) | v;
    }
  }
  return picture;
}

// A pixel with no alpha at all: the 16-bit word of its red and alpha bytes is at most 255.
bool BottomLeftTransparent(const TBitmap32& bitmap, uint32_t& colour) {
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return false;
  const uint32_t p = bitmap.GetPixel(0, bitmap.GetHeight() - 1);
  // Set even when the pixel turns out opaque; only an empty bitmap leaves the caller's value
  // alone.
  colour = p & 0xFFFFFFu;
  const uint32_t red_alpha = ((p >> 24) << 8) | ((p >> 16) & 0xFF);
  return red_alpha <= 255;
}

platform::RDialogPicture PictureOf(const TBitmap32& bitmap, bool keyed, uint32_t key) {
  platform::RDialogPicture picture;
  picture.width = bitmap.GetWidth();
  picture.height = bitmap.GetHeight();
  // Reads width x height pixels in one run, so the bitmap's rows must follow each other without
  // padding. Without pixel storage the vector stays empty.
  if (const uint32_t* p = bitmap.Pixels())
    picture.pixels.assign(p, p + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  picture.keyed = keyed;
  picture.key = key;
  return picture;
}

platform::RDialogBox BoxOf(bool visible, int32_t left, int32_t top, int32_t width, int32_t height) {
  return platform::RDialogBox{visible, left, top, width, height};
}

// The font made here is handed back in measured so that the caller can also measure characters
// with it. When it cannot be made, measured is null and a height of 13 stands in.
int32_t LineHeight(const TMessageFont& font, std::unique_ptr<platform::Font>& measured) {
  measured = platform::Font::Create(font.name, font.size > 0 ? font.size : 1, font.bold, font.italic);
  return measured ? measured->TextHeight() : 13;
}

bool SameText(const std::string& a, const std::string& b) {
  // The sizes are compared first because strncasecmp looks only at the given length: "enter" would
  // otherwise equal the start of "entering".
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

TMyButton::TMyButton() {
  Font.color = kWhite;
  Font.bold = true;
  // Copied after the text colour is set, so the text keeps its colour under the mouse until
  // SetMessageMouseColor gives another.
  HoverColor = static_cast<int32_t>(Font.color);
}

void TMyButton::SetText(const std::string& text) {
  // Cleared first, so that a caption without "&" does not keep the previous caption's accelerator.
  accelerator_ = 0;
  // Written as i + 1 < size() because size() - 1 would wrap round for an empty text.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&') accelerator_ = text[i + 1];
  }
  text_ = text;
}

TMessageForm::TMessageForm() : platform::Form("MessageForm") {
  SetBorderless(true);
  Background = DefaultBackground();
  ButtonPictures = {DefaultButton(110), DefaultButton(150), DefaultButton(70)};
  for (int32_t n = 0; n < 3; ++n) {
    TMyButton& b = Buttons[static_cast<size_t>(n)];
    // Tags count from 1 because 0 is the answer for Escape.
    b.Tag = n + 1;
    b.Width = ButtonPictures[0].GetWidth();
    b.Height = ButtonPictures[0].GetHeight();
  }
  EditFont.color = kWhite;
  LabelFont.color = kWhite;
}

// Fills lines greedily with words, adding up the widths of single bytes. Without a font each byte
// counts as 6 wide.
int32_t WrappedTextHeight(const std::string& text, const TMessageFont& font, int32_t width) {
  std::unique_ptr<platform::Font> measured;
  const int32_t line_height = LineHeight(font, measured);
  auto width_of = [&](const std::string& piece) {
    int32_t w = 0;
    for (char c : piece) w += measured ? measured->TextWidth(static_cast<uint8_t>(c)) : 6;
    return w;
  };
  int32_t lines = 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of("\r\n", start);
    const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Words go on the line while they fit; a line holds at least one word.
    int32_t line = 0;
    int32_t paragraph_lines = 1;
    size_t pos = 0;
    while (pos < paragraph.size()) {
      size_t word_end = paragraph.find(' ', pos);
      if (word_end == std::string::npos) word_end = paragraph.size();
      else ++word_end;  // the space stays with its word
      const std::string word = paragraph.substr(pos, word_end - pos);
      std::string visible = word;
      while (!visible.empty() && visible.back() == ' ') visible.pop_back();
      const int32_t w = width_of(word);
      // The word's trailing spaces do not count against the width, but they do move the next word
      // along. At 6 per byte, "hello world" needs 36 + 30 = 66: it stays on one line at width 66
      // and wraps at 65. The test for line > 0 keeps an overlong first word from leaving an empty
      // line before it.
      if (line > 0 && line + width_of(visible) > width) {
        ++paragraph_lines;
        line = 0;
      }
      line += w;
      pos = word_end;
    }
    lines += paragraph_lines;
    if (end == std::string::npos) break;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    // After a final line break start equals the text's size, and substr gives an empty paragraph
    // that still counts as a line: "a" followed by LF is two lines high.
    start = end + 1;
  }
  return lines * line_height;
}

// The order matters: the client width fixes the wrapping width, the wrapped text gives the
// automatic height, the buttons hang from the bottom edge, and the edit box sits above them.
void TMessageForm::ArrangeControls() {
  ClientWidth = DialogWidth >= 1 ? DialogWidth : Background.GetWidth();
  LabelLeft = kMargin;
  LabelTop = kTextTop;
  LabelWidth = ClientWidth - 2 * kMargin;
  // Each call lengthens the text by a space, so LabelText has to be set anew before every layout,
  // as both callers do.
  LabelText += ' ';
  LabelHeight = WrappedTextHeight(LabelText, LabelFont, LabelWidth);
  std::unique_ptr<platform::Font> measured;
  EditHeight = LineHeight(EditFont, measured) + kEditPadding;
  const TMyButton& first = Buttons[0];
  if (DialogHeight >= 1) {
    ClientHeight = DialogHeight;
  } else {
    // The three gaps lie above the text, between text and buttons, and below the buttons. A text
    // 26 high with buttons 25 high gives 26 + 25 + 48 = 99; the buttons then start at 58, 16 below
    // the text's end at 42.
    ClientHeight = LabelHeight + first.Height + 3 * kGap;
    if (EditVisible) ClientHeight += EditHeight + kGap;
  }
  for (TMyButton& b : Buttons) b.Top = ClientHeight - b.Height - kGap;
  Buttons[0].Left = kMargin;
  Buttons[1].Left = (ClientWidth - Buttons[1].Width) / 2;
  Buttons[2].Left = ClientWidth - Buttons[2].Width - kMargin;
  EditLeft = kMargin;
  EditWidth = ClientWidth - 2 * kMargin;
  EditTop = first.Top - EditHeight - kGap;
  // The window is as large as its client area: the border, when on, is the system's.
  const int32_t left = DialogX >= 0 ? DialogX : (platform::App().ScreenWidth() - ClientWidth) / 2;
  const int32_t top = DialogY >= 0 ? DialogY : (platform::App().ScreenHeight() - ClientHeight) / 2;
  SetBounds(left, top, ClientWidth, ClientHeight);
}

int32_t TMessageForm::FirstVisibleButton() const {
  for (const TMyButton& b : Buttons) {
    if (b.Visible) return b.Tag;
  }
  return -1;
}

int32_t TMessageForm::KeyChoice(const platform::RDialogKey& key) const {
  auto accelerator_of = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  // Virtual key codes of letters equal their capitals in ASCII, so Ctrl+Y matches the accelerator
  // of "&Yes" once that is put in upper case.
  if (key.ctrl) {
    if (key.virtual_key == 0) return -1;
    for (const TMyButton& b : Buttons) {
      if (b.Accelerator() != 0 && accelerator_of(b.Accelerator()) == key.virtual_key) return b.Tag;
    }
    return -1;
  }
  const uint8_t c = key.typed;
  if (c == 0) return -1;
  if (c == 27) return 0;
  // With the edit box shown a space is text to be typed, so only Enter takes the first visible
  // button.
  if (c == 13 || (c == ' ' && !EditVisible)) {
    const int32_t first = FirstVisibleButton();
    if (first > 0) return first;
  }
  // Typed characters belong to the edit box when it is shown; accelerators then work only with
  // Ctrl, handled above.
  if (EditVisible) return -1;
  for (const TMyButton& b : Buttons) {
    if (b.Accelerator() != 0 && accelerator_of(b.Accelerator()) == std::toupper(c)) return b.Tag;
  }
  return -1;
}

int32_t TMessageForm::ShowModal() {
  if (!platform::AutomationActive()) {
    platform::RMessageDialog d;
    d.place.caption = Caption();
    d.place.left = Left();
    d.place.top = Top();
    d.place.width = ClientWidth;
    d.place.height = ClientHeight;
    d.place.borderless = Borderless();
    d.place.alpha = Alpha();
    d.place.on_top = true;
    d.background = PictureOf(Background, Transparent(), TransparentKey());
    for (size_t i = 0; i < 3; ++i) {
      d.button_pictures[i] = PictureOf(ButtonPictures[i], ButtonsMasked, MaskColors[i]);
      const TMyButton& b = Buttons[i];
      d.buttons[i] = BoxOf(b.Visible, b.Left, b.Top, b.Width, b.Height);
      d.button_texts[i] = b.Text();
    }
    d.text = LabelText;
    d.text_box = BoxOf(true, LabelLeft, LabelTop, LabelWidth, LabelHeight);
    d.text_font = LabelFont;
    // One font and one hover colour serve all buttons and are read from button 1;
    // SetMessageButtonFont and SetMessageMouseColor keep the three alike.
    d.button_font = Buttons[0].Font;
    d.hover_color = static_cast<uint32_t>(Buttons[0].HoverColor);
    d.input_box = BoxOf(EditVisible, EditLeft, EditTop, EditWidth, EditHeight);
    d.input_font = EditFont;
    d.input_color = static_cast<uint32_t>(EditColor);
    // KeyChoice works on the form itself, not on the copies in d, so the form has to outlive the
    // modal call.
    const int answer = platform::ShowMessageDialogModal(
        d, EditText, [this](const platform::RDialogKey& key) { return KeyChoice(key); });
    // Tag changes only when the dialog gave an answer; otherwise it keeps the value the caller put
    // there.
    if (answer != platform::DIALOG_UNAVAILABLE) {
      Tag = answer;
      return Tag;
    }
  }
  return -1;  // no window: the caller answers through the seam
}

// MessageForm keeps ownership; the reference is good only while it holds this form.
TMessageForm& GetMessageForm() {
  if (!MessageForm) MessageForm = std::make_unique<TMessageForm>();
  return *MessageForm;
}

int32_t ShowMessageExt(const std::string& text, const std::string& caption1, const std::string& caption2,
                       const std::string& caption3) {
  TMessageForm& f = GetMessageForm();
  f.Tag = 0;
  f.LabelText = text;
  const std::string* captions[] = {&caption1, &caption2, &caption3};
  for (size_t n = 0; n < 3; ++n) {
    f.Buttons[n].SetText(*captions[n]);
    f.Buttons[n].Visible = !captions[n]->empty();
  }
  f.EditVisible = false;
  f.ArrangeControls();
  if (f.ShowModal() >= 0) return f.Tag;
  std::string answer;
  // The answer Enter stands for: 2 when only captions 2 and 3 are given, and 0 instead of -1 when
  // no button is visible.
  const int32_t enter = std::max(f.FirstVisibleButton(), 0);
  if (!platform::AskAutomation(text, answer) || answer.empty() || SameText(answer, "enter")) return f.Tag = enter;
  for (const TMyButton& b : f.Buttons) {
    // Buttons are checked in order, caption and number together: with the captions "2" and "Yes"
    // the answer "2" chooses button 1.
    if (b.Visible && (SameText(platform::CaptionText(b.Text()), answer) || answer == std::to_string(b.Tag)))
      return f.Tag = b.Tag;
  }
  return f.Tag = 0;  // Escape, or an answer that names no button
}

std::string GetStringInput(const std::string& prompt, const std::string& default_text) {
  TMessageForm& f = GetMessageForm();
  f.Tag = 0;
  f.LabelText = prompt;
  f.Buttons[0].Visible = false;
  // The middle button serves as OK because the layout centres it; its tag makes the answer 2.
  f.Buttons[1].SetText("OK");
  f.Buttons[1].Visible = true;
  f.Buttons[2].Visible = false;
  f.EditText = default_text;
  f.EditVisible = true;
  f.ArrangeControls();
  // Escape's 0 passes this test too, so closing the dialog that way also returns the box's text.
  if (f.ShowModal() >= 0) return f.EditText;
  std::string answer;
  // An empty answer counts as typed and clears the default, unlike in ShowMessageExt, where it
  // means Enter.
  if (platform::AskAutomation(prompt, answer)) f.EditText = answer;
  f.Tag = f.FirstVisibleButton();
  return f.EditText;
}

void SetMessageCaption(const std::string& text) { GetMessageForm().SetCaption(text); }

void SetMessageBorder(bool show) { GetMessageForm().SetBorderless(!show); }

void SetMessageAlpha(double a) {
  const double scaled = a * 255;
  // The limits are applied before rounding, so a huge value does not reach the integer conversion.
  const int32_t v = scaled <= 0 ? 0 : scaled >= 255 ? 255 : RoundToInt(scaled);
  GetMessageForm().SetAlpha(v);
}

void SetMessageBackground(const TBitmap32* bitmap) {
  if (!bitmap) return;
  TMessageForm& f = GetMessageForm();
  f.Background = *bitmap;
  uint32_t key = 0;
  const bool keyed = BottomLeftTransparent(*bitmap, key);
  // Passed on for an opaque pixel too, so that the setting of the previous background does not
  // linger.
  f.SetTransparentKey(keyed, key);
}

void SetMessageButtonImages(const TBitmap32& normal, const TBitmap32& hover, const TBitmap32& pressed) {
  TMessageForm& f = GetMessageForm();
  f.ButtonPictures = {normal, hover, pressed};
  uint32_t key = 0;
  // The normal picture alone decides whether masking is on; each picture then leaves out its own
  // corner colour.
  f.ButtonsMasked = BottomLeftTransparent(normal, key);
  for (size_t i = 0; i < 3; ++i) {
    const TBitmap32& b = f.ButtonPictures[i];
    f.MaskColors[i] = b.GetWidth() > 0 && b.GetHeight() > 0 ? b.GetPixel(0, b.GetHeight() - 1) & 0xFFFFFFu : 0;
  }
  // All buttons take the normal picture's size, whatever the sizes of the other two. Their
  // positions follow at the next ArrangeControls.
  for (TMyButton& b : f.Buttons) {
    b.Width = normal.GetWidth();
    b.Height = normal.GetHeight();
  }
}

TMessageFont GetMessageTextFont() { return GetMessageForm().LabelFont; }
void SetMessageTextFont(const TMessageFont& font) { GetMessageForm().LabelFont = font; }
TMessageFont GetMessageButtonFont() { return GetMessageForm().Buttons[0].Font; }
void SetMessageButtonFont(const TMessageFont& font) {
  for (TMyButton& b : GetMessageForm().Buttons) b.Font = font;
}
TMessageFont GetMessageInputFont() { return GetMessageForm().EditFont; }
void SetMessageInputFont(const TMessageFont& font) { GetMessageForm().EditFont = font; }
void SetMessageInputColor(int32_t color) { GetMessageForm().EditColor = color; }
void SetMessageMouseColor(int32_t color) {
  for (TMyButton& b : GetMessageForm().Buttons) b.HoverColor = color;
}
void SetMessagePosition(int32_t x, int32_t y) {
  GetMessageForm().DialogX = x;
  GetMessageForm().DialogY = y;
}
// Each size is judged on its own: 400 with 0 gives a dialog 400 wide whose height follows its
// text. Nothing moves until the next layout.
void SetMessageSize(int32_t w, int32_t h) {
  GetMessageForm().DialogWidth = w;
  GetMessageForm().DialogHeight = h;
}

}  // namespace qv
