#include "platform/app/Keyboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Input.h"
#include "tests/common/VirtualDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {
namespace {

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    saved_ = SDL_GetModState();
  }
  void TearDown() override {
    SDL_SetModState(saved_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static std::vector<InputMessage> Drain() {
    std::vector<InputMessage> got;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      InputMessage m;
      if (TranslateInputEvent(e, m)) got.push_back(m);
    }
    return got;
  }
  SDL_Keymod saved_ = KMOD_NONE;
};

TEST_F(Keyboard, PostedKeysComeBackAsTheSameVirtualKeyForTheWindow) {
  // Letters, digits, arrows, Return, F1, a keypad digit, Shift, Num Lock.
  for (int vk : {65, 90, 48, 57, 37, 40, 13, 112, 101, 16, 144}) {
    ASSERT_TRUE(PostKeyEvent(7, vk, true)) << vk;
    ASSERT_TRUE(PostKeyEvent(7, vk, false)) << vk;
    std::vector<InputMessage> got = Drain();
    ASSERT_EQ(got.size(), 2u) << vk;
    EXPECT_EQ(got[0].kind, InputKind::KeyDown);
    EXPECT_EQ(got[1].kind, InputKind::KeyUp);
    for (const InputMessage& m : got) {
      EXPECT_EQ(m.key, vk);
      EXPECT_EQ(m.window, 7u);
    }
  }
}

TEST_F(Keyboard, NumbersNoKeyHasPostNothing) {
  for (int vk : {0, 1, 7, 256, -65}) EXPECT_FALSE(PostKeyEvent(7, vk, true)) << vk;
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(KeyIsDown(0));
  EXPECT_FALSE(KeyIsDown(300));
}

TEST_F(Keyboard, NumLockTogglesWithAPressAndARelease) {
  SDL_SetModState(KMOD_NUM);
  EXPECT_TRUE(NumLockOn());
  ToggleNumLock(3);
  EXPECT_FALSE(NumLockOn());
  std::vector<InputMessage> got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, InputKind::KeyDown);
  EXPECT_EQ(got[1].kind, InputKind::KeyUp);
  EXPECT_EQ(got[0].key, 144);
  EXPECT_EQ(got[1].window, 3u);
  ToggleNumLock(3);
  EXPECT_TRUE(NumLockOn());
}

// Keys the program sends count as pressed once their events are dispatched (the
// message loop notes each event): held until their release, and a press let go before
// the query is seen by that one query.
TEST_F(Keyboard, SentKeysAreDownOnceDispatched) {
  auto dispatch = [] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) NoteKeyEvent(e);
  };
  EXPECT_FALSE(KeyIsDown(65));
  ASSERT_TRUE(PostKeyEvent(7, 65, true));
  EXPECT_FALSE(KeyIsDown(65));  // not dispatched yet
  dispatch();
  EXPECT_TRUE(KeyIsDown(65));
  EXPECT_TRUE(KeyIsDown(65));  // held
  EXPECT_FALSE(KeyIsDown(66));
  ASSERT_TRUE(PostKeyEvent(7, 65, false));
  dispatch();
  EXPECT_FALSE(KeyIsDown(65));
  ASSERT_TRUE(PostKeyEvent(7, 66, true));
  ASSERT_TRUE(PostKeyEvent(7, 66, false));
  dispatch();
  EXPECT_TRUE(KeyIsDown(66));   // went down since the last query
  EXPECT_FALSE(KeyIsDown(66));  // and that query has seen it
}

// On an X server the server's own lock follows, as another program reads it.
TEST(KeyboardOnAnXServer, NumLockLocksAndLetsGoTheServersLock) {
  if (!qvtest::VirtualDisplay::Get().Ready()) GTEST_SKIP() << "no Xvfb";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("numlock", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ::Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const unsigned int mask = XkbKeysymToModifiers(other, XK_Num_Lock);
  ASSERT_NE(mask, 0u);
  auto locked = [&] {
    XkbStateRec state{};
    XkbGetState(other, XkbUseCoreKbd, &state);
    return (state.locked_mods & mask) != 0;
  };
  SDL_SetModState(KMOD_NONE);
  EXPECT_FALSE(locked());
  const uint32_t id = SDL_GetWindowID(window);
  ToggleNumLock(id);
  EXPECT_TRUE(NumLockOn());
  EXPECT_TRUE(locked());
  ToggleNumLock(id);
  EXPECT_FALSE(NumLockOn());
  EXPECT_FALSE(locked());
  // A window that is not there (or not on the server) leaves the server alone.
  ToggleNumLock(id + 100);
  EXPECT_TRUE(NumLockOn());
  EXPECT_FALSE(locked());
  XCloseDisplay(other);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace platform
