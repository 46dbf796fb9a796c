/*
 * Breaks a text into lines, measures them and draws them with the font selected for the call. The
 * four drawing functions differ only in the font method their lambda calls; DrawLines and
 * DrawLinesTransformed do the layout and alignment and hand that lambda one line at a time with
 * its position. All of it shares TextState, and DrawFont may be used only after SelectDrawFont has
 * run in the same call. SplitTextLines selects the font itself, so measuring that goes through it
 * needs no selection of its own.
 */
#include "runner/render/Graphics_Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runner/model/Font_Main.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Various.h"
#include "runner/device/Graphics_Draw.h"

namespace qv {

RTextState TextState;

namespace {

constexpr double DEGREES_TO_RADIANS = std::numbers::pi / 180.0;

// One check serves both axes, as left and top are both 0, centre and middle both 1, right and
// bottom both 2.
int32_t Alignment(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }

// Every LF becomes a CR unless it follows a CR, where it goes.
std::string NormaliseLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      // Tests the input, not out, where an earlier LF is already a CR: CR LF gives one break, but
      // LF LF stays two and keeps its blank line.
      if (i > 0 && text[i - 1] == '\r') continue;
      out += '\r';
    } else {
      out += text[i];
    }
  }
  return out;
}

// A word runs up to and including the next space or hyphen, or to the end.
std::vector<std::string> SplitWords(const std::string& line) {
  // The separator stays with its word, so joining the words gives the line back: "ab cd-e" becomes
  // "ab ", "cd-" and "e".
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find_first_of(" -", start);
    end = end == std::string::npos ? line.size() : end + 1;
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

void WrapLine(const std::string& line, int32_t wrap_width, std::vector<std::string>& lines) {
  const std::vector<std::string> words = SplitWords(line);
  size_t next = 0;
  while (next < words.size()) {
    // The first word is taken without a width test, so a word wider than the wrap width gets a
    // line of its own and the loop still advances, even at wrap width 0.
    std::string out = words[next++];
    int64_t width = TextState.DrawFont->GetTextWidth(out);
    while (width < wrap_width && next < words.size()) {
      const int64_t word = TextState.DrawFont->GetTextWidth(words[next]);
      // Widths are summed word by word, trailing space included. With wrap width 100 and words of
      // 40, 40 and 30, the first two make 80; the third would make 110 and starts the next line.
      if (width + word > wrap_width) break;
      out += words[next++];
      width += word;
    }
    lines.push_back(std::move(out));
  }
}

// The lines and the separation in use (the line height when none is given).
struct RTextLayout {
  std::vector<std::string> lines;
  // 64 bits wide, so that multiplying it by the number of lines does not overflow.
  int64_t separation = 0;
};

RTextLayout Layout(const std::string& text, int32_t separation, int32_t wrap_width) {
  RTextLayout layout;
  SplitTextLines(text, wrap_width, layout.lines);
  // Must follow SplitTextLines, which selects the font measured here. Only a negative separation
  // means the line height; 0 is kept and puts all lines at the same y.
  layout.separation = separation < 0 ? TextState.DrawFont->GetTextHeight(text) : separation;
  return layout;
}

int64_t HorizontalOffset(int64_t width) {
  switch (TextState.DrawHalign) {
    // Integer halving keeps the offset whole: a width of 15 gives -7.
    case FA_CENTER: return -(width / 2);
    case FA_RIGHT: return -width;
    default: return 0;
  }
}

template <typename DrawLine>
void DrawLines(const std::string& text, int32_t separation, int32_t wrap_width, double x, double y,
               DrawLine draw_line) {
  SelectDrawFont();
  const RTextLayout layout = Layout(text, separation, wrap_width);
  // Counts a full separation for every line, the last included: 3 lines at separation 20 make 60,
  // so middle moves the text up by 30 and bottom by 60.
  const int64_t total = static_cast<int64_t>(layout.lines.size()) * layout.separation;
  if (TextState.DrawValign == FA_MIDDLE) y -= static_cast<double>(total / 2);
  if (TextState.DrawValign == FA_BOTTOM) y -= static_cast<double>(total);
  for (const std::string& line : layout.lines) {
    draw_line(line, x + static_cast<double>(HorizontalOffset(TextState.DrawFont->GetTextWidth(line))), y);
    y += static_cast<double>(layout.separation);
  }
}

template <typename DrawLine>
void DrawLinesTransformed(const std::string& text, int32_t separation, int32_t wrap_width, double x, double y,
                          double xscale, double yscale, double angle, DrawLine draw_line) {
  SelectDrawFont();
  const RTextLayout layout = Layout(text, separation, wrap_width);
  const double s = std::sin(angle * DEGREES_TO_RADIANS), c = std::cos(angle * DEGREES_TO_RADIANS);
  // The step from one line to the next is the downward direction turned by the angle. At 0 degrees
  // it is (0, separation x yscale); at 90 degrees it points right, since text reading upwards has
  // its next line to the right.
  const double step_x = s * yscale * static_cast<double>(layout.separation);
  const double step_y = c * yscale * static_cast<double>(layout.separation);
  const double n = static_cast<double>(layout.lines.size());
  if (TextState.DrawValign == FA_MIDDLE) {
    // Vertical alignment moves the start back along the step, in x as well as y, so the block
    // stays aligned to its anchor when turned.
    y -= RoundToInt(n * step_y / 2);
    x -= RoundToInt(n * step_x / 2);
  } else if (TextState.DrawValign == FA_BOTTOM) {
    y -= RoundToInt(n * step_y);
    x -= RoundToInt(n * step_x);
  }
  for (const std::string& line : layout.lines) {
    const double width = TextState.DrawFont->GetTextWidth(line);
    double d = 0;
    if (TextState.DrawHalign == FA_CENTER) d = -RoundToInt(width * xscale / 2);
    if (TextState.DrawHalign == FA_RIGHT) d = -RoundToInt(width * xscale);
    // d runs along the turned baseline, whose direction is (c, -s) because y grows downwards.
    // Right-aligned at 90 degrees with width 40, d is -40 and the line starts 40 below y, ending
    // at it.
    draw_line(line, x + c * d, y - s * d);
    x += step_x;
    y += step_y;
  }
}

}  // namespace

void CreateDefaultFont() {
  if (TextState.DefaultFont) return;
  TextState.DefaultFont = std::make_unique<CFont>();
  TextState.DefaultFont->CreateFromName("Arial", 12, false, false, 32, 127);
  TextState.DefaultFont->CreateTexture();
}

void FreeDefaultFont() {
  // DrawFont does not own the font it points to, so it is cleared before the reset would leave it
  // dangling.
  if (TextState.DrawFont == TextState.DefaultFont.get()) TextState.DrawFont = nullptr;
  TextState.DefaultFont.reset();
}

void SelectDrawFont() {
  // Looks the font up by index on each call, so a font deleted since the last call falls back to
  // the default. DrawFontIndex is left alone, and a font that exists again under that index is
  // picked up again.
  if (CFont* font = GetFont(TextState.DrawFontIndex)) {
    TextState.DrawFont = font;
    return;
  }
  CreateDefaultFont();
  TextState.DrawFont = TextState.DefaultFont.get();
}

void SetDrawFont(int32_t index) {
  if (FontExists(index)) {
    // Only the index changes here; DrawFont follows at the next SelectDrawFont.
    TextState.DrawFontIndex = index;
    return;
  }
  CreateDefaultFont();
  TextState.DrawFontIndex = -1;
}

void SetDrawHalign(int32_t value) { TextState.DrawHalign = Alignment(value); }
void SetDrawValign(int32_t value) { TextState.DrawValign = Alignment(value); }

void SplitTextLines(const std::string& text, int32_t wrap_width, std::vector<std::string>& lines) {
  lines.clear();
  SelectDrawFont();
  const std::string normal = NormaliseLineEnds(ConvertHashNewlines(text));
  size_t start = 0;
  while (start < normal.size()) {
    size_t end = normal.find('\r', start);
    if (end == std::string::npos) end = normal.size();
    const std::string line = normal.substr(start, end - start);
    // An empty line bypasses WrapLine, which finds no words in it and would add nothing, losing
    // the blank line.
    if (wrap_width < 0 || line.empty())
      lines.push_back(line);
    else
      WrapLine(line, wrap_width, lines);
    // Steps over the CR. For "a" and a CR this reaches the end of the text, so no empty line
    // follows; without a CR it passes the end and stops the loop.
    start = end + 1;
  }
}

// The separation is unnamed because it has no effect on width.
int32_t GetStringWidthExt(const std::string& text, int32_t, int32_t wrap_width) {
  std::vector<std::string> lines;
  SplitTextLines(text, wrap_width, lines);
  int32_t widest = 1;
  for (const std::string& line : lines) widest = std::max(widest, TextState.DrawFont->GetTextWidth(line));
  return widest;
}

int32_t GetStringHeightExt(const std::string& text, int32_t separation, int32_t wrap_width) {
  const RTextLayout layout = Layout(text, separation, wrap_width);
  if (layout.lines.empty()) return 1;
  // The last line adds its own height instead of a separation: 3 lines of height 16 at separation
  // 20 give 16 + 2 x 20 = 56.
  const int64_t height = TextState.DrawFont->GetTextHeight(text) +
                         layout.separation * (static_cast<int64_t>(layout.lines.size()) - 1);
  return static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
}

void DrawTextExt(const std::string& text, int32_t separation, int32_t wrap_width, double x, double y) {
  const int32_t colour = GetDrawColor();
  const double alpha = GetDrawAlpha();
  DrawLines(text, separation, wrap_width, x, y, [&](const std::string& line, double lx, double ly) {
    // DrawFont is read when the lambda runs, after DrawLines has selected it; reading it earlier
    // could give the font of a previous call.
    TextState.DrawFont->DrawTextLine(line, lx, ly, colour, alpha);
  });
}

void DrawTextExtTransformed(const std::string& text, int32_t separation, int32_t wrap_width, double x,
                            double y, double xscale, double yscale, double angle) {
  const int32_t colour = GetDrawColor();
  const double alpha = GetDrawAlpha();
  DrawLinesTransformed(text, separation, wrap_width, x, y, xscale, yscale, angle,
                       [&](const std::string& line, double lx, double ly) {
                         TextState.DrawFont->DrawTextLineTransformed(line, lx, ly, xscale, yscale, angle, colour, alpha);
                       });
}

void DrawTextExtColor(const std::string& text, int32_t separation, int32_t wrap_width, double x, double y,
                      int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha) {
  DrawLines(text, separation, wrap_width, x, y, [&](const std::string& line, double lx, double ly) {
    // Each line gets all four corner colours, so the gradient starts anew on every line instead of
    // spanning the block.
    TextState.DrawFont->DrawTextLineColor(line, lx, ly, c1, c2, c3, c4, alpha);
  });
}

void DrawTextExtTransformedColor(const std::string& text, int32_t separation, int32_t wrap_width, double x,
                                 double y, double xscale, double yscale, double angle, int32_t c1, int32_t c2,
                                 int32_t c3, int32_t c4, double alpha) {
  DrawLinesTransformed(text, separation, wrap_width, x, y, xscale, yscale, angle,
                       [&](const std::string& line, double lx, double ly) {
                         TextState.DrawFont->DrawTextLineTransformedColor(line, lx, ly, xscale, yscale, angle, c1, c2, c3,
                                                                c4, alpha);
                       });
}

}  // namespace qv
