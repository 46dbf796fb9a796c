// Splashes and game information, keyboard, mouse and joysticks, high scores, messages and menus.
#include "runner/builtins/Function_Interaction.h"
#include "runner/names/Builtin_Table.h"

#include <array>
#include <cstdint>

#include "platform/app/App.h"
#include "platform/app/Input.h"
#include "platform/app/Keyboard.h"
#include "platform/clock/Clock.h"
#include "platform/os/Joystick.h"
#include "platform/os/Environment.h"
#include "platform/os/Signals.h"
#include "platform/ui/SystemDialogs.h"
#include "runner/builtins/Builtin_Handler.h"
#include "runner/builtins/Support_Value_Text.h"
#include "runner/model/Background_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Various.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/render/Graphics_Text.h"
#include "runner/windows/Help_Main.h"
#include "runner/windows/Run_Score.h"
#include "runner/windows/Runner_Splash.h"
#include "runner/windows/Support_Menu.h"
#include "runner/windows/Support_Message.h"

namespace qv {

namespace {

using builtin_args::Flag;
using builtin_args::Int;

// ---- Keyboard, mouse and joysticks
// The keyboard and mouse answers come from the input tables that the game window's
// handlers keep; the pressed, released and wheel flags cover the time since the last
// step ended.

constexpr int32_t KEY_NONE = 0;  // vk_nokey: no key at all
constexpr int32_t KEY_ANY = 1;   // vk_anykey
constexpr int32_t BUTTON_ANY = -1;
constexpr int32_t BUTTON_NONE = 0;

void SetFlag(RValue& result, bool value) { result.SetReal(value ? 1 : 0); }

// keyboard_check and its pressed and released forms: 0 asks for no key at all, 1 for
// any key, 2..255 for that key; other codes are never set.
bool CheckKeyTable(const std::array<bool, KEY_COUNT>& table, int32_t key) {
  bool any = false;
  for (bool set : table) any = any || set;
  if (key == KEY_NONE) return !any;
  if (key == KEY_ANY) return any;
  if (key >= 2 && key < KEY_COUNT) return table[static_cast<size_t>(key)];
  return false;
}

// The mouse checks: -1 any of the three buttons, 0 none of them, 1..3 that button.
bool CheckButtonTable(const std::array<bool, MOUSE_BUTTON_COUNT + 1>& table, int32_t button) {
  bool any = false;
  for (int32_t b = 1; b <= MOUSE_BUTTON_COUNT; ++b) any = any || table[static_cast<size_t>(b)];
  if (button == BUTTON_ANY) return any;
  if (button == BUTTON_NONE) return !any;
  if (button >= 1 && button <= MOUSE_BUTTON_COUNT) return table[static_cast<size_t>(button)];
  return false;
}

// Lets the pending window messages run, so that key and mouse events that arrived
// reach the input tables.
void PumpMessages() { platform::App().ProcessMessages(); }

QV_BUILTIN(keyboard_check) {
  SetFlag(result, CheckKeyTable(InputState.KeyHeld, Int(args, 0)));
}

QV_BUILTIN(keyboard_check_pressed) {
  SetFlag(result, CheckKeyTable(InputState.KeyPressed, Int(args, 0)));
}

QV_BUILTIN(keyboard_check_released) {
  SetFlag(result, CheckKeyTable(InputState.KeyReleased, Int(args, 0)));
}

QV_BUILTIN(keyboard_set_map) {
  SetKeyboardMap(Int(args, 0), Int(args, 1));
}

QV_BUILTIN(keyboard_get_map) {
  result.SetReal(GetKeyboardMap(Int(args, 0)));
}

QV_BUILTIN(keyboard_unset_map) { UnsetKeyboardMap(); }

QV_BUILTIN(mouse_check_button) {
  SetFlag(result, CheckButtonTable(InputState.MouseHeld, Int(args, 0)));
}

QV_BUILTIN(mouse_check_button_pressed) {
  SetFlag(result, CheckButtonTable(InputState.MousePressed, Int(args, 0)));
}

QV_BUILTIN(mouse_check_button_released) {
  SetFlag(result, CheckButtonTable(InputState.MouseReleased, Int(args, 0)));
}

QV_BUILTIN(mouse_wheel_up) {
  SetFlag(result, CheckMouseWheelUp());
}

QV_BUILTIN(mouse_wheel_down) {
  SetFlag(result, CheckMouseWheelDown());
}

// The clears let the pending messages run first, so that a key that is already on its
// way does not set the flags again right after.
QV_BUILTIN(keyboard_clear) {
  const int32_t key = Int(args, 0);
  PumpMessages();
  ClearKeyboardKey(key);
}

QV_BUILTIN(mouse_clear) {
  const int32_t button = Int(args, 0);
  PumpMessages();
  ClearMouseButton(button);
}

QV_BUILTIN(io_clear) {
  PumpMessages();
  ClearInput();
}

QV_BUILTIN(io_handle) { PumpMessages(); }

// The waits end when the game window's handlers record a key (or a click): the last
// key is cleared first, so that an earlier key does not end the wait at once. They end
// too when the program is told to quit or a stop signal arrives, which would otherwise
// leave nothing to end them.
constexpr int64_t WAIT_PAUSE_US = 50000;

template <typename Done>
void WaitForInput(Done done) {
  PumpMessages();
  while (!done() && !platform::App().Terminated() && !platform::StopRequested()) {
    platform::WaitMicroseconds(WAIT_PAUSE_US);
    platform::PostNextAutomationInput();  // headless runs feed their input step by step
    PumpMessages();
  }
}

QV_BUILTIN(keyboard_wait) {
  InputState.keyboard_lastkey = 0;
  WaitForInput([] { return InputState.keyboard_lastkey != 0; });
}

QV_BUILTIN(mouse_wait) {
  InputState.mouse_lastbutton = 0;
  WaitForInput([] { return InputState.mouse_lastbutton != 0; });
}

// The keys the game makes itself go to the game window as events, like keys the player
// types; they reach the tables only through its handlers.
uint32_t GameWindowId() { return GetWindowId(); }

QV_BUILTIN(keyboard_check_direct) {
  SetFlag(result, platform::KeyIsDown(Int(args, 0)));
}

QV_BUILTIN(keyboard_get_numlock) {
  SetFlag(result, platform::NumLockOn());
}

QV_BUILTIN(keyboard_set_numlock) {
  if (Flag(args, 0) != platform::NumLockOn()) platform::ToggleNumLock(GameWindowId());
}

QV_BUILTIN(keyboard_key_press) {
  platform::PostKeyEvent(GameWindowId(), Int(args, 0) & 0xFF, true);
}

QV_BUILTIN(keyboard_key_release) {
  platform::PostKeyEvent(GameWindowId(), Int(args, 0) & 0xFF, false);
}

// Joysticks: 2 exactly is the second joystick, every other value the first. A missing
// joystick leaves each answer at its preset.
int JoystickNumber(const RValue& id) { return id.real == 2.0 ? 2 : 1; }

constexpr uint32_t STICK_LOW = 20000;
constexpr uint32_t STICK_HIGH = 44000;
constexpr double AXIS_MIDDLE = 32767.0;
constexpr int32_t KEY_NUMPAD0 = 96;
constexpr int32_t KEY_NUMPAD5 = 101;
constexpr int32_t POV_CENTRED = -1;
constexpr double POV_FULL_TURN = 360.0;

QV_BUILTIN(joystick_exists) {
  platform::JoystickState state;
  SetFlag(result, platform::ReadJoystick(JoystickNumber(args[0]), state));
}

// The stick's direction as the numeric-keypad key laid out that way: 7 8 9 above,
// 4 5 6 level (5 centred), 1 2 3 below.
QV_BUILTIN(joystick_direction) {
  result.SetReal(KEY_NUMPAD5);
  platform::JoystickState state;
  if (!platform::ReadJoystick(JoystickNumber(args[0]), state)) return;
  int32_t key = state.y < STICK_LOW ? 6 : state.y > STICK_HIGH ? 0 : 3;
  key += state.x < STICK_LOW ? 1 : state.x > STICK_HIGH ? 3 : 2;
  result.SetReal(KEY_NUMPAD0 + key);
}

QV_BUILTIN(joystick_name) {
  platform::JoystickCapabilities caps;
  platform::ReadJoystickCapabilities(JoystickNumber(args[0]), caps);
  result.SetString(caps.name.substr(0, caps.name.find('\0')));
}

QV_BUILTIN(joystick_axes) {
  platform::JoystickCapabilities caps;
  if (platform::ReadJoystickCapabilities(JoystickNumber(args[0]), caps)) result.SetReal(caps.axes);
}

QV_BUILTIN(joystick_buttons) {
  platform::JoystickCapabilities caps;
  if (platform::ReadJoystickCapabilities(JoystickNumber(args[0]), caps)) result.SetReal(caps.buttons);
}

QV_BUILTIN(joystick_has_pov) {
  platform::JoystickCapabilities caps;
  if (platform::ReadJoystickCapabilities(JoystickNumber(args[0]), caps)) SetFlag(result, caps.has_pov);
}

QV_BUILTIN(joystick_check_button) {
  platform::JoystickState state;
  if (!platform::ReadJoystick(JoystickNumber(args[0]), state)) return;
  const int32_t button = Int(args, 1);
  if (button >= 1 && button <= 32) SetFlag(result, ((state.buttons >> (button - 1)) & 1u) != 0);
}

// An axis position 0..65535 as about -1..1; 0 without the joystick.
void SetAxis(const RValue& id, uint32_t platform::JoystickState::*axis, RValue& result) {
  platform::JoystickState state;
  if (platform::ReadJoystick(JoystickNumber(id), state))
    result.SetReal(static_cast<double>(state.*axis) / AXIS_MIDDLE - 1.0);
}

QV_BUILTIN(joystick_xpos) {
  SetAxis(args[0], &platform::JoystickState::x, result);
}

QV_BUILTIN(joystick_ypos) {
  SetAxis(args[0], &platform::JoystickState::y, result);
}

QV_BUILTIN(joystick_zpos) {
  SetAxis(args[0], &platform::JoystickState::z, result);
}

QV_BUILTIN(joystick_rpos) {
  SetAxis(args[0], &platform::JoystickState::r, result);
}

QV_BUILTIN(joystick_upos) {
  SetAxis(args[0], &platform::JoystickState::u, result);
}

QV_BUILTIN(joystick_vpos) {
  SetAxis(args[0], &platform::JoystickState::v, result);
}

QV_BUILTIN(joystick_pov) {
  result.SetReal(POV_CENTRED);
  platform::JoystickState state;
  if (!platform::ReadJoystick(JoystickNumber(args[0]), state) || state.pov < 0) return;
  const double degrees = state.pov / 100.0;
  if (degrees <= POV_FULL_TURN) result.SetReal(degrees);
}

// ---- Splashes and game information
// The splash options take effect at the next splash. Their switches count as on when
// the rounded argument is 1 or more.

bool SplashSwitch(const RValue& value) { return RoundToInt(value.real) >= 1; }

QV_BUILTIN(splash_set_caption) {
  SplashState.SplashOptions.Caption = args[0].str;
}
QV_BUILTIN(splash_set_fullscreen) {
  SplashState.SplashOptions.FullScreen = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_border) {
  SplashState.SplashOptions.Border = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_size) {
  SplashState.SplashOptions.Width = Int(args, 0);
  SplashState.SplashOptions.Height = Int(args, 1);
}
QV_BUILTIN(splash_set_position) {
  SplashState.SplashOptions.X = Int(args, 0);
  SplashState.SplashOptions.Y = Int(args, 1);
}
QV_BUILTIN(splash_set_adapt) {
  SplashState.SplashOptions.Adapt = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_top) {
  SplashState.SplashOptions.OnTop = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_color) {
  SplashState.SplashOptions.BackColor = Int(args, 0);
}
QV_BUILTIN(splash_set_main) {
  SplashState.SplashOptions.InMainWindow = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_scale) {
  SplashState.SplashOptions.Scale = args[0].real;
}
QV_BUILTIN(splash_set_cursor) {
  SplashState.SplashOptions.ShowCursor = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_interrupt) {
  SplashState.SplashOptions.Interrupt = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_stop_key) {
  SplashState.SplashOptions.StopOnKey = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_close_button) {
  SplashState.SplashOptions.CloseButton = SplashSwitch(args[0]);
}
QV_BUILTIN(splash_set_stop_mouse) {
  SplashState.SplashOptions.StopOnMouse = SplashSwitch(args[0]);
}

// A splash that could not be shown is reported; the input is cleared either way, so
// that the keys and clicks that ended the splash do not reach the game.
void EndSplashCall(bool shown, const char* message) {
  if (!shown) ShowRuntimeError(message, false);
  ClearInput();
}

constexpr const char* kVideoMissing = "Video file not found (or name too long).";
constexpr const char* kImageMissing = "Image file not found.";
constexpr const char* kTextMissing = "Text file not found.";

QV_BUILTIN(splash_show_video) {
  EndSplashCall(ShowSplashVideo(args[0].str, SplashSwitch(args[1])), kVideoMissing);
}
QV_BUILTIN(splash_show_image) {
  EndSplashCall(ShowSplashImage(args[0].str, Int(args, 1)), kImageMissing);
}
QV_BUILTIN(splash_show_text) {
  EndSplashCall(ShowSplashText(args[0].str, Int(args, 1)), kTextMissing);
}
QV_BUILTIN(splash_show_web) {
  EndSplashCall(ShowSplashWeb(args[0].str, Int(args, 1)), "");
}

// The show_ forms choose full screen or the game window for this and later splashes.
void SetSplashFullScreen(const RValue& full) {
  SplashState.SplashOptions.FullScreen = SplashSwitch(full);
  SplashState.SplashOptions.InMainWindow = !SplashState.SplashOptions.FullScreen;
}

QV_BUILTIN(show_image) {
  SetSplashFullScreen(args[1]);
  EndSplashCall(ShowSplashImage(args[0].str, Int(args, 2)), kImageMissing);
}
QV_BUILTIN(show_video) {
  SetSplashFullScreen(args[1]);
  EndSplashCall(ShowSplashVideo(args[0].str, SplashSwitch(args[2])), kVideoMissing);
}
QV_BUILTIN(show_text) {
  SetSplashFullScreen(args[1]);
  SplashState.SplashOptions.BackColor = Int(args, 2);
  EndSplashCall(ShowSplashText(args[0].str, Int(args, 3)), kTextMissing);
}

QV_BUILTIN(show_info) {
  ShowGameInfo();
  ClearInput();
}

QV_BUILTIN(load_info) {
  SetFlag(result, LoadGameInfoFile(args[0].str));
}

// ---- High scores

QV_BUILTIN(highscore_show) {
  ShowHighscore(Int(args, 0));
  ClearInput();
}

// Style 0 normal, 1 bold, 2 italic, 3 both; anything else keeps the style.
void SetHighscoreStyle(int32_t style) {
  if (style < 0 || style > 3) return;
  ScoreState.HighscoreSettings.FontBold = (style & 1) != 0;
  ScoreState.HighscoreSettings.FontItalic = (style & 2) != 0;
}

QV_BUILTIN(highscore_show_ext) {
  RHighscoreSettings& s = ScoreState.HighscoreSettings;
  s.BackgroundIndex = Int(args, 1);
  s.ShowBorder = Flag(args, 2);
  s.NewColor = Int(args, 3);
  s.OtherColor = Int(args, 4);
  s.FontName = args[5].str;
  s.FontSize = Int(args, 6);
  ShowHighscore(Int(args, 0));
  ClearInput();
}

QV_BUILTIN(highscore_set_background) {
  ScoreState.HighscoreSettings.BackgroundIndex = Int(args, 0);
}

QV_BUILTIN(highscore_set_border) {
  ScoreState.HighscoreSettings.ShowBorder = Flag(args, 0);
}

QV_BUILTIN(highscore_set_font) {
  ScoreState.HighscoreSettings.FontName = args[0].str;
  ScoreState.HighscoreSettings.FontSize = Int(args, 1);
  SetHighscoreStyle(Int(args, 2));
}

QV_BUILTIN(highscore_set_strings) {
  ScoreState.HighscoreSettings.Caption = args[0].str;
  ScoreState.HighscoreSettings.NobodyName = args[1].str;
  ScoreState.HighscoreSettings.EscapeText = args[2].str;
}

QV_BUILTIN(highscore_set_colors) {
  ScoreState.HighscoreSettings.BackColor = Int(args, 0);
  ScoreState.HighscoreSettings.NewColor = Int(args, 1);
  ScoreState.HighscoreSettings.OtherColor = Int(args, 2);
}

QV_BUILTIN(highscore_clear) { ClearHighscore(); }

QV_BUILTIN(highscore_add) {
  AddHighscore(args[0].str, Int(args, 1));
}

// Asks for a name only when the current score would enter the table.
QV_BUILTIN(highscore_add_current) {
  if (GetHighscoreValue(HIGHSCORE_RANKS) >= GameState.Score) return;
  const std::string name =
      GetStringInput("You reached a place in the highscore table.\rPlease provide your name.", "player");
  AddHighscore(name, GameState.Score);
  ClearInput();
}

QV_BUILTIN(highscore_value) {
  result.SetReal(GetHighscoreValue(Int(args, 0)));
}

QV_BUILTIN(highscore_name) {
  result.SetString(GetHighscoreName(Int(args, 0)));
}

// Ten rows from (x1, y1): names at x1, scores ending at x2, in the drawing font,
// colour, alpha and alignment.
QV_BUILTIN(draw_highscore) {
  const int32_t x = Int(args, 0);
  const int32_t y = Int(args, 1);
  const int32_t row = RoundToInt((args[3].real - args[1].real) / HIGHSCORE_RANKS);
  const int32_t width = RoundToInt(args[2].real - args[0].real);
  for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank) {
    const int32_t top = y + (rank - 1) * row;
    DrawTextExt(GetHighscoreName(rank), -1, -1, x, top);
    const std::string score = std::to_string(GetHighscoreValue(rank));
    DrawTextExt(score, -1, -1, x + width - GetStringWidthExt(score, -1, -1), top);
  }
}

// ---- Messages, questions, input and menus
// Every built-in that shows something waits for the answer and then clears the input,
// so that the keys and clicks that answered it do not reach the game.

// The first argument of the message built-ins as shown: a string as it is, a number as
// the player reads numbers; then "#" breaks the line and "\#" is a plain "#".
std::string MessageText(const RValue& value) { return ConvertHashNewlines(ShownValueText(value)); }

QV_BUILTIN(show_message) {
  ShowMessageExt(MessageText(args[0]), "", "OK", "");
  ClearInput();
}

QV_BUILTIN(show_question) {
  SetFlag(result, ShowMessageExt(MessageText(args[0]), "Yes", "", "No") == 1);
  ClearInput();
}

QV_BUILTIN(show_message_ext) {
  result.SetReal(ShowMessageExt(MessageText(args[0]), args[1].str, args[2].str, args[3].str));
  ClearInput();
}

QV_BUILTIN(show_error) {
  ShowRuntimeError(args[0].str, Flag(args, 1));
}

QV_BUILTIN(message_background) {
  const CBackground* background = GetBackground(Int(args, 0));
  if (!background) {
    ShowRuntimeError("Trying to set a non-existing message background", false);
    return;
  }
  SetMessageBackground(&background->GetImage());
}

// A sprite without subimages has no pictures to give and counts as missing.
QV_BUILTIN(message_button) {
  const CSprite* sprite = GetSprite(Int(args, 0));
  const TBitmap32* normal = sprite ? sprite->GetSubimage(0) : nullptr;
  if (!normal) {
    ShowRuntimeError("Trying to set a non-existing message button", false);
    return;
  }
  const TBitmap32* hover = sprite->GetSubimage(1);
  if (!hover) hover = normal;
  const TBitmap32* pressed = sprite->GetSubimage(2);
  if (!pressed) pressed = hover;
  SetMessageButtonImages(*normal, *hover, *pressed);
}

QV_BUILTIN(message_alpha) { SetMessageAlpha(args[0].real); }

// name (a non-empty string), size and colour (0 or more), style 0..3 (normal, bold,
// italic, both); whatever is not given keeps the font's own.
TMessageFont ChangedFont(TMessageFont font, const RValue* args) {
  if (args[0].IsString() && !args[0].str.empty()) font.name = args[0].str;
  if (args[1].real >= 0) font.size = Int(args, 1);
  if (args[2].real >= 0) font.color = static_cast<uint32_t>(Int(args, 2));
  const int32_t style = Int(args, 3);
  if (style >= 0 && style <= 3) {
    font.bold = (style & 1) != 0;
    font.italic = (style & 2) != 0;
  }
  return font;
}

QV_BUILTIN(message_text_font) {
  SetMessageTextFont(ChangedFont(GetMessageTextFont(), args));
}

QV_BUILTIN(message_button_font) {
  SetMessageButtonFont(ChangedFont(GetMessageButtonFont(), args));
}

QV_BUILTIN(message_input_font) {
  SetMessageInputFont(ChangedFont(GetMessageInputFont(), args));
}

QV_BUILTIN(message_mouse_color) {
  SetMessageMouseColor(Int(args, 0));
}

QV_BUILTIN(message_input_color) {
  SetMessageInputColor(Int(args, 0));
}

QV_BUILTIN(message_position) {
  SetMessagePosition(Int(args, 0), Int(args, 1));
}

QV_BUILTIN(message_size) {
  SetMessageSize(Int(args, 0), Int(args, 1));
}

QV_BUILTIN(message_caption) {
  SetMessageBorder(Flag(args, 0));
  SetMessageCaption(args[1].str);
}

void SetMenuResult(int32_t chosen, const RValue& fallback, RValue& result) {
  result.SetReal(chosen >= 0 ? static_cast<double>(chosen) : fallback.real);
}

QV_BUILTIN(show_menu) {
  SetMenuResult(ShowMenu(args[0].str), args[1], result);
  ClearInput();
}

QV_BUILTIN(show_menu_pos) {
  SetMenuResult(ShowMenuAt(Int(args, 0), Int(args, 1), args[2].str), args[3], result);
  ClearInput();
}

// A whole number as the players' platform reads one: blanks before it, a sign, then
// decimal digits, or hexadecimal after "$" or "0x"; nothing after it; within 32 bits.
bool ParseInteger(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                      : base == 16 && std::isxdigit(static_cast<unsigned char>(text[i]))
                          ? std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10
                          : -1;
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > (int64_t{1} << 32)) return false;
  }
  const int64_t signed_value = negative ? -magnitude : magnitude;
  // Hexadecimal texts may name the 32 bits of a negative number.
  if (base == 16 && !negative && signed_value <= 0xFFFFFFFFLL) {
    value = static_cast<int32_t>(static_cast<uint32_t>(signed_value));
    return true;
  }
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return false;
  value = static_cast<int32_t>(signed_value);
  return true;
}

QV_BUILTIN(get_integer) {
  const std::string prompt = args[0].IsString() ? ConvertHashNewlines(args[0].str) : std::string();
  const int32_t fallback = Int(args, 1);
  int32_t value = 0;
  if (!ParseInteger(GetStringInput(prompt, std::to_string(fallback)), value)) value = fallback;
  result.SetReal(value);
  ClearInput();
}

QV_BUILTIN(get_string) {
  result.SetString(GetStringInput(ConvertHashNewlines(args[0].str), args[1].str));
  ClearInput();
}

QV_BUILTIN(get_color) {
  uint32_t colour = static_cast<uint32_t>(Int(args, 0)) & 0xFFFFFFu;
  const bool chosen = platform::ShowColorDialog(colour) == platform::SystemDialogResult::Chosen;
  result.SetReal(chosen ? static_cast<double>(colour) : -1.0);
  ClearInput();
}

// The system's dialogs may change the process's current folder; the game's stays.
template <typename Show>
void AskForName(RValue& result, Show show) {
  const std::string folder = platform::CurrentDirectory();
  std::string chosen;
  const bool confirmed = show(folder, chosen) == platform::SystemDialogResult::Chosen;
  result.SetString(confirmed ? chosen : std::string());
  if (!folder.empty()) platform::SetCurrentDirectory(folder);
  ClearInput();
}

QV_BUILTIN(get_open_filename) {
  AskForName(result, [&](const std::string& folder, std::string& chosen) {
    return platform::ShowFileDialog(false, args[0].str, args[1].str, folder, chosen);
  });
}

QV_BUILTIN(get_save_filename) {
  AskForName(result, [&](const std::string& folder, std::string& chosen) {
    return platform::ShowFileDialog(true, args[0].str, args[1].str, folder, chosen);
  });
}

QV_BUILTIN(get_directory) {
  AskForName(result, [&](const std::string&, std::string& chosen) {
    return platform::ShowFolderDialog("", args[0].str, chosen);
  });
}

QV_BUILTIN(get_directory_alt) {
  AskForName(result, [&](const std::string&, std::string& chosen) {
    return platform::ShowFolderDialog(args[0].str, args[1].str, chosen);
  });
}

// name, handler, argument count (-1: any number). The order fixes the ids 564 to 660.
constexpr BuiltinTableEntry kInteractionFunctions[] = {
#include "runner/names/Function_Interaction_Table.h"
};

}  // namespace

void RegisterInteractionFunctions() {
  RegisterBuiltinTable(kInteractionFunctions);
}

}  // namespace qv
