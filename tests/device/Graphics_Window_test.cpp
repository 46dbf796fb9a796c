/*
 * Checks the conversions between screen, window region, view and room coordinates, along with
 * window sizing, full screen, caption, colour and cursor numbers, against a real SDL window. The
 * fixture creates a form, hands it to the window functions and starts from a 640 x 480 region at
 * scale 1. The tests then set scale, region size and client size, and compare the resulting
 * rectangles and points with values worked out by hand. Region settings and view mappings live
 * outside the fixture, so they are set again before a test and the mappings cleared after it. The
 * cursor table at the end needs no window.
 */
#include "runner/device/Graphics_Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/app/Form.h"
#include "platform/app/WindowControl.h"

using namespace qv;

namespace {

class GraphicsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::App().Initialized() || platform::App().Initialize());
    form_ = std::make_unique<platform::Form>("window", true);
    form_->SetClientSize(640, 480);
    ASSERT_NE(form_->Window(), nullptr);
    InitGameWindow(form_.get());
    SetWindowRegionScale(1, false);
    SetWindowRegionSize(640, 480, false);
  }
  void TearDown() override {
    // The window functions were given only a raw pointer to the form, which the fixture owns, so
    // they are detached from it before it is destroyed.
    ClearViewMappings();
    InitGameWindow(nullptr);
    form_.reset();
  }
  void Client(int w, int h) {
    // SDL does not shrink a window below its minimum size, so the minimum is lowered first;
    // otherwise a 600 x 400 client area might not be reached with a 640 x 480 region.
    SDL_SetWindowMinimumSize(form_->Window(), 1, 1);
    SDL_SetWindowSize(form_->Window(), w, h);
  }
  // The region point under a client point.
  void Region(int cx, int cy, int32_t& rx, int32_t& ry) {
    // The conversion takes screen coordinates, so the window's position is added to the client
    // point.
    WindowToRegion(GetWindowX() + cx, GetWindowY() + cy, rx, ry);
  }
  std::unique_ptr<platform::Form> form_;
};

TEST_F(GraphicsWindow, RegionRectangleFollowsTheScale) {
  // A positive scale multiplies the region and centres it: 320 x 2 = 640, and (800 - 640) / 2 =
  // 80. Scale -1 keeps the proportions and takes the smaller ratio: 600 / 480 = 1.25 beats 1000 /
  // 640, giving 800 x 600 at x = 100. Scale 0 stretches to the whole client area.
  struct Case { double scale; int rw, rh, cw, ch; int x, y, w, h; } cases[] = {
      {2, 320, 240, 800, 600, 80, 60, 640, 480},
      {-1, 640, 480, 1000, 600, 100, 0, 800, 600},
      {0, 640, 480, 1280, 480, 0, 0, 1280, 480},
      {1, 640, 480, 600, 400, -20, -40, 640, 480},  // larger than the client area
  };
  for (auto& c : cases) {
    SetWindowRegionScale(c.scale, false);
    SetWindowRegionSize(c.rw, c.rh, false);
    Client(c.cw, c.ch);
    int32_t x, y, w, h;
    GetWindowRegionRect(x, y, w, h);
    EXPECT_EQ(x, c.x) << c.scale;
    EXPECT_EQ(y, c.y) << c.scale;
    EXPECT_EQ(w, c.w) << c.scale;
    EXPECT_EQ(h, c.h) << c.scale;
  }
}

TEST_F(GraphicsWindow, ScreenToRegionRoundsHalvesToEven) {
  SetWindowRegionScale(2, false);
  SetWindowRegionSize(320, 240, false);
  Client(800, 600);
  int32_t rx, ry;
  Region(80, 60, rx, ry);
  EXPECT_EQ(rx, 0);
  EXPECT_EQ(ry, 0);
  Region(81, 61, rx, ry);  // 0.5 goes to 0
  EXPECT_EQ(rx, 0);
  EXPECT_EQ(ry, 0);
  Region(83, 63, rx, ry);  // 1.5 goes to 2
  EXPECT_EQ(rx, 2);
  SetWindowRegionScale(0, false);
  SetWindowRegionSize(640, 480, false);
  Client(1280, 480);
  // Stretching doubles only the width here, so x is halved and y is kept.
  Region(640, 240, rx, ry);
  EXPECT_EQ(rx, 320);
  EXPECT_EQ(ry, 240);
}

TEST_F(GraphicsWindow, SizeIsNeverBelowTheScaledRegion) {
  SetWindowRegionScale(1, false);
  SetWindowRegionSize(640, 480, false);
  SetWindowSize(300, 200);
  EXPECT_GE(GetWindowWidth(), 640);
  EXPECT_GE(GetWindowHeight(), 480);
  SetWindowRegionScale(2, true);  // adapt: the window takes the scaled size
  EXPECT_EQ(GetWindowWidth(), 1280);
  EXPECT_EQ(GetWindowHeight(), 960);
  SetWindowRegionSize(0, -5, false);  // sizes below 1 are ignored
  EXPECT_EQ(GetWindowRegionWidth(), 640);
  EXPECT_EQ(GetWindowRegionHeight(), 480);
}

TEST_F(GraphicsWindow, ViewsMapTheMouseHigherViewsWinning) {
  Client(640, 480);
  EXPECT_EQ(GetViewMappingCount(), 0);
  // View 0: room (0, 0, 320, 240) in port (0, 0, 640, 480); view 1: room (1000, 1000,
  // 100, 100) in port (100, 100, 100, 100).
  RecordViewMapping(0, 0, 0, 640, 480, 0, 0, 320, 240, 0);
  RecordViewMapping(1, 100, 100, 100, 100, 1000, 1000, 100, 100, 0);
  // Recording the same view again replaces its mapping, so the count stays at 2.
  RecordViewMapping(1, 100, 100, 100, 100, 1000, 1000, 100, 100, 0);
  EXPECT_EQ(GetViewMappingCount(), 2);
  int32_t sx = GetWindowX(), sy = GetWindowY(), x, y;
  // The point lies 50 into view 1's port, which is unscaled: 1000 + 50 = 1050.
  WindowToViews(sx + 150, sy + 150, x, y);  // inside both: view 1
  EXPECT_EQ(x, 1050);
  EXPECT_EQ(y, 1050);
  // View 0 shows 320 x 240 in 640 x 480, so both coordinates are halved.
  WindowToViews(sx + 400, sy + 300, x, y);  // view 0 only
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  WindowToView(0, sx + 400, sy + 300, x, y);
  EXPECT_EQ(x, 200);
  WindowToView(5, sx + 400, sy + 300, x, y);  // no such view: region coordinates
  EXPECT_EQ(x, 400);
  // Outside every view: the lowest view in use.
  ClearViewMapping(0);
  EXPECT_EQ(GetViewMappingCount(), 1);
  // View 1 is the only one left and its mapping extends past its port: 1000 + (10 - 100) = 910.
  WindowToViews(sx + 10, sy + 10, x, y);
  EXPECT_EQ(x, 910);
  ClearViewMappings();
  WindowToViews(sx + 10, sy + 12, x, y);
  EXPECT_EQ(y, 12);
}

TEST_F(GraphicsWindow, RoomToPortThroughATurnedView) {
  int32_t px, py;
  MapRoomToPort(0, px, py, 10.5, 11.5);  // no view: rounded, halves to even
  EXPECT_EQ(px, 10);
  EXPECT_EQ(py, 12);
  RecordViewMapping(0, 0, 0, 200, 100, 0, 0, 100, 50, 0);
  // The port is twice the size of the view, so (50, 25) lands on (100, 50), the port centre.
  MapRoomToPort(0, px, py, 50, 25);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 50);
  MapRoomToPort(0, px, py, 0, 0);
  EXPECT_EQ(px, 0);
  RecordViewMapping(0, 0, 0, 200, 100, 0, 0, 100, 50, 180);
  MapRoomToPort(0, px, py, 0, 0);  // turned half round about the port centre
  EXPECT_EQ(px, 200);
  EXPECT_EQ(py, 100);
  RecordViewMapping(3, 0, 0, 200, 100, 0, 0, 0, 50, 0);  // zero view width: unusable
  MapRoomToPort(3, px, py, 7, 8);
  EXPECT_EQ(px, 7);
}

TEST_F(GraphicsWindow, FullScreenTwiceChangesNothingAndComesBack) {
  SetWindowFullscreen(false);
  SetWindowRectangle(50, 60, 700, 500);
  int32_t w = GetWindowWidth(), h = GetWindowHeight();
  SetWindowFullscreen(true);
  EXPECT_TRUE(GetWindowFullscreen());
  // If this second call took the full-screen size as the one to return to, the width and height
  // checks below would fail.
  SetWindowFullscreen(true);
  EXPECT_TRUE(GetWindowFullscreen());
  SetWindowFullscreen(false);
  EXPECT_FALSE(GetWindowFullscreen());
  EXPECT_EQ(GetWindowWidth(), w);
  EXPECT_EQ(GetWindowHeight(), h);
  SetWindowCaption("Game");
  std::string caption;
  GetWindowCaption(caption);
  EXPECT_EQ(caption, "Game");
  SetWindowColor(0x123456);
  EXPECT_EQ(GetWindowColor(), 0x123456);
  SetWindowCursor(-1);
  EXPECT_EQ(GetWindowCursor(), -1);
  SetWindowCursor(0);
}

}  // namespace

namespace {

// Every cursor number of the scripts and the shape it shows.
TEST(GraphicsWindowCursor, EachCursorNumberHasItsShape) {
  using platform::SystemCursor;
  // Several numbers share a shape, and a number with no shape of its own, such as 5, gives the
  // arrow.
  const std::pair<int32_t, SystemCursor> table[] = {
      {0, SystemCursor::Arrow},        {-2, SystemCursor::Arrow},      {-3, SystemCursor::Crosshair},
      {-4, SystemCursor::IBeam},       {-5, SystemCursor::Arrow},      {-6, SystemCursor::SizeNESW},
      {-7, SystemCursor::SizeNS},      {-8, SystemCursor::SizeNWSE},   {-9, SystemCursor::SizeWE},
      {-10, SystemCursor::UpArrow},    {-11, SystemCursor::Wait},      {-12, SystemCursor::Drag},
      {-13, SystemCursor::No},         {-14, SystemCursor::HSplit},    {-15, SystemCursor::VSplit},
      {-16, SystemCursor::MultiDrag},  {-17, SystemCursor::SqlWait},   {-18, SystemCursor::No},
      {-19, SystemCursor::WaitArrow},  {-20, SystemCursor::Help},      {-21, SystemCursor::Hand},
      {-22, SystemCursor::SizeAll},    {-23, SystemCursor::Arrow},     {5, SystemCursor::Arrow},
  };
  for (const auto& [number, shape] : table)
    EXPECT_EQ(static_cast<int>(qv::SystemCursorOf(number)), static_cast<int>(shape)) << number;
}

}  // namespace
