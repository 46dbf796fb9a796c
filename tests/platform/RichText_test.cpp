/*
 * Reads rich text into paragraphs and runs, turns those back into plain text, and draws them into
 * a picture. The reader's tests compare fields of the parsed document or its plain text, which
 * gives a quick view of what was kept and what was skipped. The layout test parses a short
 * document, renders it and looks for coloured pixels, so it depends on no exact glyph shapes.
 */
#include "platform/ui/RichText.h"
#include "platform/ui/RichTextLayout.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ReadRichText;
using platform::RichPlainText;

TEST(RichText, ReadsTablesStylesAndParagraphs) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\froman Times New Roman;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
      "{\\*\\generator Writer;}\\viewkind4\\pard\\qc\\f1\\fs32\\cf1\\b Title\\b0\\par"
      "\\pard\\li720\\fi-360\\f0\\fs20\\cf2 Some \\i italic\\i0  and \\ul under\\ulnone .\\par\r\n"
      "Caf\\'e9 \\{braces\\} \\\\ \\u8364?\\tab end}";
  const platform::RRichDocument doc = ReadRichText(rtf);
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  const platform::RRichParagraph& title = doc.paragraphs[0];
  EXPECT_EQ(title.align, platform::RichAlign::Centre);
  ASSERT_EQ(title.runs.size(), 1u);
  EXPECT_EQ(title.runs[0].text, "Title");
  EXPECT_EQ(title.runs[0].font, "Times New Roman");
  // The control word \fs counts half points, so \fs32 gives 16.
  EXPECT_DOUBLE_EQ(title.runs[0].size, 16);
  EXPECT_EQ(title.runs[0].color, 0x0000FFu);  // red, as 0x00BBGGRR
  EXPECT_TRUE(title.runs[0].bold);
  const platform::RRichParagraph& body = doc.paragraphs[1];
  // \pard resets the paragraph, or the centring of the title would carry over.
  EXPECT_EQ(body.align, platform::RichAlign::Left);
  // Indents stay in the file's own unit, twentieths of a point, with no conversion.
  EXPECT_EQ(body.left_indent, 720);
  EXPECT_EQ(body.first_indent, -360);
  ASSERT_GE(body.runs.size(), 4u);
  EXPECT_EQ(body.runs[0].text, "Some ");
  // The lone semicolon makes entry 0 of the colour table, so \cf2 is the blue of 128, or 0x80 in
  // the top byte.
  EXPECT_EQ(body.runs[0].color, 0x800000u);
  EXPECT_FALSE(body.runs[0].bold);
  EXPECT_TRUE(body.runs[1].italic);
  EXPECT_TRUE(body.runs[3].underline);
  EXPECT_EQ(RichPlainText(doc), "Title\nSome italic and under.\nCaf\xe9 {braces} \\ ?\tend\n");
}

TEST(RichText, PlainTextAndDamagedInput) {
  EXPECT_EQ(RichPlainText(ReadRichText("one\r\ntwo\nthree")), "one\ntwo\nthree\n");
  EXPECT_EQ(RichPlainText(ReadRichText("")), "\n");
  // Unbalanced groups, a cut control word, absurd numbers and deep nesting read without harm.
  EXPECT_EQ(RichPlainText(ReadRichText("{\\rtf1 a}}}}b\\")), "ab\n");
  EXPECT_EQ(RichPlainText(ReadRichText("{\\rtf1\\fs99999999999 x\\bin99999999999")), "x\n");
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 5000; ++i) deep += "{";
  deep += "deep";
  for (int i = 0; i < 5000; ++i) deep += "}";
  deep += " out}";
  EXPECT_EQ(RichPlainText(ReadRichText(deep)), "deep out\n");
  // Picture data and groups marked \* with an unknown word are skipped whole, not shown as text.
  EXPECT_EQ(RichPlainText(ReadRichText("{\\rtf1{\\pict\\pngblip 89504e47}{\\*\\unknown skipped}shown}")), "shown\n");
}

}  // namespace

namespace {

TEST(RichTextLayout, DrawsTheTextOverTheBackgroundAtTheWidth) {
  const platform::RRichDocument doc =
      ReadRichText("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\qc\\cf1\\fs40 Centre\\par\\ql\\cf0 left}");
  const platform::RDialogPicture picture = platform::RenderRichText(doc, 300, 0xFFFFFF);
  ASSERT_EQ(picture.width, 300);
  ASSERT_GT(picture.height, 20);
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  // The red title lies around the middle, the black line at the left; the rest is white.
  int red_left = picture.width, red_right = -1, dark_right = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Pixels hold red in the higher bits, the reverse of the order in a run's colour.
      const uint32_t p = picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r > 200 && g < 80 && b < 80) {
        red_left = std::min(red_left, x);
        red_right = std::max(red_right, x);
      }
      if (r < 60 && g < 60 && b < 60) dark_right = std::max(dark_right, x);
    }
  }
  ASSERT_GE(red_right, 0);
  // Half of the width of 300 is 150, and the 12 pixels allow for uneven glyph edges.
  EXPECT_NEAR((red_left + red_right) / 2.0, 150, 12);
  EXPECT_GT(dark_right, 0);
  EXPECT_LT(dark_right, 100);
}

}  // namespace
