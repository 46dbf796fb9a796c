#include "platform/ui/PictureWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/app/App.h"

namespace platform {
namespace {

RPictureWindow RedPage() {
  RPictureWindow w;
  w.place.width = 120;
  w.place.height = 80;
  w.picture.width = 4;
  w.picture.height = 4;
  w.picture.pixels.assign(16, 0xFFFF0000u);
  w.scroll = true;
  return w;
}

void Post(uint32_t window_id, SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window_id;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void PostClose(uint32_t window_id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window_id;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

// A game window with its drawing context, current as the game's is.
class BesideTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(App().Initialize());
    game_ = SDL_CreateWindow("game", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (game_) gl_ = SDL_GL_CreateContext(game_);
    if (!gl_) GTEST_SKIP() << "no OpenGL under this video driver";
    SDL_GL_MakeCurrent(game_, gl_);
  }
  void TearDown() override {
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (game_) SDL_DestroyWindow(game_);
  }
  // A few turns of the game's loop, long enough apart for the window to draw.
  static void Turns() {
    for (int i = 0; i < 3; ++i) {
      SDL_Delay(40);
      App().ProcessMessages();
    }
  }
  SDL_Window* game_ = nullptr;
  SDL_GLContext gl_ = nullptr;
};

TEST_F(BesideTheGame, TheLoopGoesOnUntilEscapeEndsTheWindow) {
  PictureForm form(RedPage());
  ASSERT_TRUE(form.Open());
  // The game's context is current again after the window drew its first frame and its turns.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), gl_);
  Turns();
  EXPECT_TRUE(form.Open());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), gl_);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), game_);
  // Escape on another window is not the page's.
  Post(SDL_GetWindowID(game_), SDLK_ESCAPE);
  App().ProcessMessages();
  EXPECT_TRUE(form.Open());
  Post(form.WindowId(), SDLK_a);
  App().ProcessMessages();
  EXPECT_TRUE(form.Open());
  Post(form.WindowId(), SDLK_ESCAPE);
  App().ProcessMessages();
  EXPECT_FALSE(form.Open());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), gl_);
}

TEST_F(BesideTheGame, WithoutTheStopKeyOnlyTheSystemClosesIt) {
  RPictureWindow w = RedPage();
  w.stop_on_key = false;
  PictureForm form(w);
  ASSERT_TRUE(form.Open());
  Post(form.WindowId(), SDLK_ESCAPE);
  App().ProcessMessages();
  EXPECT_TRUE(form.Open());
  PostClose(form.WindowId());
  App().ProcessMessages();
  EXPECT_FALSE(form.Open());
}

TEST_F(BesideTheGame, ItsDelayEndsIt) {
  RPictureWindow w = RedPage();
  w.delay_ms = 1;
  PictureForm form(w);
  ASSERT_TRUE(form.Open());
  for (int i = 0; i < 100 && form.Open(); ++i) Turns();
  EXPECT_FALSE(form.Open());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), gl_);
}

void PostWindowEvent(uint32_t window_id, SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window_id;
  e.window.event = static_cast<Uint8>(what);
  SDL_PushEvent(&e);
}

TEST_F(BesideTheGame, WithoutTheCursorItHidesItOverItselfOnly) {
  RPictureWindow w = RedPage();
  w.show_cursor = false;
  SDL_ShowCursor(SDL_ENABLE);
  {
    PictureForm form(w);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);  // not over it yet
    PostWindowEvent(form.WindowId(), SDL_WINDOWEVENT_ENTER);
    App().ProcessMessages();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    PostWindowEvent(form.WindowId(), SDL_WINDOWEVENT_LEAVE);
    App().ProcessMessages();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // Ended with the mouse over it, the cursor is back.
    PostWindowEvent(form.WindowId(), SDL_WINDOWEVENT_ENTER);
    App().ProcessMessages();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    Post(form.WindowId(), SDLK_ESCAPE);
    App().ProcessMessages();
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  }
  // A game that had hidden the cursor itself keeps it hidden after the window.
  SDL_ShowCursor(SDL_DISABLE);
  {
    PictureForm form(w);
    ASSERT_TRUE(form.Open());
    PostWindowEvent(form.WindowId(), SDL_WINDOWEVENT_ENTER);
    PostWindowEvent(form.WindowId(), SDL_WINDOWEVENT_LEAVE);
    App().ProcessMessages();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  }
  SDL_ShowCursor(SDL_ENABLE);
  // A modal window hides it while it lasts, whatever its frames draw.
  int turns = 0, shown_at_last = -2;
  w.update = [&](RDialogPicture&, bool& done) {
    shown_at_last = SDL_ShowCursor(SDL_QUERY);
    done = ++turns == 5;
    return false;
  };
  ASSERT_TRUE(ShowPictureWindowModal(w));
  EXPECT_EQ(shown_at_last, SDL_DISABLE);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(BesideTheGame, ItsEndIsReportedOnceHoweverItEnds) {
  int closed = 0;
  RPictureWindow w = RedPage();
  w.closed = [&] { ++closed; };
  {
    PictureForm form(w);
    ASSERT_TRUE(form.Open());
    Turns();
    EXPECT_EQ(closed, 0);
    Post(form.WindowId(), SDLK_ESCAPE);
    App().ProcessMessages();
    EXPECT_EQ(closed, 1);
    form.Close();
  }
  EXPECT_EQ(closed, 1);  // neither Close nor the end of a window already ended reports it again
  {
    PictureForm form(w);
    ASSERT_TRUE(form.Open());
  }
  EXPECT_EQ(closed, 2);  // a window still open when it goes
  // A modal window, ended by its delay.
  w.delay_ms = 1;
  ASSERT_TRUE(ShowPictureWindowModal(w));
  EXPECT_EQ(closed, 3);
}

}  // namespace
}  // namespace platform
