#include "platform/os/Clipboard.h"
#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Clipboard, TextsComeBackByteForByte) {
  const std::string texts[] = {
      "one line",
      "\r\n___\r\nERROR in\r\naction number 3\r\n",  // CR LF line ends kept
      "8-bit \xE9\xFC text \x80\xFF",
      "",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(SetClipboardText(text)) << text;
    EXPECT_EQ(GetClipboardText(), text);
    EXPECT_EQ(ClipboardHasText(), !text.empty()) << text;
  }
}

TEST(Clipboard, EightBitTextsAreUtf8OnTheClipboard) {
  EXPECT_EQ(Windows1252ToUtf8("caf\xE9 \xFF \x80\x81"), "caf\xC3\xA9 \xC3\xBF \xE2\x82\xAC\xC2\x81");
  struct Case {
    const char* utf8;
    const char* eight_bit;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC", "\x80"},     // the euro sign, as typed
      {"\xD0\x96", "?"},             // a letter the code page lacks
      {"\xF0\x9F\x98\x80!", "?!"},  // four bytes
      {"\xC3", "?"},                // cut short
      {"\x80x", "?x"},              // a stray continuation byte
      {"\xC3(", "?("},              // a broken sequence
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.eight_bit) << c.utf8;
}

// Every byte comes back from the clipboard as it went, the euro sign and the code page's
// unassigned bytes among them: typed, pasted and drawn text agree.
TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  std::string out, what;
  size_t at = 0;
  ASSERT_TRUE(Utf8ToWindows1252Exactly(Windows1252ToUtf8(all), out, at, what));
  EXPECT_EQ(out, all);
  EXPECT_FALSE(Utf8ToWindows1252Exactly("Caf\xC3\xA9 \xD0\x96!", out, at, what));
  EXPECT_EQ(at, 6u);
  EXPECT_EQ(what, "\xD0\x96");
  EXPECT_FALSE(Utf8ToWindows1252Exactly("ab\xC3(", out, at, what));
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(what, "");
}

}  // namespace
}  // namespace platform
