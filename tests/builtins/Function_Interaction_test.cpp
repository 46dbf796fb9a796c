// The keyboard and mouse built-ins read the input tables that the game window's
// handlers fill; the tests drive those handlers as the window's events would.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/BlockFont.h"
#include "tests/common/RenderFixture.h"
#include "platform/app/Input.h"
#include "runner/model/IO_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/windows/Run_Score.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/TempFolder.h"

namespace qv::test {
namespace {

// The tests act as the window would: they call the installed handlers directly and then read the
// result through the script built-ins, so each expectation covers both the recording and the
// reading side.
class InputBuiltins : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    InstallInputHandlers();  // clears the state and the key map
  }
  // Held keys and the key map live outside the fixture, so both are reset here; a mapping left
  // behind would change which key a later test records.
  void TearDown() override {
    ClearInput();
    UnsetKeyboardMap();
    BuiltinTest::TearDown();
  }
  // Returns the handler table by reference, so a call through it runs the handlers that SetUp
  // installed.
  static TCallback& Window() { return *InputHandlers(); }
};

// Code 0 asks for "no key" and answers 1 while nothing is held; code 1 asks for "any key". Other
// codes are rounded first, so 65.4 reads key 65 and 0.4 reads code 0. Codes outside the table,
// such as 300 and -5, answer 0 instead of failing.
TEST_F(InputBuiltins, KeyChecksOfNoKeyAnyKeyAndOutOfRangeCodes) {
  struct Case {
    double key;
    double idle;  // with no key held
    double held;  // with A (65) held
  } cases[] = {
      {0, 1, 0},   {1, 0, 1},  {65, 0, 1},  {65.4, 0, 1}, {66, 0, 0},
      {300, 0, 0}, {-5, 0, 0}, {255, 0, 0}, {0.4, 1, 0},
      {1.5, 0, 0},  // rounds to 2: a code of its own, not "any key"
  };
  // With nothing recorded the three checks agree, and code 0 answers 1 for each: nothing is held,
  // pressed or released.
  for (const Case& c : cases) {
    EXPECT_EQ(Real("keyboard_check", {R(c.key)}), c.idle) << c.key;
    EXPECT_EQ(Real("keyboard_check_pressed", {R(c.key)}), c.idle) << c.key;
    EXPECT_EQ(Real("keyboard_check_released", {R(c.key)}), c.idle) << c.key;
  }
  // One key-down sets both the held and the pressed state; the step is not ended here, so both can
  // be read below.
  Window().KeyDown(65);
  for (const Case& c : cases) {
    EXPECT_EQ(Real("keyboard_check", {R(c.key)}), c.held) << c.key;
    EXPECT_EQ(Real("keyboard_check_pressed", {R(c.key)}), c.held) << c.key;
    // No key-up has come, so the released check still answers as it did when idle: 1 for code 0
    // and 0 for 65.
    EXPECT_EQ(Real("keyboard_check_released", {R(c.key)}), c.idle) << c.key;
  }
}

TEST_F(InputBuiltins, PressedAndReleasedLastUntilTheStepEnds) {
  Window().KeyDown(37);
  // Ending the step drops the pressed flag but not the held state, which lasts until the key-up.
  ClearStepInputFlags();
  EXPECT_EQ(Real("keyboard_check", {R(37)}), 1);
  EXPECT_EQ(Real("keyboard_check_pressed", {R(37)}), 0);
  Window().KeyUp(37);
  EXPECT_EQ(Real("keyboard_check", {R(37)}), 0);
  EXPECT_EQ(Real("keyboard_check_released", {R(37)}), 1);
  // The special codes follow the released flags too: with 37 released, "any key" answers 1 and "no
  // key" answers 0.
  EXPECT_EQ(Real("keyboard_check_released", {R(1)}), 1);
  EXPECT_EQ(Real("keyboard_check_released", {R(0)}), 0);
  ClearStepInputFlags();
  EXPECT_EQ(Real("keyboard_check_released", {R(37)}), 0);
}

// The map is applied when a key is recorded, not when it is read: after 37 is mapped to 65,
// pressing 37 holds 65 and leaves 37 itself up.
TEST_F(InputBuiltins, KeyMapRecordsOneKeyAsAnother) {
  EXPECT_EQ(Real("keyboard_set_map", {R(37), R(65)}), 0);
  Window().KeyDown(37);
  EXPECT_EQ(Real("keyboard_check", {R(65)}), 1);
  EXPECT_EQ(Real("keyboard_check", {R(37)}), 0);
  EXPECT_EQ(Real("keyboard_get_map", {R(37)}), 65);
  // The code is rounded before the lookup, so 36.6 finds the entry of 37.
  EXPECT_EQ(Real("keyboard_get_map", {R(36.6)}), 65);
  EXPECT_EQ(Real("keyboard_get_map", {R(38)}), 38);
  // Codes outside the table have no entry and come back unchanged, negative ones included.
  EXPECT_EQ(Real("keyboard_get_map", {R(300)}), 300);
  EXPECT_EQ(Real("keyboard_get_map", {R(-7)}), -7);
  // The key-up goes through the same map as the key-down, so it releases 65, the key that was
  // recorded as held.
  Window().KeyUp(37);
  EXPECT_EQ(Real("keyboard_check_released", {R(65)}), 1);

  Call("keyboard_set_map", {R(300), R(65)});  // ignored
  EXPECT_EQ(Real("keyboard_get_map", {R(300)}), 300);
  // Unsetting makes every key stand for itself again: 37 reads back as 37, and its next key-down
  // is recorded under its own code.
  EXPECT_EQ(Real("keyboard_unset_map", {}), 0);
  EXPECT_EQ(Real("keyboard_get_map", {R(37)}), 37);
  Window().KeyDown(37);
  EXPECT_EQ(Real("keyboard_check", {R(37)}), 1);
}

// For the mouse, -1 means any button and 0 means none, while 1 to 3 are real buttons. Halves round
// to even, so 2.5 reads button 2; 4 and -2 are out of range and answer 0.
TEST_F(InputBuiltins, MouseChecksOfAnyNoneAndEachButton) {
  struct Case {
    double button;
    double idle;
    double right_held;
  } cases[] = {{-1, 0, 1}, {0, 1, 0}, {1, 0, 0}, {2, 0, 1}, {2.5, 0, 1}, {3, 0, 0}, {4, 0, 0}, {-2, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Real("mouse_check_button", {R(c.button)}), c.idle) << c.button;
    EXPECT_EQ(Real("mouse_check_button_pressed", {R(c.button)}), c.idle) << c.button;
    EXPECT_EQ(Real("mouse_check_button_released", {R(c.button)}), c.idle) << c.button;
  }
  Window().MouseDown(2, 0, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(Real("mouse_check_button", {R(c.button)}), c.right_held) << c.button;
    EXPECT_EQ(Real("mouse_check_button_pressed", {R(c.button)}), c.right_held) << c.button;
  }
  // The release follows in the same step. The held check returns to its idle answers, while the
  // released check now gives the answers of the held column: 1 for button 2 and for -1, 0 for
  // button 0.
  Window().MouseUp(2, 0, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(Real("mouse_check_button", {R(c.button)}), c.idle) << c.button;
    EXPECT_EQ(Real("mouse_check_button_released", {R(c.button)}), c.right_held) << c.button;
  }
}

// The wheel has no held state: each event raises a flag for its direction, and the end of the step
// drops both flags.
TEST_F(InputBuiltins, WheelFlagsLastOneStep) {
  EXPECT_EQ(Real("mouse_wheel_up", {}), 0);
  EXPECT_EQ(Real("mouse_wheel_down", {}), 0);
  Window().MouseWheelDown();
  EXPECT_EQ(Real("mouse_wheel_up", {}), 0);
  EXPECT_EQ(Real("mouse_wheel_down", {}), 1);
  Window().MouseWheelUp();
  EXPECT_EQ(Real("mouse_wheel_up", {}), 1);
  ClearStepInputFlags();
  EXPECT_EQ(Real("mouse_wheel_up", {}), 0);
  EXPECT_EQ(Real("mouse_wheel_down", {}), 0);
}

// Key 66 goes down and up within one step, so it is no longer held but still carries its pressed
// and released flags. Key 65 and buttons 1 and 3 stay held, which lets each clear be checked
// against neighbours it must leave alone.
TEST_F(InputBuiltins, ClearsTakeOnlyWhatTheyName) {
  Window().KeyDown(65);
  Window().KeyDown(66);
  Window().KeyUp(66);
  Window().MouseDown(1, 0, 0);
  Window().MouseDown(3, 0, 0);
  Window().KeyPress('x');

  Call("keyboard_clear", {R(300)});  // nothing
  Call("mouse_clear", {R(4)});
  EXPECT_EQ(Real("keyboard_check", {R(65)}), 1);
  EXPECT_EQ(Real("mouse_check_button", {R(1)}), 1);

  // Clearing 66 removes its two step flags; 65 keeps both its held state and its pressed flag.
  EXPECT_EQ(Real("keyboard_clear", {R(66)}), 0);
  EXPECT_EQ(Real("keyboard_check_pressed", {R(66)}), 0);
  EXPECT_EQ(Real("keyboard_check_released", {R(66)}), 0);
  EXPECT_EQ(Real("keyboard_check", {R(65)}), 1);
  EXPECT_EQ(Real("keyboard_check_pressed", {R(65)}), 1);
  Call("keyboard_clear", {R(65)});
  // 66 was already up and 65 has just been cleared, so "no key" is true again. No pressed flag is
  // left either, as those of 66 went with its own clear.
  EXPECT_EQ(Real("keyboard_check", {R(0)}), 1);
  EXPECT_EQ(Real("keyboard_check_pressed", {R(1)}), 0);

  EXPECT_EQ(Real("mouse_clear", {R(1)}), 0);
  EXPECT_EQ(Real("mouse_check_button", {R(1)}), 0);
  EXPECT_EQ(Real("mouse_check_button_pressed", {R(1)}), 0);
  EXPECT_EQ(Real("mouse_check_button", {R(3)}), 1);
  // The typed text is separate from the key and button tables, so clearing single keys and buttons
  // leaves it as it was.
  EXPECT_EQ(GetKeyboardString(), "x");

  // With this key and the wheel added to button 3 and the typed "x", io_clear has something of
  // every kind to remove.
  Window().KeyDown(70);
  Window().MouseWheelUp();
  EXPECT_EQ(Real("io_clear", {}), 0);
  EXPECT_EQ(Real("keyboard_check", {R(0)}), 1);
  EXPECT_EQ(Real("mouse_check_button", {R(0)}), 1);
  EXPECT_EQ(Real("mouse_wheel_up", {}), 0);
  EXPECT_EQ(GetKeyboardString(), "");
  // The last key and last button are reset too, not only the states that the check built-ins read.
  EXPECT_EQ(GetKeyboardLastKey(), 0);
  EXPECT_EQ(GetMouseLastButton(), 0);

  Window().KeyDown(71);
  EXPECT_EQ(Real("io_handle", {}), 0);  // lets messages run; the tables stay
  EXPECT_EQ(Real("keyboard_check", {R(71)}), 1);
}

// The keys the game sends itself and Num Lock: events in the program's own queue.
class SentKeys : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Events already waiting would show up in Queued, so the queue is emptied before the test
    // sends its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The Num Lock test changes SDL's modifier state, which outlasts the test, so the starting
    // value is kept for TearDown to put back.
    saved_ = SDL_GetModState();
  }
  void TearDown() override {
    SDL_SetModState(saved_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    BuiltinTest::TearDown();
  }
  // The keys of the queued events, negative for key-ups.
  static std::vector<int> Queued() {
    // Reading empties the queue, so each call returns only what was sent since the previous one,
    // in the order sent. Events that are not input messages are skipped. Pressing 65 and then
    // releasing 37 gives {65, -37}.
    std::vector<int> keys;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      platform::InputMessage m;
      if (!platform::TranslateInputEvent(e, m)) continue;
      if (m.kind == platform::InputKind::KeyDown) keys.push_back(m.key);
      if (m.kind == platform::InputKind::KeyUp) keys.push_back(-m.key);
    }
    return keys;
  }
  SDL_Keymod saved_ = KMOD_NONE;
};

TEST_F(SentKeys, PressAndReleaseSendTheLowByteOfTheCode) {
  // 65 + 256 is 321, whose low byte is 65 again; the 37.4 below is rounded to 37.
  EXPECT_EQ(Real("keyboard_key_press", {R(65 + 256)}), 0);
  EXPECT_EQ(Real("keyboard_key_release", {R(37.4)}), 0);
  Call("keyboard_key_press", {R(1)});  // no key has the number: nothing to send
  EXPECT_EQ(Queued(), (std::vector<int>{65, -37}));
  EXPECT_EQ(Real("keyboard_check", {R(65)}), 0);  // only the window's handlers record keys
}

// Setting the lock compares the wanted state with the current one and sends a press and release of
// key 144 only if they differ, because each press toggles the lock.
TEST_F(SentKeys, NumLockIsPressedOnlyWhenItMustChange) {
  SDL_SetModState(KMOD_NUM);
  EXPECT_EQ(Real("keyboard_get_numlock", {}), 1);
  EXPECT_EQ(Real("keyboard_set_numlock", {R(1)}), 0);
  // Values from 0.5 up mean on. This is a threshold and not the rounding to even used for key
  // codes, which would turn 0.5 into 0.
  EXPECT_EQ(Real("keyboard_set_numlock", {R(0.5)}), 0);
  EXPECT_TRUE(Queued().empty());
  Call("keyboard_set_numlock", {R(0.49)});
  EXPECT_EQ(Queued(), (std::vector<int>{144, -144}));
  EXPECT_EQ(Real("keyboard_get_numlock", {}), 0);
  // The lock is already off after the change above, so a second request for off sends nothing.
  Call("keyboard_set_numlock", {R(0)});
  EXPECT_TRUE(Queued().empty());
  Call("keyboard_set_numlock", {R(1)});
  EXPECT_EQ(Queued(), (std::vector<int>{144, -144}));
  EXPECT_EQ(Real("keyboard_get_numlock", {}), 1);
}

// The joystick built-ins against SDL's virtual joystick, which stands for the first
// joystick of the system while no real one is attached.
class JoystickBuiltins : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // An attached joystick would take the first place, and the built-ins would read it instead of
    // the virtual one.
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick is attached to this machine";
  }
  void TearDown() override {
    // Stays null when the test was skipped or attached nothing, as TearDown runs in those cases
    // too. The handle is closed before its device is detached.
    if (stick_) {
      SDL_JoystickClose(stick_);
      SDL_JoystickDetachVirtual(index_);
    }
    // The subsystem stays started: the runner keeps its joysticks open across calls.
    BuiltinTest::TearDown();
  }
  // Both results are kept: the handle moves the axes, buttons and hat, and the index is needed to
  // detach the device.
  void Attach(int axes, int buttons, int hats) {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }
  // Positions in the runner's 0..65535 scale.
  void Stick(int x, int y) {
    // SDL's axes run from -32768 to 32767, so the shift maps 0 to -32768, 32768 to 0 and 65535 to
    // 32767, which fits Sint16 at both ends.
    SDL_JoystickSetVirtualAxis(stick_, 0, static_cast<Sint16>(x - 32768));
    SDL_JoystickSetVirtualAxis(stick_, 1, static_cast<Sint16>(y - 32768));
  }
  SDL_Joystick* stick_ = nullptr;
  int index_ = -1;
};

// The presets are not all zero: the direction is 101, the same answer as for a centred stick, and
// the point of view is -1, the same as for a centred hat.
TEST_F(JoystickBuiltins, WithoutAJoystickEveryAnswerIsItsPreset) {
  for (double id : {1.0, 2.0}) {
    EXPECT_EQ(Real("joystick_exists", {R(id)}), 0);
    EXPECT_EQ(Real("joystick_direction", {R(id)}), 101);
    EXPECT_EQ(Text("joystick_name", {R(id)}), "");
    EXPECT_EQ(Real("joystick_axes", {R(id)}), 0);
    EXPECT_EQ(Real("joystick_buttons", {R(id)}), 0);
    EXPECT_EQ(Real("joystick_has_pov", {R(id)}), 0);
    EXPECT_EQ(Real("joystick_check_button", {R(id), R(1)}), 0);
    EXPECT_EQ(Real("joystick_xpos", {R(id)}), 0);
    EXPECT_EQ(Real("joystick_vpos", {R(id)}), 0);
    EXPECT_EQ(Real("joystick_pov", {R(id)}), -1);
  }
}

// The id is compared with 2 without rounding: 1.9 and 2.5 go to the first joystick, as do 0 and
// -3. With one joystick attached, only the id 2 finds none.
TEST_F(JoystickBuiltins, OnlyTwoExactlyNamesTheSecondJoystick) {
  Attach(2, 4, 0);
  EXPECT_EQ(Real("joystick_exists", {R(1)}), 1);
  EXPECT_EQ(Real("joystick_exists", {R(2.5)}), 1);
  EXPECT_EQ(Real("joystick_exists", {R(1.9)}), 1);
  EXPECT_EQ(Real("joystick_exists", {R(-3)}), 1);
  EXPECT_EQ(Real("joystick_exists", {R(2)}), 0);
  EXPECT_EQ(Real("joystick_axes", {R(0)}), 2);
  EXPECT_EQ(Real("joystick_buttons", {R(0)}), 4);
  EXPECT_EQ(Real("joystick_has_pov", {R(0)}), 0);
  EXPECT_NE(Text("joystick_name", {R(1)}), "");
  EXPECT_LE(Text("joystick_name", {R(1)}).size(), 32u);
}

// Each axis has three zones: below 20000, 20000 to 44000 inclusive, and above 44000. The keys run
// 103 to 105 across the top, 100 to 102 across the middle and 97 to 99 across the bottom, with y
// growing downwards. So x = 19999 at mid height gives 100, 20000 gives 101 and 44001 gives 102.
TEST_F(JoystickBuiltins, DirectionFollowsTheThresholds) {
  Attach(2, 0, 0);
  struct Case {
    int x, y;
    double key;
  } cases[] = {
      {0, 0, 103},         {32768, 0, 104},     {65535, 0, 105},     {0, 32768, 100},
      {32768, 32768, 101}, {65535, 32768, 102}, {0, 65535, 97},      {32768, 65535, 98},
      {65535, 65535, 99},  {19999, 32768, 100}, {20000, 32768, 101}, {44000, 32768, 101},
      {44001, 32768, 102}, {32768, 19999, 104}, {32768, 44001, 98},
  };
  for (const Case& c : cases) {
    Stick(c.x, c.y);
    EXPECT_EQ(Real("joystick_direction", {R(1)}), c.key) << c.x << "," << c.y;
  }
}

TEST_F(JoystickBuiltins, AxesScaleAndButtonsByNumber) {
  Attach(6, 32, 1);
  Stick(0, 65535);
  // Written as a position minus 32768: position 32767 is the exact zero of the script scale, one
  // below the 32768 at which SDL's axis reads 0.
  SDL_JoystickSetVirtualAxis(stick_, 2, 32767 - 32768);
  SDL_JoystickSetVirtualAxis(stick_, 5, 16384 - 32768);
  EXPECT_EQ(Real("joystick_xpos", {R(1)}), -1.0);
  // A position p becomes p / 32767 - 1, so 0 gives exactly -1 but 65535 gives 32768 / 32767,
  // slightly more than 1.
  EXPECT_DOUBLE_EQ(Real("joystick_ypos", {R(1)}), 32768.0 / 32767.0);
  EXPECT_EQ(Real("joystick_zpos", {R(1)}), 0.0);
  // The v position comes from axis 5; 16384 on it gives about -0.5.
  EXPECT_DOUBLE_EQ(Real("joystick_vpos", {R(1)}), 16384.0 / 32767.0 - 1.0);
  EXPECT_EQ(Real("joystick_has_pov", {R(1)}), 1);

  // SDL counts buttons from 0 and the built-in from 1, so these two are script buttons 1 and 32.
  // Asking for 31 must therefore answer 0, as must 0, -1 and 33, which lie outside the range.
  SDL_JoystickSetVirtualButton(stick_, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(stick_, 31, SDL_PRESSED);
  struct Case {
    double button, down;
  } cases[] = {{0, 0}, {1, 1}, {1.4, 1}, {2, 0}, {31, 0}, {32, 1}, {33, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Real("joystick_check_button", {R(1), R(c.button)}), c.down) << c.button;
}

// Degrees run clockwise from up, and diagonals lie between their neighbours: left is 270, left-up
// 315. Centred needs -1 because 0 already means up.
TEST_F(JoystickBuiltins, PointOfViewInDegreesAndCentredAsMinusOne) {
  Attach(2, 0, 1);
  struct Case {
    Uint8 hat;
    double degrees;
  } cases[] = {{SDL_HAT_CENTERED, -1}, {SDL_HAT_UP, 0},   {SDL_HAT_RIGHT, 90},
               {SDL_HAT_DOWN, 180},    {SDL_HAT_LEFT, 270}, {SDL_HAT_LEFTUP, 315}};
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualHat(stick_, 0, c.hat);
    // The cast prints the hat as a number; a Uint8 would be streamed as a character.
    EXPECT_EQ(Real("joystick_pov", {R(1)}), c.degrees) << int{c.hat};
  }
}

// The high-score table drawn into the game window in the block font carried as font 0,
// white, with a registry store of its own: "Ann" 900 and "Bo" 45 on top, every other
// rank the empty-rank name "-" with 0.
class HighscoreDrawing : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_config_ = old;
    // Must come before the high-score calls below, so that they work on the temporary store and
    // not on the user's own.
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    device_.Open();
    CStream s = FontSection({{"fnt_block", BlockFontRecord()}});
    ASSERT_TRUE(LoadFonts(s));
    // Textures need the open device and the loaded fonts, so this follows both.
    CreateFontTextures();
    SetDrawFont(0);
    SetDrawColor(0xFFFFFF);
    GameState.GameId = 4242;
    Call("highscore_set_strings", {S("Top ten"), S("-"), S("Press Escape")});
    Call("highscore_clear", {});
    // The lower score goes in first and 900 then takes the place above it, so the order of the
    // table comes from the scores and not from the order of the calls.
    ASSERT_EQ(AddHighscore("Bo", 45), 1);
    ASSERT_EQ(AddHighscore("Ann", 900), 1);
  }
  void TearDown() override {
    // The whole state, the table's window too (the action shows it): a window left to the
    // end of the process would outlive the application that lists it.
    ScoreState.Reset();
    GameState.GameId = 0;
    ResetTextState();
    device_.Close();
    // An empty string stands for a variable that was not set before, so it is removed again and
    // not left as an empty value.
    if (old_config_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1);
    BuiltinTest::TearDown();
  }
  // The glyph blocks of the table whose rows start at top, height apart: names from x,
  // scores ending at right.
  static std::vector<std::pair<int32_t, int32_t>> TableBlocks(int32_t x, int32_t top, int32_t height, int32_t right) {
    std::vector<std::pair<int32_t, int32_t>> blocks;
    // Ranks in drawing order; these must match the names and scores that SetUp stores.
    const char* names[] = {"Ann", "Bo", "-", "-", "-", "-", "-", "-", "-", "-"};
    const char* scores[] = {"900", "45", "0", "0", "0", "0", "0", "0", "0", "0"};
    for (int32_t rank = 0; rank < 10; ++rank) {
      const int32_t y = top + rank * height;
      const auto name_length = static_cast<int32_t>(std::string(names[rank]).size());
      const auto score_length = static_cast<int32_t>(std::string(scores[rank]).size());
      for (int32_t i = 0; i < name_length; ++i) blocks.emplace_back(x + i * BLOCK_ADVANCE, y);
      // Scores are placed back from the right edge: with glyphs 8 pixels wide and an advance of
      // 10, "900" ending at 300 has its blocks at 270, 280 and 290.
      for (int32_t i = 0; i < score_length; ++i)
        blocks.emplace_back(right - (score_length - i) * BLOCK_ADVANCE, y);
    }
    return blocks;
  }

  // As a member it is destroyed only after TearDown, so the folder is still there while the score
  // state is reset.
  qvtest::TempFolder config_{"qv_test_highscore_draw"};
  std::string old_config_;
  RenderDevice device_;
};

TEST_F(HighscoreDrawing, RowsTwentyApartNamesAtTheLeftScoresEndingAtTheRight) {
  // The height is shared by ten ranks: (250 - 50) / 10 gives rows of 20, the first at y = 50 and
  // the last at 230.
  EXPECT_EQ(Call("draw_highscore", {R(100), R(50), R(300), R(250)}).value.real, 0);
  // Each score's text is its glyphs' advances wide, so its last block ends 2 pixels
  // before x2; nothing else is drawn around the table.
  ExpectBlocks(90, 40, 220, 220, TableBlocks(100, 50, 20, 300));
}

TEST_F(HighscoreDrawing, CornersAndRowHeightAreRounded) {
  // x1 100.4 -> 100, y1 50.6 -> 51, rows round(19.94) = 20, width round(150.1) = 150.
  Call("draw_highscore", {R(100.4), R(50.6), R(250.5), R(250)});
  // The right edge is the rounded left edge plus the rounded width, 100 + 150 = 250.
  ExpectBlocks(90, 40, 220, 220, TableBlocks(100, 51, 20, 250));
  DrawClear(0);
  // A table of a hundred pixels: rows of 10, which the 8-pixel glyphs do not overlap.
  Call("draw_highscore", {R(20), R(300), R(120), R(400)});
  ExpectBlocks(10, 290, 120, 120, TableBlocks(20, 300, 10, 120));
}

// The high-score action takes the table's font from a comma text: a name with blanks in
// double quotes, blanks after the commas skipped.
using HighscoreAction = HighscoreDrawing;

// The fields checked are the first (name), second (size), fourth (bold) and fifth (italic). The
// last two cases set just one flag each, so swapped flags would be noticed.
TEST_F(HighscoreAction, TakesItsFontFromACommaText) {
  const struct {
    const char* text;
    const char* name;
    int32_t size;
    bool bold, italic;
  } cases[] = {
      {"\"Times New Roman\",14,255,1,1,0,0", "Times New Roman", 14, true, true},
      {"Arial, 12, 0, 1, 0, 0, 0", "Arial", 12, true, false},
      {"Verdana,9,0,0,1,0,0", "Verdana", 9, false, true},
  };
  for (const auto& c : cases) {
    Call("action_highscore_show", {R(-1), R(1), R(255), R(0), S(c.text)});
    // Every call overwrites the same settings, so later cases also show that a flag set by an
    // earlier one is turned off again: bold goes from true to false in the third.
    const RHighscoreSettings& s = ScoreState.HighscoreSettings;
    EXPECT_EQ(s.FontName, c.name) << c.text;
    EXPECT_EQ(s.FontSize, c.size) << c.text;
    EXPECT_EQ(s.FontBold, c.bold) << c.text;
    EXPECT_EQ(s.FontItalic, c.italic) << c.text;
  }
}

}  // namespace
}  // namespace qv::test
