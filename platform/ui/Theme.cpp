/*
 * Gives an ImGui context its colours, spacing and two fonts. ApplyTheme sets the style, then adds
 * the text font and the fixed-pitch one to the context's atlas, each looked up by family and
 * replaced by ImGui's built-in font if that fails. The fixed font is tagged with a name in its
 * configuration, and ThemeFixedFont later searches the current atlas for that tag, so no font
 * pointer is kept here between contexts.
 */
#include "platform/ui/Theme.h"

#include <cstring>

#include "imgui.h"
#include "platform/image/Font.h"

namespace platform {

namespace {

// The name the fixed-pitch font carries in the atlas, by which ThemeFixedFont finds it.
constexpr const char* kFixedFontName = "theme fixed";

// Windows-1252 as Unicode ranges: Latin-1 and the characters of its 0x80..0x9F row.
constexpr ImWchar kCodePageRanges[] = {
    0x0020, 0x00FF, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x0178, 0x017D, 0x017E, 0x0192, 0x0192,
    0x02C6, 0x02C6, 0x02DC, 0x02DC, 0x2013, 0x2014, 0x2018, 0x201A, 0x201C, 0x201E, 0x2020, 0x2022,
    0x2026, 0x2026, 0x2030, 0x2030, 0x2039, 0x203A, 0x20AC, 0x20AC, 0x2122, 0x2122, 0,
};

// Red sits in the low byte: 0xCCC7C4 gives 196, 199 and 204, each divided by 255 for ImGui's range
// of 0 to 1.
ImVec4 Colour(uint32_t bgr, float alpha = 1.0f) {
  return ImVec4(static_cast<float>(bgr & 0xFF) / 255.0f, static_cast<float>((bgr >> 8) & 0xFF) / 255.0f,
                static_cast<float>((bgr >> 16) & 0xFF) / 255.0f, alpha);
}

// The font of the family at the size, or ImGui's own where fontconfig has no file.
void AddFont(const char* family, float pixels, const char* name) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  ImFontConfig config;
  config.GlyphRanges = kCodePageRanges;
  config.OversampleH = 2;
  config.PixelSnapH = true;
  // The configuration starts zeroed, so copying one byte less than the array holds leaves the name
  // terminated.
  std::strncpy(config.Name, name, sizeof(config.Name) - 1);
  RFontFile file;
  if (FindFontFile(family, false, false, file)) {
    // A font collection holds several faces in one file; the index picks one.
    config.FontNo = file.index;
    // A null result falls through to the built-in font, still under the same name, so the search
    // by name finds that too.
    if (atlas.AddFontFromFileTTF(file.path.c_str(), pixels, &config)) return;
  }
  config.SizePixels = 0;  // ImGui's font keeps its own size
  // Null makes ImGui use its default range for the built-in font.
  config.GlyphRanges = nullptr;
  atlas.AddFontDefault(&config);
}

void SetStyle() {
  // Fills the whole colour table first; entries not set below keep ImGui's light values.
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowPadding = ImVec2(10, 10);
  style.FramePadding = ImVec2(8, 4);
  style.ItemSpacing = ImVec2(8, 6);
  style.ItemInnerSpacing = ImVec2(6, 4);
  style.CellPadding = ImVec2(6, 2);
  style.ScrollbarSize = 14;
  style.WindowRounding = 0;
  style.ChildRounding = 2;
  style.FrameRounding = 3;
  style.PopupRounding = 2;
  style.GrabRounding = 3;
  style.ScrollbarRounding = 3;
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 1;
  style.PopupBorderSize = 1;
  style.FrameBorderSize = 1;

  constexpr uint32_t kBorder = 0xCCC7C4;       // RGB 196, 199, 204
  constexpr uint32_t kButton = 0xE8E4E1;       // RGB 225, 228, 232
  constexpr uint32_t kHovered = 0xF5E0D0;      // RGB 208, 224, 245
  constexpr uint32_t kActive = 0xF0CFB8;       // RGB 184, 207, 240
  constexpr uint32_t kDisabled = 0x968F8A;     // RGB 138, 143, 150
  constexpr uint32_t kHeader = 0xEBE2DC;       // RGB 220, 226, 235
  constexpr uint32_t kAlternateRow = 0xFAF9F8;  // RGB 248, 249, 250
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = Colour(THEME_TEXT);
  c[ImGuiCol_TextDisabled] = Colour(kDisabled);
  c[ImGuiCol_WindowBg] = Colour(THEME_FACE);
  c[ImGuiCol_ChildBg] = Colour(THEME_FIELD);
  c[ImGuiCol_PopupBg] = Colour(THEME_FIELD);
  c[ImGuiCol_Border] = Colour(kBorder);
  // Zero alpha makes the shadow invisible.
  c[ImGuiCol_BorderShadow] = Colour(0, 0);
  c[ImGuiCol_FrameBg] = Colour(THEME_FIELD);
  // Same as at rest, so an edit box does not change colour under the pointer or while in use.
  c[ImGuiCol_FrameBgHovered] = Colour(THEME_FIELD);
  c[ImGuiCol_FrameBgActive] = Colour(THEME_FIELD);
  c[ImGuiCol_MenuBarBg] = Colour(THEME_FACE);
  c[ImGuiCol_ScrollbarBg] = Colour(THEME_FACE);
  c[ImGuiCol_ScrollbarGrab] = Colour(kBorder);
  c[ImGuiCol_ScrollbarGrabHovered] = Colour(kDisabled);
  c[ImGuiCol_ScrollbarGrabActive] = Colour(kDisabled);
  c[ImGuiCol_CheckMark] = Colour(THEME_ACCENT);
  c[ImGuiCol_Button] = Colour(kButton);
  c[ImGuiCol_ButtonHovered] = Colour(kHovered);
  c[ImGuiCol_ButtonActive] = Colour(kActive);
  c[ImGuiCol_Header] = Colour(kActive);
  c[ImGuiCol_HeaderHovered] = Colour(kHovered);
  c[ImGuiCol_HeaderActive] = Colour(kActive);
  c[ImGuiCol_Separator] = Colour(kBorder);
  c[ImGuiCol_TableHeaderBg] = Colour(kHeader);
  c[ImGuiCol_TableBorderStrong] = Colour(kBorder);
  c[ImGuiCol_TableBorderLight] = Colour(kBorder);
  c[ImGuiCol_TableRowBg] = Colour(THEME_FIELD);
  c[ImGuiCol_TableRowBgAlt] = Colour(kAlternateRow);
  c[ImGuiCol_TextSelectedBg] = Colour(kActive);
  c[ImGuiCol_NavHighlight] = Colour(THEME_ACCENT);
}

}  // namespace

void ApplyTheme() {
  SetStyle();
  AddFont(THEME_TEXT_FAMILY, THEME_TEXT_PIXELS, "theme text");
  AddFont(THEME_FIXED_FAMILY, THEME_FIXED_PIXELS, kFixedFontName);
}

ImFont* ThemeFixedFont() {
  for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    if (font->ConfigData && std::strcmp(font->ConfigData->Name, kFixedFontName) == 0) return font;
  }
  // The first font is the one ImGui uses by default; an empty atlas gives null.
  return ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
}

}  // namespace platform
