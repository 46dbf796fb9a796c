// Rich text as game pages use it: the font and colour tables, bold, italic, underline,
// font sizes and colours, paragraph alignment and indents, and the special characters;
// pictures, objects and other destinations are skipped. A text that does not start with
// "{\rtf" is plain text, one paragraph a line. Characters stay 8-bit (Windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RRichRun {
  std::string text;
  std::string font = "Arial";
  double size = 12;         // points
  uint32_t color = 0;       // 0x00BBGGRR
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class RichAlign { Left, Centre, Right, Justify };

struct RRichParagraph {
  std::vector<RRichRun> runs;
  RichAlign align = RichAlign::Left;
  int32_t left_indent = 0;   // twips (1/1440 inch)
  int32_t right_indent = 0;
  int32_t first_indent = 0;  // of the first line, from the left indent
};

struct RRichDocument {
  std::vector<RRichParagraph> paragraphs;
};

// Never fails: damaged text reads as far as it can be understood; groups nested beyond
// a depth limit and absurd numbers are clamped.
RRichDocument ReadRichText(const std::string& bytes);

// The document's characters, paragraphs ended by "\n".
std::string RichPlainText(const RRichDocument& document);

}  // namespace platform
