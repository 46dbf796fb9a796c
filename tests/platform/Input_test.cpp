/*
 * Checks how SDL input becomes InputMessage values: key numbers, Windows-1252 text, and whole
 * events. The last test covers scripted input, where lines of the file named by QV_INPUT are
 * posted as SDL events when their step comes, then polled and translated back into messages. That
 * test needs the SDL event subsystem running and the variable set before the first automation
 * call. It empties the queue after each posting, so that each check sees the messages of one call.
 */
#include "platform/app/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Input, VirtualKeys) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scan;
    uint16_t mod;
    int vk;
  };
  // The keypad rows depend on the modifier: keypad 5 gives 101 with KMOD_NUM and 12 without it,
  // and keypad 8 without it gives 38, the same as the up arrow. Left and right Shift share 16, and
  // an unknown key gives 0.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 0, 65},           {SDLK_z, SDL_SCANCODE_Z, 0, 90},
      {SDLK_q, SDL_SCANCODE_A, 0, 81},           // the layout decides letters
      {SDLK_0, SDL_SCANCODE_0, 0, 48},           {SDLK_9, SDL_SCANCODE_9, 0, 57},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 37},     {SDLK_UP, SDL_SCANCODE_UP, 0, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, 39},   {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 32},   {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 13},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 27}, {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 8},
      {SDLK_TAB, SDL_SCANCODE_TAB, 0, 9},        {SDLK_F1, SDL_SCANCODE_F1, 0, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 0, 123},      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, 16},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, 16}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, 17},
      {SDLK_LALT, SDL_SCANCODE_LALT, 0, 18},     {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 46},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, 45}, {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, 33},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 101}, {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, 12},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96},  {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, 38},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 13}, {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, 107},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 186}, {SDLK_SLASH, SDL_SCANCODE_SLASH, 0, 191},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSDL(c.key, c.scan, c.mod), c.vk) << SDL_GetKeyName(c.key);
}

TEST(Input, Utf8ToWindows1252) {
  struct Case {
    std::string in, out;
  };
  // A well-formed character that the code page lacks becomes a single "?", however many bytes it
  // takes. Malformed input gives one "?" for each rejected byte, hence two for the over-long pair
  // and three for the surrogate.
  const Case cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9", "\xE9"},              // é
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // the Latin-1 half as it is
      {"\xE2\x82\xAC", "\x80"},          // €
      {"\xE2\x80\x9C\xC5\x93", "\x93\x9C"},  // “ œ
      {"\xE2\x84\xA2", "\x99"},          // ™
      {"\xD0\x96", "?"},                 // a Cyrillic letter the code page lacks
      {"\xF0\x9F\x98\x80", "?"},         // a character beyond the basic plane
      {"\xC3", "?"},                     // cut short
      {"\xC0\xAF", "??"},                // over-long
      {"\xED\xA0\x80", "???"},           // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.in), c.out);
}

TEST(Input, TranslatesEvents) {
  InputMessage m;
  // Zeroed so that fields the test leaves unset, such as the key modifiers, have a known value.
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.windowID = 3;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  ASSERT_TRUE(TranslateInputEvent(e, m));
  EXPECT_EQ(m.kind, InputKind::KeyUp);
  EXPECT_EQ(m.key, 13);
  EXPECT_EQ(m.window, 3u);
  EXPECT_EQ(m.text, "");  // only a key going down types
  e.type = SDL_KEYDOWN;
  ASSERT_TRUE(TranslateInputEvent(e, m));
  // Return has to bring its own text with the key event, because SDL sends no text input event for
  // it.
  EXPECT_EQ(m.text, "\r");
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONUP;
  b.button.button = SDL_BUTTON_MIDDLE;
  ASSERT_TRUE(TranslateInputEvent(b, m));
  EXPECT_EQ(m.kind, InputKind::MouseUp);
  // SDL numbers the middle button 2 and the right one 3; messages have them the other way round,
  // as the scripted right click below also shows.
  EXPECT_EQ(m.button, 3);
  b.button.button = SDL_BUTTON_X1;
  EXPECT_FALSE(TranslateInputEvent(b, m));
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 2;
  // The flipped direction reverses the sign, so a positive y here means down.
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  ASSERT_TRUE(TranslateInputEvent(w, m));
  EXPECT_EQ(m.kind, InputKind::WheelDown);
  SDL_Event c{};
  c.type = SDL_WINDOWEVENT;
  c.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_TRUE(TranslateInputEvent(c, m));
  EXPECT_EQ(m.kind, InputKind::Close);
  c.window.event = SDL_WINDOWEVENT_EXPOSED;
  EXPECT_FALSE(TranslateInputEvent(c, m));
}

// The seam reads QV_INPUT once, at its first use; this is the only test that uses it.
TEST(Input, SeamPostsEachLineOnceAtItsStep) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
  const std::string file = ::testing::TempDir() + "qv_input_" + std::to_string(getpid()) + ".txt";
  {
    // A line is a step number, an action and its argument, with steps in rising order. The
    // comment, the blank line, "oops" and the unknown key name must produce no message. The
    // enclosing block closes the stream, so the text is written out before anything reads the
    // file.
    std::ofstream out(file);
    out << "# comment\n"
           "0 keydown Left\n"
           "0 text h\xC3\xA9\r\n"
           "1 text " + std::string(30, 'x') + "\xC3\xA9yz\n"
           "\n"
           "2 mousemove 12 34\n"
           "2 mousedown right\n"
           "2 wheel down\n"
           "3 keyup NoSuchKey\n"
           "3 close\n"
           "oops\n"
           "7 keydown A\n"
           "7 keyup A\n"
           "9 mousedown left\n";
  }
  setenv("QV_INPUT", file.c_str(), 1);
  // Drops whatever SDL queued while starting, which would otherwise upset the message counts.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // Empties the whole queue but keeps only events that TranslateInputEvent accepts, so unrelated
  // SDL events don't count.
  auto drain = [] {
    std::vector<InputMessage> got;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      InputMessage m;
      if (TranslateInputEvent(e, m)) got.push_back(m);
    }
    return got;
  };
  int x = -1, y = -1;
  // No mouse line has been posted yet, so there is no position to give.
  EXPECT_FALSE(AutomationMousePosition(x, y));
  PostAutomationInput(0);
  std::vector<InputMessage> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, InputKind::KeyDown);
  EXPECT_EQ(got[0].key, 37);
  EXPECT_EQ(got[1].kind, InputKind::Text);
  // The two UTF-8 bytes of the accented letter arrive as one, and the \r before the line end is
  // not part of the text.
  EXPECT_EQ(got[1].text, "h\xE9");
  PostAutomationInput(0);  // posted once only
  EXPECT_TRUE(drain().empty());
  // Text longer than one SDL event comes in pieces cut between characters.
  PostAutomationInput(1);
  got = drain();
  // An SDL text event holds 32 bytes with the terminator, so 31 are usable. After 30 x's one byte
  // is left, too few for the two-byte letter, which moves whole to the second piece.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, std::string(30, 'x'));
  EXPECT_EQ(got[1].text, "\xE9yz");
  PostAutomationInput(5);  // a later step posts every line up to it
  got = drain();
  // Steps 2 and 3 have five lines, but the one with the unknown key gives no message.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, InputKind::MouseMove);
  EXPECT_EQ(got[0].x, 12);
  EXPECT_EQ(got[0].y, 34);
  EXPECT_EQ(got[1].kind, InputKind::MouseDown);
  EXPECT_EQ(got[1].button, 2);
  EXPECT_EQ(got[1].x, 12);  // where the mouse went before
  EXPECT_EQ(got[1].y, 34);
  EXPECT_EQ(got[2].kind, InputKind::WheelDown);
  EXPECT_EQ(got[3].kind, InputKind::Close);
  ASSERT_TRUE(AutomationMousePosition(x, y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  // A wait inside a step takes the lines of the next step at once, one step at a time.
  ASSERT_TRUE(PostNextAutomationInput());
  got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, InputKind::KeyDown);
  EXPECT_EQ(got[1].kind, InputKind::KeyUp);
  ASSERT_TRUE(PostNextAutomationInput());
  got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, InputKind::MouseDown);
  // The script is used up, and false tells a waiting caller that no more input will come from it.
  EXPECT_FALSE(PostNextAutomationInput());
  // Step 9 was already taken early by PostNextAutomationInput, so reaching it in the normal way
  // must not repeat its line.
  PostAutomationInput(9);  // nothing posted twice
  EXPECT_TRUE(drain().empty());
  unsetenv("QV_INPUT");
  std::remove(file.c_str());
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace platform
