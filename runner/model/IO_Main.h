// Keyboard and mouse input. The game reads the keyboard and mouse through these tables,
// not through events of its own: the game window's handlers record keys and buttons as
// they go down and up, the step phases and the built-ins read the tables, and the
// per-step flags are cleared after each step. Pressed and released therefore mean:
// since the end of the previous step.
//
// Key codes are the system's virtual-key numbers 0..255; characters are 8-bit
// (Windows-1252). The handlers run only while the main loop or a wait processes window
// messages, never inside a step phase.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>

namespace platform {
struct InputMessage;
}

namespace qv {

constexpr int32_t KEY_COUNT = 256;
constexpr int32_t MOUSE_BUTTON_COUNT = 3;  // 1 left, 2 right, 3 middle
constexpr int32_t KEYBOARD_STRING_KEPT = 1024;

// The handlers of the game window's input. Field-less: the state is InputState.
class TCallback {
 public:
  void KeyDown(int32_t key);
  void KeyPress(char character);
  void KeyUp(int32_t key);
  // A button (1 left, 2 right, 3 middle) with the mouse at the client point (x, y).
  void MouseDown(int32_t button, int32_t x, int32_t y);
  void MouseUp(int32_t button, int32_t x, int32_t y);
  // The mouse moved to the client point (x, y): only a covering window takes it (the
  // game reads the mouse where it is when it asks).
  void MouseMove(int32_t x, int32_t y);
  void MouseWheelUp();
  void MouseWheelDown();
  // The close button: the form never closes by itself (always false).
  bool CloseQuery();
};

// A window that can cover the game window (the game information, a splash shown in
// it) installs these. While covered() answers true the handlers record nothing and the
// step does nothing; a released key goes to key_released, the close button to it with
// key 0, a mouse button going down to mouse_pressed and coming up to mouse_released (1
// left, 2 right, 3 middle; with the client point where the mouse is), the mouse moving
// to mouse_moved (the client point it went to), a notch of the wheel to wheel (1 up, -1 down), and repaint
// draws the covering window again once the game window has repainted itself (exposed
// or resized).
struct RCoverHooks {
  bool (*covered)() = nullptr;
  void (*key_released)(int32_t key) = nullptr;
  void (*mouse_pressed)(int32_t button, int32_t x, int32_t y) = nullptr;
  void (*mouse_released)(int32_t button, int32_t x, int32_t y) = nullptr;
  void (*mouse_moved)(int32_t x, int32_t y) = nullptr;
  void (*wheel)(int32_t notches) = nullptr;
  void (*repaint)() = nullptr;
};

// The input tables, one object with each field under its own name: what the game starts
// with, and what Reset gives back (a new game, a test); and what input goes through.
struct RInputState {
  std::array<bool, KEY_COUNT> KeyHeld{};      // the key is down
  std::array<bool, KEY_COUNT> KeyPressed{};   // went down since the last step ended
  std::array<bool, KEY_COUNT> KeyReleased{};  // went up since the last step ended
  int32_t keyboard_key = 0;       // the last key that went down; 0 once it went up
  int32_t keyboard_lastkey = 0;   // the last key that went down (kept when it goes up)
  char keyboard_lastchar = 0;     // the last character typed
  std::string keyboard_string;    // the characters typed
  std::array<int32_t, KEY_COUNT> KeyboardMap = IdentityKeyboardMap();  // applied to key down and key up
  // Indexed by button 1..3 (entry 0 unused).
  std::array<bool, MOUSE_BUTTON_COUNT + 1> MouseHeld{};
  std::array<bool, MOUSE_BUTTON_COUNT + 1> MousePressed{};
  std::array<bool, MOUSE_BUTTON_COUNT + 1> MouseReleased{};
  int32_t mouse_button = 0;      // the button down now, 0 none
  int32_t mouse_lastbutton = 0;  // the last button that went down
  bool WheelUp = false;
  bool WheelDown = false;

  // The key map that sends every key to itself.
  static constexpr std::array<int32_t, KEY_COUNT> IdentityKeyboardMap() {
    std::array<int32_t, KEY_COUNT> map{};
    for (int32_t k = 0; k < KEY_COUNT; ++k) map[static_cast<size_t>(k)] = k;
    return map;
  }
  // The handlers of the game window's input (made by InstallInputHandlers; until then
  // window input is not recorded), and the hooks of the windows that can cover it
  // (installed at program start).
  std::unique_ptr<TCallback> Callback;
  RCoverHooks CoverHooks;

  // Every table back to its value at program start; the handlers and hooks stay.
  void Reset() {
    RInputState start;
    start.Callback = std::move(Callback);
    start.CoverHooks = CoverHooks;
    *this = std::move(start);
  }
};
extern RInputState InputState;

void InstallCoverHooks(const RCoverHooks& hooks);
// The error reporter forgets the input after every report: makes ClearInput its input
// clear. Done once at program start (InstallSeams).
void InstallErrorInputClear();
// True while a window covers the game window.
bool GameWindowCovered();

// Makes the handler object once (later calls reuse it), then ClearInput and
// UnsetKeyboardMap. Until it is called, window input is not recorded.
void InstallInputHandlers();
// The installed handler object, or null.
TCallback* InputHandlers();
// Routes one message of the application's message loop to the handlers: keys, typed
// text, mouse buttons and wheel of the window gameWindowId (messages of other windows
// are ignored), and its close button.
void HandleInputEvent(const platform::InputMessage& message, uint32_t gameWindowId);

// The per-step input routines of the main loop. The loop also lets the automation seam
// post the test input of the step about to run, just before it processes the pending
// window messages: platform::PostAutomationInput(StepCounter) (platform/app/Input.h).
void ClearInput();            // keyboard string, keyboard state and mouse state
void ClearStepInputFlags();   // pressed, released and wheel flags, at the end of each step

void ClearKeyboardString();
void ClearKeyboardState();
void ClearMouseState();

char GetKeyboardLastChar();
void SetKeyboardLastChar(char character);
std::string GetKeyboardString();
void SetKeyboardString(const std::string& text);  // stored whole, no length limit
int32_t GetKeyboardLastKey();
void SetKeyboardLastKey(int32_t key);  // outside 0..255 ignored
int32_t GetKeyboardKey();
void SetKeyboardKey(int32_t key);      // outside 0..255 ignored
bool CheckKeyboard(int32_t key);       // false outside 0..255
bool CheckKeyboardPressed(int32_t key);
bool CheckKeyboardReleased(int32_t key);
void ClearKeyboardKey(int32_t key);    // the three flags of the key off

int32_t GetMouseLastButton();
void SetMouseLastButton(int32_t button);  // outside 1..3 ignored
int32_t GetMouseButton();
void SetMouseButton(int32_t button);      // outside 1..3 ignored
bool CheckMouseButton(int32_t button);    // false outside 1..3
bool CheckMouseButtonPressed(int32_t button);
bool CheckMouseButtonReleased(int32_t button);
bool CheckMouseWheelUp();
bool CheckMouseWheelDown();
void ClearMouseButton(int32_t button);

int32_t GetKeyboardMap(int32_t key);  // the key itself outside 0..255
void SetKeyboardMap(int32_t key, int32_t value);
void UnsetKeyboardMap();

}  // namespace qv
