/*
 * Keeps the input tables of the game and the handlers that fill them. HandleInputEvent passes a
 * window message to a TCallback method, which either records it in InputState or, while a window
 * covers the game, hands it to that window's hook. Game code then reads and changes the same
 * tables through the Check, Get, Set and Clear functions. Held flags last until the release or a
 * clear, while the pressed, released and wheel flags last until ClearStepInputFlags, which has to
 * run once the step has read them.
 */
#include "runner/model/IO_Main.h"


#include <memory>

#include "platform/app/Input.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Object_Class.h"
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Error.h"

namespace qv {

// The single state shared by the handlers and the query functions below; nothing here locks it.
RInputState InputState;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t OTHER_CLOSE_BUTTON = 30;


// Guards the indexing of the 256-entry key tables, so it has to pass before At is used on a key.
bool IsKey(int32_t k) { return k >= 0 && k < KEY_COUNT; }

// Buttons count from 1; 0 stands for no button and is refused, although the tables have an entry
// for it.
bool IsButton(int32_t b) { return b >= 1 && b <= MOUSE_BUTTON_COUNT; }
size_t At(int32_t i) { return static_cast<size_t>(i); }

}  // namespace

// Stores the function itself, so a later error report runs the full ClearInput: typed string,
// keyboard and mouse.
void InstallErrorInputClear() { ErrorClearsInput() = ClearInput; }

// Replaces the whole set of hooks, so any left null in the new set are no longer called.
void InstallCoverHooks(const RCoverHooks& hooks) { InputState.CoverHooks = hooks; }

// Without a covered hook the game window counts as uncovered. The answer is asked for anew at each
// call, not kept.
bool GameWindowCovered() { return InputState.CoverHooks.covered && InputState.CoverHooks.covered(); }

// The game information and the splash shown inside the game window take the key
// releases, the mouse and the close button; nothing reaches the tables meanwhile.

void TCallback::KeyDown(int32_t key) {
  if (GameWindowCovered()) return;
  // The map is applied before the range check, and SetKeyboardMap takes any value: a key mapped to
  // -1 is dropped here and so is silenced.
  const int32_t k = GetKeyboardMap(key);
  if (!IsKey(k)) return;
  InputState.keyboard_lastkey = k;
  InputState.keyboard_key = k;
  // Has to be tested before KeyHeld is set on the next line; the other way round no key would ever
  // count as pressed.
  if (!InputState.KeyHeld[At(k)]) InputState.KeyPressed[At(k)] = true;  // repeated key-downs do not press again
  InputState.KeyHeld[At(k)] = true;
}

void TCallback::KeyPress(char character) {
  if (GameWindowCovered()) return;
  InputState.keyboard_lastchar = character;
  std::string& typed = InputState.keyboard_string;
  // Trimmed from the front before the new character is handled, so typing leaves at most 1025
  // characters: 1024 kept and one added. A longer text stored by SetKeyboardString is cut here at
  // the next character.
  if (typed.size() > static_cast<size_t>(KEYBOARD_STRING_KEPT))
    typed.erase(0, typed.size() - static_cast<size_t>(KEYBOARD_STRING_KEPT));
  // Made unsigned first: where char is signed, characters from 128 up would be negative and fail
  // the test for 32 and above.
  const auto code = static_cast<unsigned char>(character);
  // Backspace takes the last character off the string. Other control characters below 32 change
  // only keyboard_lastchar.
  if (code == 8) {
    if (!typed.empty()) typed.pop_back();
  } else if (code >= 32) {
    typed.push_back(character);
  }
}

void TCallback::KeyUp(int32_t key) {
  if (GameWindowCovered()) {
    // The hook gets the key as it came from the window, without the keyboard map.
    if (InputState.CoverHooks.key_released) InputState.CoverHooks.key_released(key);
    return;
  }
  const int32_t k = GetKeyboardMap(key);
  if (!IsKey(k)) return;
  // Only the key now recorded is cleared: with A down, then B down, releasing A leaves
  // keyboard_key at B.
  if (InputState.keyboard_key == k) InputState.keyboard_key = 0;
  InputState.KeyHeld[At(k)] = false;
  // Set without looking at KeyHeld, so a key pressed and released within one step shows as both
  // pressed and released.
  InputState.KeyReleased[At(k)] = true;
}

void TCallback::MouseDown(int32_t button, int32_t x, int32_t y) {
  if (GameWindowCovered()) {
    if (InputState.CoverHooks.mouse_pressed) InputState.CoverHooks.mouse_pressed(button, x, y);
    return;
  }
  if (!IsButton(button)) return;
  InputState.mouse_lastbutton = button;
  InputState.mouse_button = button;
  InputState.MouseHeld[At(button)] = true;
  // Set at each button-down, with no test for a button already held as KeyDown has for keys.
  InputState.MousePressed[At(button)] = true;
}

void TCallback::MouseUp(int32_t button, int32_t x, int32_t y) {
  if (GameWindowCovered()) {
    if (InputState.CoverHooks.mouse_released) InputState.CoverHooks.mouse_released(button, x, y);
    return;
  }
  if (!IsButton(button)) return;
  InputState.mouse_button = 0;  // whichever button it was
  InputState.MouseHeld[At(button)] = false;
  InputState.MouseReleased[At(button)] = true;
}

void TCallback::MouseMove(int32_t x, int32_t y) {
  if (GameWindowCovered() && InputState.CoverHooks.mouse_moved) InputState.CoverHooks.mouse_moved(x, y);
}

void TCallback::MouseWheelUp() {
  // A flag and not a count: several notches within one step read as one. A covering window gets a
  // call for each notch.
  if (!GameWindowCovered()) InputState.WheelUp = true;
  else if (InputState.CoverHooks.wheel) InputState.CoverHooks.wheel(1);
}
void TCallback::MouseWheelDown() {
  if (!GameWindowCovered()) InputState.WheelDown = true;
  else if (InputState.CoverHooks.wheel) InputState.CoverHooks.wheel(-1);
}

bool TCallback::CloseQuery() {
  if (GameWindowCovered()) {
    if (InputState.CoverHooks.key_released) InputState.CoverHooks.key_released(0);
    return false;
  }
  if (GameSettings.CloseActsAsEsc) {
    // The Esc handling of the step then ends the game when Esc is set to.
    InputState.KeyHeld[KEY_ESCAPE] = true;
    // Written straight into the tables, so the keyboard map has no say in what the close button
    // does.
    InputState.keyboard_key = KEY_ESCAPE;
    InputState.keyboard_lastkey = KEY_ESCAPE;
  } else {
    // Runs the event at once, while the message is being handled, instead of leaving a mark for
    // the step to find.
    PerformEventForAll(EVENT_OTHER, OTHER_CLOSE_BUTTON);
  }
  return false;
}

void InstallInputHandlers() {
  // The object is made only once, so a pointer taken from InputHandlers stays valid when this runs
  // again for a new game.
  if (!InputState.Callback) InputState.Callback = std::make_unique<TCallback>();
  ClearInput();
  UnsetKeyboardMap();
}

TCallback* InputHandlers() { return InputState.Callback.get(); }

void HandleInputEvent(const platform::InputMessage& m, uint32_t gameWindowId) {
  if (!InputState.Callback) return;
  // Events that name no window (posted by the automation seam) belong to the game window.
  if (m.window != 0 && m.window != gameWindowId) return;
  switch (m.kind) {
    case platform::InputKind::KeyDown:
      // Key code 0 means the message carries no key; its text is still typed below. The key goes
      // first, so keyboard_lastkey is already set when the characters arrive.
      if (m.key != 0) InputState.Callback->KeyDown(m.key);
      for (char c : m.text) InputState.Callback->KeyPress(c);
      break;
    case platform::InputKind::KeyUp:
      if (m.key != 0) InputState.Callback->KeyUp(m.key);
      break;
    case platform::InputKind::Text:
      for (char c : m.text) InputState.Callback->KeyPress(c);
      break;
    case platform::InputKind::MouseDown:
      InputState.Callback->MouseDown(m.button, m.x, m.y);
      break;
    case platform::InputKind::MouseUp:
      InputState.Callback->MouseUp(m.button, m.x, m.y);
      break;
    case platform::InputKind::MouseMove:
      InputState.Callback->MouseMove(m.x, m.y);
      break;
    case platform::InputKind::WheelUp:
      InputState.Callback->MouseWheelUp();
      break;
    case platform::InputKind::WheelDown:
      InputState.Callback->MouseWheelDown();
      break;
    case platform::InputKind::Close:
      // The answer can be dropped because CloseQuery gives false on both of its ways out.
      InputState.Callback->CloseQuery();
      break;
    case platform::InputKind::None:
    case platform::InputKind::Exposed:
    case platform::InputKind::Reshaped:
      break;
  }
}

void ClearInput() {
  ClearKeyboardString();
  ClearKeyboardState();
  ClearMouseState();
}

// Leaves the held flags, the current key and button and the typed string alone, so a key kept down
// still reads as held in the next step.
void ClearStepInputFlags() {
  InputState.KeyPressed.fill(false);
  InputState.KeyReleased.fill(false);
  InputState.MousePressed.fill(false);
  InputState.MouseReleased.fill(false);
  InputState.WheelUp = false;
  InputState.WheelDown = false;
}

void ClearKeyboardString() { InputState.keyboard_string.clear(); }

// Also forgets keys that are physically down: the next key-down message of such a key counts as a
// new press. The keyboard map stays.
void ClearKeyboardState() {
  InputState.keyboard_key = 0;
  InputState.keyboard_lastkey = 0;
  InputState.keyboard_lastchar = 0;
  InputState.KeyHeld.fill(false);
  InputState.KeyPressed.fill(false);
  InputState.KeyReleased.fill(false);
}

void ClearMouseState() {
  InputState.mouse_lastbutton = 0;
  InputState.mouse_button = 0;
  InputState.MouseHeld.fill(false);
  InputState.MousePressed.fill(false);
  InputState.MouseReleased.fill(false);
  InputState.WheelUp = false;
  InputState.WheelDown = false;
}

char GetKeyboardLastChar() { return InputState.keyboard_lastchar; }
void SetKeyboardLastChar(char character) { InputState.keyboard_lastchar = character; }
std::string GetKeyboardString() { return InputState.keyboard_string; }
void SetKeyboardString(const std::string& text) { InputState.keyboard_string = text; }

int32_t GetKeyboardLastKey() { return InputState.keyboard_lastkey; }
// Key 0 is within range, so a script can reset the value with it; the mouse setters refuse 0.
void SetKeyboardLastKey(int32_t key) {
  if (IsKey(key)) InputState.keyboard_lastkey = key;
}
int32_t GetKeyboardKey() { return InputState.keyboard_key; }
void SetKeyboardKey(int32_t key) {
  if (IsKey(key)) InputState.keyboard_key = key;
}

bool CheckKeyboard(int32_t key) { return IsKey(key) && InputState.KeyHeld[At(key)]; }
bool CheckKeyboardPressed(int32_t key) { return IsKey(key) && InputState.KeyPressed[At(key)]; }
bool CheckKeyboardReleased(int32_t key) { return IsKey(key) && InputState.KeyReleased[At(key)]; }

// Only the flags go; keyboard_key and keyboard_lastkey keep their values even when they name this
// key.
void ClearKeyboardKey(int32_t key) {
  if (!IsKey(key)) return;
  InputState.KeyHeld[At(key)] = false;
  InputState.KeyPressed[At(key)] = false;
  InputState.KeyReleased[At(key)] = false;
}

int32_t GetMouseLastButton() { return InputState.mouse_lastbutton; }
void SetMouseLastButton(int32_t button) {
  if (IsButton(button)) InputState.mouse_lastbutton = button;
}
int32_t GetMouseButton() { return InputState.mouse_button; }
void SetMouseButton(int32_t button) {
  if (IsButton(button)) InputState.mouse_button = button;
}

bool CheckMouseButton(int32_t button) { return IsButton(button) && InputState.MouseHeld[At(button)]; }
bool CheckMouseButtonPressed(int32_t button) { return IsButton(button) && InputState.MousePressed[At(button)]; }
bool CheckMouseButtonReleased(int32_t button) { return IsButton(button) && InputState.MouseReleased[At(button)]; }
bool CheckMouseWheelUp() { return InputState.WheelUp; }
bool CheckMouseWheelDown() { return InputState.WheelDown; }

void ClearMouseButton(int32_t button) {
  if (!IsButton(button)) return;
  InputState.MouseHeld[At(button)] = false;
  InputState.MousePressed[At(button)] = false;
  InputState.MouseReleased[At(button)] = false;
}

// A single lookup, never a chain: with 65 mapped to 66 and 66 to 67, key 65 gives 66.
int32_t GetKeyboardMap(int32_t key) { return IsKey(key) ? InputState.KeyboardMap[At(key)] : key; }

void SetKeyboardMap(int32_t key, int32_t value) {
  if (IsKey(key)) InputState.KeyboardMap[At(key)] = value;
}

void UnsetKeyboardMap() { InputState.KeyboardMap = RInputState::IdentityKeyboardMap(); }

}  // namespace qv
