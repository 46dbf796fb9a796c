#include "platform/ui/Theme.h"

#include <gtest/gtest.h>

#include "imgui.h"
#include "platform/image/Font.h"
#include "platform/ui/MessageBox.h"

namespace platform {
namespace {

// An ImGui context without any display, its atlas built once the test has set it up.
class ThemeContext : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60.0f;
  }
  void TearDown() override { ImGui::DestroyContext(context_); }
  void Build() {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ImGuiContext* context_ = nullptr;
};

float Advance(ImFont* font, ImWchar c) {
  const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
  return glyph ? glyph->AdvanceX : -1;
}

TEST_F(ThemeContext, FontsAreTheFamiliesAtTheirSizesWithTheCodePagesCharacters) {
  RFontFile file;
  if (!FindFontFile(THEME_TEXT_FAMILY, false, false, file) || !FindFontFile(THEME_FIXED_FAMILY, false, false, file))
    GTEST_SKIP() << "no font is installed";
  ApplyTheme();
  Build();
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  ASSERT_EQ(atlas.Fonts.Size, 2);
  ImFont* text = atlas.Fonts[0];
  ImFont* fixed = ThemeFixedFont();
  ASSERT_NE(fixed, text);
  EXPECT_EQ(text->FontSize, THEME_TEXT_PIXELS);
  EXPECT_EQ(fixed->FontSize, THEME_FIXED_PIXELS);
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], text);  // the widgets' default
  // The fixed-pitch font has one advance for every character, the other not.
  EXPECT_EQ(Advance(fixed, 'i'), Advance(fixed, 'W'));
  EXPECT_LT(Advance(text, 'i'), Advance(text, 'W'));
  // Characters of the code page's 0x80..0x9F row and of Latin-1.
  for (ImWchar c : {ImWchar(0x20AC), ImWchar(0x201C), ImWchar(0x0160), ImWchar(0x00E9)}) {
    EXPECT_GT(Advance(text, c), 0) << c;
    EXPECT_GT(Advance(fixed, c), 0) << c;
  }
}

TEST_F(ThemeContext, StyleGivesTheFaceToWindowsAndTheFieldToLists) {
  ApplyTheme();
  const ImVec4* colours = ImGui::GetStyle().Colors;
  auto rgb = [](const ImVec4& c) {
    return static_cast<uint32_t>(c.x * 255 + 0.5f) | static_cast<uint32_t>(c.y * 255 + 0.5f) << 8 |
           static_cast<uint32_t>(c.z * 255 + 0.5f) << 16;
  };
  EXPECT_EQ(rgb(colours[ImGuiCol_WindowBg]), THEME_FACE);
  EXPECT_EQ(rgb(colours[ImGuiCol_MenuBarBg]), THEME_FACE);
  EXPECT_EQ(rgb(colours[ImGuiCol_ChildBg]), THEME_FIELD);
  EXPECT_EQ(rgb(colours[ImGuiCol_Text]), THEME_TEXT);
}

TEST_F(ThemeContext, WithoutTheThemeTheFixedFontIsTheDefault) {
  Build();
  EXPECT_EQ(ThemeFixedFont(), ImGui::GetIO().Fonts->Fonts[0]);
}

// The message box's frames in the theme, without any display.
class MessageBoxFrames : public ThemeContext {
 protected:
  void SetUp() override {
    ThemeContext::SetUp();
    ApplyTheme();
    Build();
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
  }
  // Two frames, each window sized as the frame before asked (as the box's own loop
  // sizes its window after its first frame).
  int Frame(const RMessageBox& box, float& width, float& height, std::vector<RArea>* areas = nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    int clicked = -1;
    for (int i = 0; i < 2; ++i) {
      ImGui::NewFrame();
      clicked = std::max(clicked, DrawMessageBoxFrame(box, 0, width, height, areas));
      ImGui::Render();
      io.DisplaySize = ImVec2(width, height);
    }
    return clicked;
  }
};

TEST_F(MessageBoxFrames, ShortTextTakesOneLineAndLongTextWrapsAtTheLimit) {
  RMessageBox box{"Game", "Error: Wrong version number.", {"OK"}, 0, 0};
  float width = 0, height = 0;
  Frame(box, width, height);
  const float one_line = height;
  EXPECT_GE(width, 240);
  EXPECT_LT(width, MESSAGE_BOX_TEXT_WIDTH);
  box.text = std::string(40, 'x') + " " + std::string(400, 'y') + "\r\nlast line";
  Frame(box, width, height);
  EXPECT_GT(width, MESSAGE_BOX_TEXT_WIDTH);
  EXPECT_LT(width, MESSAGE_BOX_TEXT_WIDTH + 100);
  // The wrapped lines and the line after the CR LF.
  EXPECT_GE(height, one_line + 3 * THEME_TEXT_PIXELS);
}

TEST_F(MessageBoxFrames, ButtonsLieInARowAlongTheBottomAndAnswerTheirClicks) {
  RMessageBox box{"Game", "Replace it?", {"&Yes", "&No"}, 0, 1};
  float width = 0, height = 0;
  std::vector<RArea> areas;
  Frame(box, width, height, &areas);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_LT(areas[0].x + areas[0].width, areas[1].x);
  EXPECT_EQ(areas[0].y, areas[1].y);
  EXPECT_LE(areas[1].x + areas[1].width, width);
  EXPECT_LE(areas[1].y + areas[1].height, height);
  EXPECT_GT(areas[1].y, height / 2);
  // A press and release in the middle of No.
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(areas[1].x + areas[1].width / 2, areas[1].y + areas[1].height / 2);
  io.MouseDown[0] = true;
  EXPECT_EQ(Frame(box, width, height), -1);
  io.MouseDown[0] = false;
  EXPECT_EQ(Frame(box, width, height), 1);
}

}  // namespace
}  // namespace platform
