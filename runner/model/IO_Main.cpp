#include "runner/model/IO_Main.h"


#include <memory>

#include "platform/app/Input.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Object_Class.h"
#include "runner/support/Option_Main.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"

namespace qv {

std::array<bool, KEY_COUNT> KeyHeld{};
std::array<bool, KEY_COUNT> KeyPressed{};
std::array<bool, KEY_COUNT> KeyReleased{};
int32_t keyboard_key = 0;
int32_t keyboard_lastkey = 0;
char keyboard_lastchar = 0;
std::string keyboard_string;
std::array<int32_t, KEY_COUNT> KeyboardMap = [] {
  std::array<int32_t, KEY_COUNT> map{};
  for (int32_t k = 0; k < KEY_COUNT; ++k) map[static_cast<size_t>(k)] = k;
  return map;
}();
std::array<bool, MOUSE_BUTTON_COUNT + 1> MouseHeld{};
std::array<bool, MOUSE_BUTTON_COUNT + 1> MousePressed{};
std::array<bool, MOUSE_BUTTON_COUNT + 1> MouseReleased{};
int32_t mouse_button = 0;
int32_t mouse_lastbutton = 0;
bool WheelUp = false;
bool WheelDown = false;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t OTHER_CLOSE_BUTTON = 30;

std::unique_ptr<TCallback> Callback;

bool IsKey(int32_t k) { return k >= 0 && k < KEY_COUNT; }

bool IsButton(int32_t b) { return b >= 1 && b <= MOUSE_BUTTON_COUNT; }
size_t At(int32_t i) { return static_cast<size_t>(i); }

RCoverHooks CoverHooks;

}  // namespace

void InstallErrorInputClear() { ErrorClearsInput() = ClearInput; }

void InstallCoverHooks(const RCoverHooks& hooks) { CoverHooks = hooks; }

bool GameWindowCovered() { return CoverHooks.covered && CoverHooks.covered(); }

// The game information and the splash shown inside the game window take the key
// releases, the mouse and the close button; nothing reaches the tables meanwhile.

void TCallback::KeyDown(int32_t key) {
  if (GameWindowCovered()) return;
  const int32_t k = GetKeyboardMap(key);
  if (!IsKey(k)) return;
  keyboard_lastkey = k;
  keyboard_key = k;
  if (!KeyHeld[At(k)]) KeyPressed[At(k)] = true;  // repeated key-downs do not press again
  KeyHeld[At(k)] = true;
}

void TCallback::KeyPress(char character) {
  if (GameWindowCovered()) return;
  keyboard_lastchar = character;
  if (keyboard_string.size() > static_cast<size_t>(KEYBOARD_STRING_KEPT))
    keyboard_string.erase(0, keyboard_string.size() - static_cast<size_t>(KEYBOARD_STRING_KEPT));
  const auto code = static_cast<unsigned char>(character);
  if (code == 8) {
    if (!keyboard_string.empty()) keyboard_string.pop_back();
  } else if (code >= 32) {
    keyboard_string.push_back(character);
  }
}

void TCallback::KeyUp(int32_t key) {
  if (GameWindowCovered()) {
    if (CoverHooks.key_released) CoverHooks.key_released(key);
    return;
  }
  const int32_t k = GetKeyboardMap(key);
  if (!IsKey(k)) return;
  if (keyboard_key == k) keyboard_key = 0;
  KeyHeld[At(k)] = false;
  KeyReleased[At(k)] = true;
}

void TCallback::MouseDown(int32_t button, int32_t x, int32_t y) {
  if (GameWindowCovered()) {
    if (CoverHooks.mouse_pressed) CoverHooks.mouse_pressed(button, x, y);
    return;
  }
  if (!IsButton(button)) return;
  mouse_lastbutton = button;
  mouse_button = button;
  MouseHeld[At(button)] = true;
  MousePressed[At(button)] = true;
}

void TCallback::MouseUp(int32_t button, int32_t x, int32_t y) {
  if (GameWindowCovered()) {
    if (CoverHooks.mouse_released) CoverHooks.mouse_released(button, x, y);
    return;
  }
  if (!IsButton(button)) return;
  mouse_button = 0;  // whichever button it was
  MouseHeld[At(button)] = false;
  MouseReleased[At(button)] = true;
}

void TCallback::MouseMove(int32_t x, int32_t y) {
  if (GameWindowCovered() && CoverHooks.mouse_moved) CoverHooks.mouse_moved(x, y);
}

void TCallback::MouseWheelUp() {
  if (!GameWindowCovered()) WheelUp = true;
  else if (CoverHooks.wheel) CoverHooks.wheel(1);
}
void TCallback::MouseWheelDown() {
  if (!GameWindowCovered()) WheelDown = true;
  else if (CoverHooks.wheel) CoverHooks.wheel(-1);
}

bool TCallback::CloseQuery() {
  if (GameWindowCovered()) {
    if (CoverHooks.key_released) CoverHooks.key_released(0);
    return false;
  }
  if (GameSettings.CloseActsAsEsc) {
    // The Esc handling of the step then ends the game when Esc is set to.
    KeyHeld[KEY_ESCAPE] = true;
    keyboard_key = KEY_ESCAPE;
    keyboard_lastkey = KEY_ESCAPE;
  } else {
    PerformEventForAll(EVENT_OTHER, OTHER_CLOSE_BUTTON);
  }
  return false;
}

void InstallInputHandlers() {
  if (!Callback) Callback = std::make_unique<TCallback>();
  ClearInput();
  UnsetKeyboardMap();
}

TCallback* InputHandlers() { return Callback.get(); }

void HandleInputEvent(const platform::InputMessage& m, uint32_t gameWindowId) {
  if (!Callback) return;
  // Events that name no window (posted by the automation seam) belong to the game window.
  if (m.window != 0 && m.window != gameWindowId) return;
  switch (m.kind) {
    case platform::InputKind::KeyDown:
      if (m.key != 0) Callback->KeyDown(m.key);
      for (char c : m.text) Callback->KeyPress(c);
      break;
    case platform::InputKind::KeyUp:
      if (m.key != 0) Callback->KeyUp(m.key);
      break;
    case platform::InputKind::Text:
      for (char c : m.text) Callback->KeyPress(c);
      break;
    case platform::InputKind::MouseDown:
      Callback->MouseDown(m.button, m.x, m.y);
      break;
    case platform::InputKind::MouseUp:
      Callback->MouseUp(m.button, m.x, m.y);
      break;
    case platform::InputKind::MouseMove:
      Callback->MouseMove(m.x, m.y);
      break;
    case platform::InputKind::WheelUp:
      Callback->MouseWheelUp();
      break;
    case platform::InputKind::WheelDown:
      Callback->MouseWheelDown();
      break;
    case platform::InputKind::Close:
      Callback->CloseQuery();
      break;
    case platform::InputKind::None:
    case platform::InputKind::Exposed:
    case platform::InputKind::Reshaped:
      break;
  }
}

void HandleGameWindowInput(const platform::InputMessage& message) {
  const uint32_t id = GetWindowId();
  if (id == 0) return;
  HandleInputEvent(message, id);
  HandleGameWindowMessage(message);
  const bool repainted = message.window == id && (message.kind == platform::InputKind::Exposed ||
                                                  message.kind == platform::InputKind::Reshaped);
  if (repainted && GameWindowCovered() && CoverHooks.repaint) CoverHooks.repaint();
}

void ClearInput() {
  ClearKeyboardString();
  ClearKeyboardState();
  ClearMouseState();
}

void ClearStepInputFlags() {
  KeyPressed.fill(false);
  KeyReleased.fill(false);
  MousePressed.fill(false);
  MouseReleased.fill(false);
  WheelUp = false;
  WheelDown = false;
}

void ClearKeyboardString() { keyboard_string.clear(); }

void ClearKeyboardState() {
  keyboard_key = 0;
  keyboard_lastkey = 0;
  keyboard_lastchar = 0;
  KeyHeld.fill(false);
  KeyPressed.fill(false);
  KeyReleased.fill(false);
}

void ClearMouseState() {
  mouse_lastbutton = 0;
  mouse_button = 0;
  MouseHeld.fill(false);
  MousePressed.fill(false);
  MouseReleased.fill(false);
  WheelUp = false;
  WheelDown = false;
}

char GetKeyboardLastChar() { return keyboard_lastchar; }
void SetKeyboardLastChar(char character) { keyboard_lastchar = character; }
std::string GetKeyboardString() { return keyboard_string; }
void SetKeyboardString(const std::string& text) { keyboard_string = text; }

int32_t GetKeyboardLastKey() { return keyboard_lastkey; }
void SetKeyboardLastKey(int32_t key) {
  if (IsKey(key)) keyboard_lastkey = key;
}
int32_t GetKeyboardKey() { return keyboard_key; }
void SetKeyboardKey(int32_t key) {
  if (IsKey(key)) keyboard_key = key;
}

bool CheckKeyboard(int32_t key) { return IsKey(key) && KeyHeld[At(key)]; }
bool CheckKeyboardPressed(int32_t key) { return IsKey(key) && KeyPressed[At(key)]; }
bool CheckKeyboardReleased(int32_t key) { return IsKey(key) && KeyReleased[At(key)]; }

void ClearKeyboardKey(int32_t key) {
  if (!IsKey(key)) return;
  KeyHeld[At(key)] = false;
  KeyPressed[At(key)] = false;
  KeyReleased[At(key)] = false;
}

int32_t GetMouseLastButton() { return mouse_lastbutton; }
void SetMouseLastButton(int32_t button) {
  if (IsButton(button)) mouse_lastbutton = button;
}
int32_t GetMouseButton() { return mouse_button; }
void SetMouseButton(int32_t button) {
  if (IsButton(button)) mouse_button = button;
}

bool CheckMouseButton(int32_t button) { return IsButton(button) && MouseHeld[At(button)]; }
bool CheckMouseButtonPressed(int32_t button) { return IsButton(button) && MousePressed[At(button)]; }
bool CheckMouseButtonReleased(int32_t button) { return IsButton(button) && MouseReleased[At(button)]; }
bool CheckMouseWheelUp() { return WheelUp; }
bool CheckMouseWheelDown() { return WheelDown; }

void ClearMouseButton(int32_t button) {
  if (!IsButton(button)) return;
  MouseHeld[At(button)] = false;
  MousePressed[At(button)] = false;
  MouseReleased[At(button)] = false;
}

int32_t GetKeyboardMap(int32_t key) { return IsKey(key) ? KeyboardMap[At(key)] : key; }

void SetKeyboardMap(int32_t key, int32_t value) {
  if (IsKey(key)) KeyboardMap[At(key)] = value;
}

void UnsetKeyboardMap() {
  for (int32_t k = 0; k < KEY_COUNT; ++k) KeyboardMap[At(k)] = k;
}

}  // namespace qv
