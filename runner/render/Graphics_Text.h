// Text drawing: the current font and alignments, splitting a text into lines ("#" and
// line ends break it, a wrap width wraps it at spaces and hyphens), measuring, and
// drawing the lines plainly, scaled and rotated, or with a four-corner colour gradient.
// Each line is drawn by the selected font. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Font_Class.h"

namespace qv {

constexpr int32_t FA_LEFT = 0, FA_CENTER = 1, FA_RIGHT = 2;
constexpr int32_t FA_TOP = 0, FA_MIDDLE = 1, FA_BOTTOM = 2;

// The fonts and the alignment text is drawn with: one record, read through TextState.
struct RTextState {
  // "Arial", 12 points, plain, characters 32 to 127; made on first need.
  std::unique_ptr<CFont> DefaultFont;
  // The font chosen by draw_set_font; -1 is the default font.
  int32_t DrawFontIndex = -1;
  // The font of the current call, chosen afresh at the start of every measuring or
  // drawing call; never null after SelectDrawFont.
  CFont* DrawFont = nullptr;
  // 0 left, 1 centre, 2 right / 0 top, 1 middle, 2 bottom.
  int32_t DrawHalign = FA_LEFT;
  int32_t DrawValign = FA_TOP;
  // The default font, left and top (the default font is made again on first need).
  void Reset() { *this = RTextState(); }
};
extern RTextState TextState;

void CreateDefaultFont();
// The default font holds a texture of the device it was made on; when the device is
// freed for good (or made anew, as tests do) the font goes with it and is made again on
// the next need.
void FreeDefaultFont();
// DrawFont := the font DrawFontIndex when it exists, else the default font.
void SelectDrawFont();
// Keeps the index only when that font exists; else -1.
void SetDrawFont(int32_t index);
// 0, 1 or 2; any other value gives 0.
void SetDrawHalign(int32_t value);
void SetDrawValign(int32_t value);

// The lines of the text: "#" breaks a line ("\#" is a "#"), so do CR, LF and CR LF; a
// break at the very end starts no further line and an empty text has no lines. With a
// wrap width of 0 or more each line is wrapped after spaces and hyphens, a word never
// broken. Selects the draw font, whose widths the wrapping measures.
void SplitTextLines(const std::string& text, int32_t wrap_width, std::vector<std::string>& lines);
// The widest line, at least 1.
int32_t GetStringWidthExt(const std::string& text, int32_t separation, int32_t wrap_width);
// 1 without lines; else the line height + separation x (lines - 1). A separation below
// 0 is the line height.
int32_t GetStringHeightExt(const std::string& text, int32_t separation, int32_t wrap_width);

// In the drawing colour and alpha. Angles in degrees, counter-clockwise.
void DrawTextExt(const std::string& text, int32_t separation, int32_t wrap_width, double x, double y);
void DrawTextExtTransformed(const std::string& text, int32_t separation, int32_t wrap_width, double x,
                            double y, double xscale, double yscale, double angle);
// With the gradient c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left over each
// line, and the given alpha.
void DrawTextExtColor(const std::string& text, int32_t separation, int32_t wrap_width, double x, double y,
                      int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha);
void DrawTextExtTransformedColor(const std::string& text, int32_t separation, int32_t wrap_width, double x,
                                 double y, double xscale, double yscale, double angle, int32_t c1, int32_t c2,
                                 int32_t c3, int32_t c4, double alpha);

}  // namespace qv
