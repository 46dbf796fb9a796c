/*
 * Tests the message dialog, its button accelerators, key handling, layout, text wrapping,
 * transparency, pictures and fonts, and the parsing of menu texts. The dialog is never shown: the
 * tests set fields of the global MessageForm or call the SetMessage functions, which act on that
 * same form, and then read the form back. The fixture makes a new form for each test, so no
 * setting carries over. The menu test needs no form.
 */
#include "runner/windows/Support_Message.h"

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "runner/windows/Support_Menu.h"

namespace qv {
namespace {

class MessageFormTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageForm = std::make_unique<TMessageForm>(); }
  void TearDown() override { MessageForm.reset(); }
  TMessageForm& Form() { return *MessageForm; }
  // Sets the three captions and hides each button whose caption is empty.
  void Captions(const std::string& a, const std::string& b, const std::string& c) {
    const std::string* captions[] = {&a, &b, &c};
    for (size_t n = 0; n < 3; ++n) {
      Form().Buttons[n].SetText(*captions[n]);
      Form().Buttons[n].Visible = !captions[n]->empty();
    }
  }
  static platform::RDialogKey Typed(char c) {
    platform::RDialogKey key;
    // Through uint8_t, so that a character above 127 does not become negative where char is
    // signed.
    key.typed = static_cast<uint8_t>(c);
    return key;
  }
  static platform::RDialogKey Ctrl(int32_t vk) {
    platform::RDialogKey key;
    key.ctrl = true;
    key.virtual_key = vk;
    return key;
  }
};

// A doubled ampersand is no escape: "&&x" still gives x. An ampersand at the very end has nothing
// after it and gives 0, and Text() keeps every ampersand.
TEST_F(MessageFormTest, AcceleratorIsTheCharacterAfterTheLastAmpersand) {
  TMyButton b;
  const struct {
    const char* text;
    char accelerator;
  } cases[] = {{"&Retry", 'R'}, {"Re&try", 't'}, {"&a&b", 'b'}, {"End&", 0}, {"Plain", 0}, {"&&x", 'x'}, {"", 0}};
  for (const auto& c : cases) {
    b.SetText(c.text);
    EXPECT_EQ(b.Accelerator(), c.accelerator) << c.text;
    EXPECT_EQ(b.Text(), c.text);
  }
}

// KeyChoice returns the button's number counted from 1, 0 for Escape, or -1 when the key chooses
// nothing. Enter and Space take the first button.
TEST_F(MessageFormTest, KeysChooseButtonsAsTheDialogSays) {
  Captions("Yes", "", "No");
  EXPECT_EQ(Form().KeyChoice(Typed(13)), 1);
  EXPECT_EQ(Form().KeyChoice(Typed(' ')), 1);
  EXPECT_EQ(Form().KeyChoice(Typed(27)), 0);
  EXPECT_EQ(Form().KeyChoice(Typed('y')), -1);  // no ampersand, no accelerator
  // A key without a character must not match buttons without an accelerator, although both have
  // the value 0.
  EXPECT_EQ(Form().KeyChoice(Typed(0)), -1);

  Captions("", "", "");
  EXPECT_EQ(Form().KeyChoice(Typed(13)), -1);  // only Escape closes a dialog without buttons
  EXPECT_EQ(Form().KeyChoice(Typed(27)), 0);

  Captions("&Retry", "&Ignore", "&Abort");
  // Letter case does not matter: r finds "&Retry" and A finds "&Abort".
  EXPECT_EQ(Form().KeyChoice(Typed('r')), 1);
  EXPECT_EQ(Form().KeyChoice(Typed('A')), 3);
  EXPECT_EQ(Form().KeyChoice(Ctrl('I')), 2);
  EXPECT_EQ(Form().KeyChoice(Ctrl('Z')), -1);

  // With the edit box shown, typed characters and Space go into it; Ctrl still picks.
  Form().EditVisible = true;
  EXPECT_EQ(Form().KeyChoice(Typed('r')), -1);
  EXPECT_EQ(Form().KeyChoice(Typed(' ')), -1);
  EXPECT_EQ(Form().KeyChoice(Typed(13)), 1);
  // Hiding the edit box is not needed for this: with Ctrl held, the letter cannot be meant as
  // text.
  EXPECT_EQ(Form().KeyChoice(Ctrl('R')), 1);
}

TEST_F(MessageFormTest, ArrangingFollowsTheTextButtonsAndEditBox) {
  Captions("One", "Two", "Three");
  Form().LabelText = "One line";
  Form().ArrangeControls();
  EXPECT_EQ(Form().ClientWidth, 320);  // the default picture's width
  EXPECT_EQ(Form().LabelLeft, 24);
  EXPECT_EQ(Form().LabelTop, 16);
  // The picture's width less a margin of 24 on both sides: 320 - 48.
  EXPECT_EQ(Form().LabelWidth, 272);
  EXPECT_EQ(Form().LabelText, "One line ");
  const int32_t line = Form().LabelHeight;
  EXPECT_GT(line, 0);
  // The 48 is three gaps of 16: above the label, between label and buttons, and below the buttons,
  // which are 25 high.
  EXPECT_EQ(Form().ClientHeight, line + 25 + 48);
  EXPECT_EQ(Form().Buttons[0].Top, Form().ClientHeight - 25 - 16);
  EXPECT_EQ(Form().Buttons[0].Left, 24);
  // Buttons are 80 wide: the first keeps to the left margin, the second is centred at 120 and the
  // third ends at the right margin, starting at 216.
  EXPECT_EQ(Form().Buttons[1].Left, (320 - 80) / 2);
  EXPECT_EQ(Form().Buttons[2].Left, 320 - 80 - 24);

  // Two lines of text and the edit box.
  Form().LabelText = "First\rSecond";
  Form().EditVisible = true;
  Form().ArrangeControls();
  EXPECT_EQ(Form().LabelHeight, 2 * line);
  // The edit box adds its own height and one more gap of 16. A lone carriage return counts as a
  // line break, hence two lines of label.
  EXPECT_EQ(Form().ClientHeight, 2 * line + 25 + 48 + Form().EditHeight + 16);
  EXPECT_EQ(Form().EditTop, Form().Buttons[0].Top - Form().EditHeight - 16);
  EXPECT_EQ(Form().EditWidth, 272);

  // Set sizes and positions win; a negative coordinate centres.
  SetMessageSize(400, 200);
  // The two coordinates are handled separately: -1 centres the dialog across the screen while 100
  // is kept as its top.
  SetMessagePosition(-1, 100);
  Form().ArrangeControls();
  EXPECT_EQ(Form().ClientWidth, 400);
  EXPECT_EQ(Form().ClientHeight, 200);
  EXPECT_EQ(Form().Top(), 100);
  EXPECT_EQ(Form().Left(), (platform::App().ScreenWidth() - 400) / 2);
}

TEST_F(MessageFormTest, LongTextWrapsBetweenWords) {
  TMessageFont font;
  const int32_t line = WrappedTextHeight("x", font, 272);
  // An empty text still takes one line.
  EXPECT_EQ(WrappedTextHeight("", font, 272), line);
  // A carriage return with its line feed is one break, not two, so this makes three lines.
  EXPECT_EQ(WrappedTextHeight("a\r\nb\nc", font, 272), 3 * line);
  EXPECT_EQ(WrappedTextHeight("word word word word", font, 1), 4 * line);  // a word keeps a line
  EXPECT_EQ(WrappedTextHeight(std::string(200, 'w'), font, 50), line);     // and is never broken
}

// The fraction is scaled by 255: 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and so 128. Values
// outside 0 to 1 are held to the ends, and blending is on only below 255.
TEST_F(MessageFormTest, AlphaRoundsToEvenAndClamps) {
  const struct {
    double a;
    int alpha;
  } cases[] = {{0.5, 128}, {1, 255}, {2, 255}, {0, 0}, {-1, 0}, {0.25, 64}};
  for (const auto& c : cases) {
    SetMessageAlpha(c.a);
    EXPECT_EQ(Form().Alpha(), c.alpha) << c.a;
    EXPECT_EQ(Form().AlphaBlended(), c.alpha < 255);
  }
}

TEST_F(MessageFormTest, PicturesKeyOutTheirBottomLeftColourWhenItHasNoAlpha) {
  TBitmap32 opaque(10, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x) opaque.Scanline(y)[x] = 0xFF112233u;
  SetMessageBackground(&opaque);
  EXPECT_FALSE(Form().Transparent());
  EXPECT_EQ(Form().Background.GetWidth(), 10);
  TBitmap32 keyed = opaque;
  // Rows count from the top, so the first pixel of row 3 is the bottom left one of this picture 4
  // rows high. Its top byte, the alpha, is 0 here.
  keyed.Scanline(3)[0] = 0x00ABCDEFu;
  SetMessageBackground(&keyed);
  EXPECT_TRUE(Form().Transparent());
  EXPECT_EQ(Form().TransparentKey(), 0xABCDEFu);
  SetMessageBackground(nullptr);  // ignored
  EXPECT_TRUE(Form().Transparent());

  TBitmap32 small(30, 12);
  // The first picture decides the size of all buttons and whether they are masked; the other two
  // are 10 x 4, yet every button becomes 30 x 12.
  SetMessageButtonImages(small, opaque, keyed);
  EXPECT_TRUE(Form().ButtonsMasked);  // the first picture's bottom-left pixel is 0
  for (const TMyButton& b : Form().Buttons) {
    EXPECT_EQ(b.Width, 30);
    EXPECT_EQ(b.Height, 12);
  }
  // Each picture gives its own mask colour, without the alpha byte, even this one whose corner is
  // opaque.
  EXPECT_EQ(Form().MaskColors[1], 0x112233u);
  EXPECT_EQ(Form().MaskColors[2], 0xABCDEFu);
}

TEST_F(MessageFormTest, FontsAreCopiedIntoEveryButton) {
  TMessageFont font = GetMessageButtonFont();
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.color, 16777215u);
  // This changes a local copy; the buttons get the new font from SetMessageButtonFont.
  font.name = "Arial";
  font.size = 14;
  SetMessageButtonFont(font);
  for (const TMyButton& b : Form().Buttons) EXPECT_EQ(b.Font.name, "Arial");
  SetMessageMouseColor(255);
  for (const TMyButton& b : Form().Buttons) EXPECT_EQ(b.HoverColor, 255);
}

// Items are split at each bar and numbered from 0. An item that is exactly "-" is a separator,
// with number -1, and uses up no number, so in "New|-|Open" the last item is 1. An empty item
// between bars counts, but a bar at the end adds none, and "- " with a space is an ordinary item.
TEST(SupportMenu, ItemsAreNumberedWithoutSeparators) {
  const struct {
    const char* text;
    std::vector<std::pair<std::string, int32_t>> items;
  } cases[] = {
      {"New|-|Open|Quit", {{"New", 0}, {"-", -1}, {"Open", 1}, {"Quit", 2}}},
      {"a||b", {{"a", 0}, {"", 1}, {"b", 2}}},
      {"|a", {{"", 0}, {"a", 1}}},
      {"a|", {{"a", 0}}},
      {"", {}},
      {"&File|- |-", {{"&File", 0}, {"- ", 1}, {"-", -1}}},
  };
  for (const auto& c : cases) {
    const std::vector<RMenuItem> items = ParseMenuItems(c.text);
    // Stops the test on a wrong count, so the loop below cannot read past the expected items.
    ASSERT_EQ(items.size(), c.items.size()) << c.text;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].caption, c.items[i].first) << c.text;
      EXPECT_EQ(items[i].number, c.items[i].second) << c.text;
      EXPECT_EQ(items[i].separator, c.items[i].second < 0) << c.text;
    }
  }
}

}  // namespace
}  // namespace qv
