#include "platform/os/Clipboard.h"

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
  EXPECT_EQ(EightBitToUtf8("caf\xE9 \xFF"), "caf\xC3\xA9 \xC3\xBF");
  struct Case {
    const char* utf8;
    const char* eight_bit;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC", "?"},        // beyond 255
      {"\xF0\x9F\x98\x80!", "?!"},  // four bytes
      {"\xC3", "?"},                // cut short
      {"\x80x", "?x"},              // a stray continuation byte
      {"\xC3(", "?("},              // a broken sequence
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToEightBit(c.utf8), c.eight_bit) << c.utf8;
}

}  // namespace
}  // namespace platform
