/*
 * Turns SDL events into the runner's input messages with Windows key numbers, and feeds scripted
 * events into SDL's queue for automated runs. TranslateInputEvent covers keys, text, mouse and the
 * close request, while TranslateWindowEvent covers exposure, moves and size changes. The script
 * named by QV_INPUT is read once, on the first posting call; lines that are due are then pushed as
 * ordinary SDL events, so they can be translated like real ones. One static Seam holds the script,
 * the reading position and the scripted mouse position, which the posting and mouse functions
 * share.
 */
#include "platform/app/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

// Virtual-key numbers.
enum : int {
  // Letters and digits need no names here, because their key number is their upper-case ASCII
  // code.
  VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
  VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33,
  VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
  VK_SELECT = 41, VK_EXECUTE = 43, VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46, VK_HELP = 47,
  VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93, VK_SLEEP = 95, VK_NUMPAD0 = 96, VK_MULTIPLY = 106,
  VK_ADD = 107, VK_SEPARATOR = 108, VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111,
  VK_F1 = 112, VK_F13 = 124, VK_NUMLOCK = 144, VK_SCROLL = 145, VK_OEM_1 = 186, VK_OEM_PLUS = 187,
  VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192,
  VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222, VK_OEM_102 = 226,
};

// The keys that do not depend on the layout, by scancode.
int VirtualKeyFromScancode(int32_t scancode, bool numlock) {
  // These scancodes run consecutively in SDL, so the distance from the first one gives the key: F5
  // is 112 + 4 = 116. The 0 key comes after 9 in SDL's order and is therefore left to the switch.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return VK_F13 + (scancode - SDL_SCANCODE_F13);
  // The keypad's digits and point are the cursor keys while Num Lock is off.
  static const int keypad_digits[10][2] = {
      {VK_NUMPAD0, VK_INSERT},     {VK_NUMPAD0 + 1, VK_END},  {VK_NUMPAD0 + 2, VK_DOWN},
      {VK_NUMPAD0 + 3, VK_NEXT},   {VK_NUMPAD0 + 4, VK_LEFT}, {VK_NUMPAD0 + 5, VK_CLEAR},
      {VK_NUMPAD0 + 6, VK_RIGHT},  {VK_NUMPAD0 + 7, VK_HOME}, {VK_NUMPAD0 + 8, VK_UP},
      {VK_NUMPAD0 + 9, VK_PRIOR}};
  // The table is indexed by digit. Keypad 7 has offset 6, plus 1 is row 7: 103 with Num Lock on,
  // VK_HOME (36) with it off. Keypad 0 follows 9 in SDL's numbering and is handled below.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return keypad_digits[scancode - SDL_SCANCODE_KP_1 + 1][numlock ? 0 : 1];
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return keypad_digits[0][numlock ? 0 : 1];
    case SDL_SCANCODE_KP_PERIOD: return numlock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_COMMA: return VK_SEPARATOR;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    // Punctuation goes by its place on a US keyboard, whatever the layout prints on the key: the
    // key right of L gives 186 in every layout.
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_APPLICATION: case SDL_SCANCODE_MENU: return VK_APPS;
    case SDL_SCANCODE_HELP: return VK_HELP;
    case SDL_SCANCODE_SELECT: return VK_SELECT;
    case SDL_SCANCODE_EXECUTE: return VK_EXECUTE;
    case SDL_SCANCODE_SLEEP: return VK_SLEEP;
    case SDL_SCANCODE_CLEAR: return VK_CLEAR;
    // The system's key messages give one number for both keys of a pair.
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    // Zero stands for a key without a number here; TranslateInputEvent still delivers its message,
    // with key 0.
    default: return 0;
  }
}

// The character a key types of itself, besides text input; 0 for none.
char KeyCharacter(int vk) {
  // SDL sends no text input event for these keys, so their character travels with the key-down
  // message instead.
  switch (vk) {
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return '\x1b';
    default: return 0;
  }
}

}  // namespace

// On a French keyboard the key in the US A position has keycode 'q' and gives 81, not 65. That
// layout's unshifted 1 key has keycode '&', which neither test below accepts, so its scancode
// decides and gives '1' (49).
int VirtualKeyFromSDL(int32_t keycode, int32_t scancode, uint16_t modifiers) {
  // Letters and digits follow the layout, as the system's virtual keys do; the other
  // keys are taken by their place on the keyboard.
  if (keycode >= 'a' && keycode <= 'z') return 'A' + (keycode - 'a');
  // A digit keycode from the keypad must not pass here, or Num Lock would be ignored: keypad 5 has
  // to become 101 or VK_CLEAR (12), not 53.
  if (keycode >= '0' && keycode <= '9' &&
      !(scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0))
    return keycode;
  return VirtualKeyFromScancode(scancode, (modifiers & KMOD_NUM) != 0);
}

bool TranslateInputEvent(const SDL_Event& event, InputMessage& m) {
  // Clears what an earlier event left in the message, so fields that the event does not set hold
  // their defaults, also when false is returned.
  m = InputMessage{};
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      m.kind = event.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      m.window = event.key.windowID;
      m.key = VirtualKeyFromSDL(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
      // Key repeats are not filtered out, so a held key gives further KeyDown messages, each with
      // its character.
      if (event.type == SDL_KEYDOWN && KeyCharacter(m.key) != 0) m.text.assign(1, KeyCharacter(m.key));
      return true;
    case SDL_TEXTINPUT:
      m.kind = InputKind::Text;
      m.window = event.text.windowID;
      m.text = Utf8ToWindows1252(event.text.text);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = 0;
      // SDL counts the middle button as 2 and the right one as 3; the messages use 2 for right and
      // 3 for middle, so the number cannot be passed through. Other buttons give no message.
      if (event.button.button == SDL_BUTTON_LEFT) b = 1;
      else if (event.button.button == SDL_BUTTON_RIGHT) b = 2;
      else if (event.button.button == SDL_BUTTON_MIDDLE) b = 3;
      if (b == 0) return false;
      m.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
      m.window = event.button.windowID;
      m.button = b;
      m.x = event.button.x;
      m.y = event.button.y;
      return true;
    }
    case SDL_MOUSEMOTION:
      m.kind = InputKind::MouseMove;
      m.window = event.motion.windowID;
      m.x = event.motion.x;
      m.y = event.motion.y;
      return true;
    case SDL_MOUSEWHEEL: {
      int y = event.wheel.y;
      // A flipped wheel reports the opposite sign, which is undone here. Only the sign is used
      // afterwards: a y of 3 gives one WheelUp, and purely sideways scrolling, with y 0, gives
      // nothing.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y == 0) return false;
      m.kind = y > 0 ? InputKind::WheelUp : InputKind::WheelDown;
      m.window = event.wheel.windowID;
      return true;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      m.kind = InputKind::Close;
      m.window = event.window.windowID;
      return true;
    default:
      return false;
  }
}

bool TranslateWindowEvent(const SDL_Event& event, InputMessage& m) {
  m = InputMessage{};
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      m.kind = InputKind::Exposed;
      break;
    // SDL sends this for every change of size, whether by the user or the program.
    // SDL_WINDOWEVENT_RESIZED would only repeat it for some of them and is left out.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
      m.kind = InputKind::Reshaped;
      break;
    default:
      return false;
  }
  m.window = event.window.windowID;
  return true;
}

// ---------------------------------------------------------------------------------------
// The automation seam.

namespace {

struct SeamLine {
  int line = 0;  // in the file, for messages
  // The line is due once the step passed to PostAutomationInput reaches this number.
  int64_t step = 0;
  std::string event;
  std::string args;
};

struct Seam {
  bool loaded = false;
  std::vector<SeamLine> lines;
  // Index of the first line not yet posted; it only moves forward.
  size_t next = 0;
  // Stays false until the script posts its first mousemove; until then the script has no mouse
  // position to report.
  bool mouse_set = false;
  int mouse_x = 0;
  int mouse_y = 0;
};

Seam& TheSeam() {
  static Seam seam;
  return seam;
}

void LoadSeam(Seam& seam) {
  // Set first, so a missing or unreadable file is reported once and not opened again at each step.
  seam.loaded = true;
  const char* name = std::getenv("QV_INPUT");
  if (!name || !*name) return;
  std::ifstream in(name);
  if (!in) {
    // A test that names its input and gets none must not pass silently.
    std::fprintf(stderr, "QV_INPUT: %s: cannot be read\n", name);
    return;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    SeamLine l;
    l.line = number;
    // A line that does not start with a number and a word is reported and skipped; the rest of the
    // file still loads.
    if (!(s >> l.step >> l.event)) {
      std::fprintf(stderr, "QV_INPUT: %s:%d: expected STEP EVENT ARGS: %s\n", name, number, line.c_str());
      continue;
    }
    // The rest of the line stays whole, so key names such as "Left Shift" and texts with spaces
    // survive. Leading spaces are dropped, trailing ones kept.
    std::getline(s, l.args);
    const size_t start = l.args.find_first_not_of(' ');
    l.args = start == std::string::npos ? std::string() : l.args.substr(start);
    seam.lines.push_back(std::move(l));
  }
}

int ButtonByName(const std::string& name) {
  if (name == "left") return SDL_BUTTON_LEFT;
  if (name == "right") return SDL_BUTTON_RIGHT;
  if (name == "middle") return SDL_BUTTON_MIDDLE;
  return 0;
}

// Builds the SDL event for one script line and pushes it. False means an unknown event name,
// unusable arguments or a failed push; the caller reports it.
bool PostLine(Seam& seam, const SeamLine& l) {
  // Zeroed, so the window id of every scripted event is 0: the script names no window.
  SDL_Event e{};
  const uint32_t now = SDL_GetTicks();
  if (l.event == "keydown" || l.event == "keyup") {
    const SDL_Keycode key = SDL_GetKeyFromName(l.args.c_str());
    if (key == SDLK_UNKNOWN) return false;
    e.type = l.event == "keydown" ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = now;
    e.key.state = l.event == "keydown" ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // The name table of the scancodes needs no keyboard; the key's own map does.
    SDL_Scancode scancode = SDL_GetScancodeFromName(l.args.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.scancode = scancode;
    // Num Lock counts as on, so "Keypad 5" arrives as 101 rather than VK_CLEAR. No other modifier
    // is set.
    e.key.keysym.mod = KMOD_NUM;
  } else if (l.event == "text") {
    if (l.args.empty()) return false;
    // As SDL does with long input: pieces that fit its event, cut between characters.
    const size_t room = sizeof(e.text.text) - 1;
    size_t start = 0;
    while (start < l.args.size()) {
      // If a two-byte character takes bytes 30 and 31 and 31 bytes fit, end starts at 31, inside
      // the character, and steps back to 30. The start + 1 limit keeps at least one byte in each
      // piece, so the loop ends even on malformed text.
      size_t end = std::min(l.args.size(), start + room);
      while (end < l.args.size() && end > start + 1 && (static_cast<unsigned char>(l.args[end]) & 0xC0) == 0x80) --end;
      SDL_Event piece{};
      piece.type = SDL_TEXTINPUT;
      piece.text.timestamp = now;
      // The piece was zeroed and one byte of its buffer is held back, so the copied text is always
      // terminated.
      std::memcpy(piece.text.text, l.args.data() + start, end - start);
      if (SDL_PushEvent(&piece) < 0) return false;
      start = end;
    }
    return true;
  } else if (l.event == "mousemove") {
    std::istringstream s(l.args);
    int x = 0, y = 0;
    if (!(s >> x >> y)) return false;
    // Remembered on posting, before the motion event is handled, so a button line that follows at
    // the same step already uses the new place.
    seam.mouse_set = true;
    seam.mouse_x = x;
    seam.mouse_y = y;
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = now;
    e.motion.x = x;
    e.motion.y = y;
  } else if (l.event == "mousedown" || l.event == "mouseup") {
    const int b = ButtonByName(l.args);
    if (b == 0) return false;
    e.type = l.event == "mousedown" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = now;
    e.button.button = static_cast<uint8_t>(b);
    e.button.state = l.event == "mousedown" ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Button lines carry no coordinates; they happen at the last remembered position, or at 0, 0
    // if no mousemove came before.
    e.button.x = seam.mouse_x;
    e.button.y = seam.mouse_y;
  } else if (l.event == "wheel") {
    if (l.args != "up" && l.args != "down") return false;
    e.type = SDL_MOUSEWHEEL;
    e.wheel.timestamp = now;
    e.wheel.y = l.args == "up" ? 1 : -1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  } else if (l.event == "close") {
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = now;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
  } else {
    return false;
  }
  // SDL returns 0 when an event filter drops the event; that counts as posted, and only a negative
  // result is a failure.
  return SDL_PushEvent(&e) >= 0;
}

}  // namespace

void PostAutomationInput(int64_t step) {
  Seam& seam = TheSeam();
  if (!seam.loaded) LoadSeam(seam);
  // Lines are taken in file order without sorting, and those of skipped steps are caught up. With
  // steps 5 and then 3 in the file, step 3 posts nothing and step 5 posts both.
  while (seam.next < seam.lines.size() && seam.lines[seam.next].step <= step) {
    // The position advances before posting, so a line that fails is reported once and not retried.
    const SeamLine& l = seam.lines[seam.next++];
    if (!PostLine(seam, l))
      std::fprintf(stderr, "QV_INPUT: line %d: event not posted: %lld %s %s\n", l.line,
                   static_cast<long long>(l.step), l.event.c_str(), l.args.c_str());
  }
}

bool PostNextAutomationInput() {
  Seam& seam = TheSeam();
  if (!seam.loaded) LoadSeam(seam);
  if (seam.next >= seam.lines.size()) return false;
  // Jumps to the step of the next line, whatever the current step is, and posts every line due by
  // then: with steps 10, 10 and 12, the first call posts two lines and the second call one.
  PostAutomationInput(seam.lines[seam.next].step);
  return true;
}

void MoveAutomationMouse(int x, int y) {
  Seam& seam = TheSeam();
  // Before the script's first mousemove there is no scripted position to change, so the call does
  // nothing.
  if (!seam.mouse_set) return;
  seam.mouse_x = x;
  seam.mouse_y = y;
}

bool AutomationMousePosition(int& x, int& y) {
  const Seam& seam = TheSeam();
  // Does not load the script itself; x and y stay untouched when false is returned.
  if (!seam.mouse_set) return false;
  x = seam.mouse_x;
  y = seam.mouse_y;
  return true;
}

}  // namespace platform
