// The look of the runner's own windows: the message box and the Yes/No question, the
// error window and the other list windows, the input query, pop-up menus, the debugger
// and its information windows. One set of colours and spacing over Dear ImGui, with a
// sans-serif font for the windows' texts and a fixed-pitch one for lists of lines and
// code, both chosen through fontconfig at a size that reads at a glance.
//
// Windows whose look the game gives (the picture dialogs, the high-score table, the game
// information and the splashes) draw their own and do not wear this one.
#pragma once

#include <cstdint>

struct ImFont;

namespace platform {

// 0x00BBGGRR, as the windows' clear colours take them.
constexpr uint32_t THEME_FACE = 0xF5F3F2;   // the windows' own background: RGB 242, 243, 245
constexpr uint32_t THEME_FIELD = 0xFFFFFF;  // lists, grids and edit boxes on that face
constexpr uint32_t THEME_TEXT = 0x211E1C;   // RGB 28, 30, 33
constexpr uint32_t THEME_ACCENT = 0xC06700;  // the keyboard's focus: RGB 0, 103, 192

// The fonts' sizes in pixels (ImGui's: the height of a line).
constexpr float THEME_TEXT_PIXELS = 16;
constexpr float THEME_FIXED_PIXELS = 15;

// The families fontconfig is asked for; it gives its default font for any it lacks.
constexpr const char* THEME_TEXT_FAMILY = "sans-serif";
constexpr const char* THEME_FIXED_FAMILY = "monospace";

// Sets the current ImGui context's style to the theme and puts the theme's fonts into
// its atlas, the sans-serif one first so that every widget takes it; ImGui's own font
// stands in for one that fontconfig cannot give. The fonts hold the characters of the
// Windows-1252 code page that the windows' texts are shown in. Before the context's
// first frame.
void ApplyTheme();

// The fixed-pitch font that ApplyTheme put into the current context; the context's
// default font where it did not run.
ImFont* ThemeFixedFont();

}  // namespace platform
