/*
 * Checks the captions, text conversion, layout and clicks of a list window drawn with ImGui. The
 * text tests call plain functions. The frame tests need no display: the fixture sets up an ImGui
 * context, Frame draws the window once and returns the clicked button's index or -1, and the areas
 * it reports tell ClickAt where to put the mouse. ImGui keeps mouse state from frame to frame, so
 * the order of frames matters.
 */
#include "platform/ui/ListWindow.h"

#include <gtest/gtest.h>

#include "imgui.h"

namespace platform {
namespace {

TEST(ListWindow, CaptionsAndAccelerators) {
  // An ampersand marks the next character as the accelerator, reported in lower case. A doubled
  // one is a literal "&", so "Save && &Quit" gives q, and one at the end is dropped.
  struct Case {
    const char* caption;
    const char* shown;
    char accelerator;
  } cases[] = {
      {"&Abort", "Abort", 'a'}, {"C&lear", "Clear", 'l'}, {"Save && &Quit", "Save & Quit", 'q'},
      {"Plain", "Plain", 0},    {"Trailing&", "Trailing", 0}, {"&&", "&", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptionText(c.caption), c.shown) << c.caption;
    EXPECT_EQ(AcceleratorOf(c.caption), c.accelerator) << c.caption;
  }
  std::vector<RListWindowButton> buttons = {
      {"&Abort", "", true, true}, {"&Ignore", "", false, true}, {"&Copy", "", true, false}};
  EXPECT_EQ(ButtonForAccelerator(buttons, 'A'), 0);
  EXPECT_EQ(ButtonForAccelerator(buttons, 'c'), 2);
  EXPECT_EQ(ButtonForAccelerator(buttons, 'i'), -1);  // hidden buttons take no key
  EXPECT_EQ(ButtonForAccelerator(buttons, 'x'), -1);
  // 0 is what AcceleratorOf returns for a caption without an accelerator, so it must not match a
  // button.
  EXPECT_EQ(ButtonForAccelerator(buttons, 0), -1);
}

TEST(ListWindow, EightBitTextIsShownAsItsOwnCharacters) {
  EXPECT_EQ(DisplayText("plain"), "plain");
  EXPECT_EQ(DisplayText("caf\xE9"), "caf\xC3\xA9");
  // The explicit length keeps the text after the NUL, which a plain literal would lose; the NUL is
  // shown as a space.
  EXPECT_EQ(DisplayText(std::string("a\0b", 3)), "a b");
}

// Frames of the window's contents without any display: the ImGui context alone.
class ListWindowFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a settings file, ImGui can't bring window positions over from an earlier run.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(499, 361);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Called for its side effect: it builds the font atlas, which NewFrame needs and a renderer
    // would normally request. The pixels go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  void TearDown() override { ImGui::DestroyContext(context_); }
  int Frame(std::vector<RArea>* areas = nullptr) {
    ImGui::NewFrame();
    const int clicked = DrawListWindowFrame(window_, lines_, true, areas);
    ImGui::Render();
    return clicked;
  }
  // Presses and releases the mouse in the middle of an area; the click of the frame
  // of the release.
  int ClickAt(const RArea& area) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(area.x + area.width / 2, area.y + area.height / 2);
    // The first frame only moves the mouse there with the button up, so the press in the next one
    // starts on the item; std::max then keeps an index over the -1 of the other frames.
    io.MouseDown[0] = false;
    int clicked = Frame();
    io.MouseDown[0] = true;
    clicked = std::max(clicked, Frame());
    io.MouseDown[0] = false;
    return std::max(clicked, Frame());
  }

  ImGuiContext* context_ = nullptr;
  RListWindow window_{"Messages", 499, 361,
                      {{"&Abort", "Stop", true, true},
                       {"&Ignore", "Go on", false, true},
                       {"&Copy", "Copy them", true, false},
                       {"C&lear", "Empty it", true, false}},
                      0};
  // Far more lines than fit in 361 pixels, so the list has to scroll and not push the buttons out
  // of the window.
  std::vector<std::string> lines_ = std::vector<std::string>(200, "a line of the list");
};

TEST_F(ListWindowFrames, ButtonsLieInARowBelowTheListAndReportTheirClicks) {
  std::vector<RArea> areas;
  EXPECT_EQ(Frame(&areas), -1);
  // ImGui settles part of its layout from the frame before, so the areas of the second frame are
  // used. They replace the first set, as the size of 4 shows.
  EXPECT_EQ(Frame(&areas), -1);
  ASSERT_EQ(areas.size(), 4u);
  // A hidden button keeps its entry, so the indexes of areas and window_.buttons stay in step.
  EXPECT_EQ(areas[1].width, 0);  // hidden
  for (size_t i : {0u, 2u, 3u}) {
    EXPECT_GT(areas[i].width, 0) << i;
    EXPECT_GT(areas[i].y, 361 / 2) << i;  // below the list
    EXPECT_LE(areas[i].y + areas[i].height, 361) << i;
  }
  EXPECT_LT(areas[0].x, areas[2].x);
  EXPECT_LT(areas[2].x, areas[3].x);
  EXPECT_EQ(areas[0].y, areas[3].y);
  EXPECT_EQ(ClickAt(areas[3]), 3);
  EXPECT_EQ(ClickAt(areas[0]), 0);
  // A click beside the buttons is none.
  EXPECT_EQ(ClickAt(RArea{areas[3].x + areas[3].width + 40, areas[3].y, 1, 1}), -1);
}

TEST_F(ListWindowFrames, ShownIgnoreButtonTakesItsPlaceInTheRow) {
  window_.buttons[1].visible = true;
  std::vector<RArea> areas;
  Frame(&areas);
  Frame(&areas);
  ASSERT_GT(areas[1].width, 0);
  EXPECT_LT(areas[0].x, areas[1].x);
  EXPECT_LT(areas[1].x, areas[2].x);
  EXPECT_EQ(ClickAt(areas[1]), 1);
}

}  // namespace
}  // namespace platform
