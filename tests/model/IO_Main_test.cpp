#include "runner/model/IO_Main.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/script/Script_Test_Support.h"
#include "platform/app/Input.h"
#include "runner/model/Action_Class.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Option_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"

namespace qv {
namespace {

int CloseEvents = 0;
void CountClose(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { ++CloseEvents; }

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallInputHandlers();
    input = InputHandlers();
    ClearStepInputFlags();
  }
  void TearDown() override {
    ClearInput();
    UnsetKeyboardMap();
    GameSettings.CloseActsAsEsc = true;
  }
  TCallback* input = nullptr;
};

TEST_F(InputTest, KeyDownUpBookkeeping) {
  ASSERT_NE(input, nullptr);
  // Down, up and down again between two steps: held, pressed and released.
  input->KeyDown(65);
  input->KeyUp(65);
  input->KeyDown(65);
  EXPECT_TRUE(CheckKeyboard(65));
  EXPECT_TRUE(CheckKeyboardPressed(65));
  EXPECT_TRUE(CheckKeyboardReleased(65));
  EXPECT_EQ(GetKeyboardKey(), 65);
  EXPECT_EQ(GetKeyboardLastKey(), 65);
  ClearStepInputFlags();
  // A repeated key-down of a held key does not press it again; another key becomes
  // keyboard_key, and letting the first go leaves it.
  input->KeyDown(65);
  EXPECT_FALSE(CheckKeyboardPressed(65));
  input->KeyDown(66);
  input->KeyUp(65);
  EXPECT_EQ(GetKeyboardKey(), 66);
  EXPECT_EQ(GetKeyboardLastKey(), 66);
  input->KeyUp(66);
  EXPECT_EQ(GetKeyboardKey(), 0);
  EXPECT_EQ(GetKeyboardLastKey(), 66);
  EXPECT_FALSE(CheckKeyboard(66));
  EXPECT_TRUE(CheckKeyboardReleased(66));
  // Out of range codes.
  EXPECT_FALSE(CheckKeyboard(-1));
  EXPECT_FALSE(CheckKeyboard(256));
  input->KeyDown(300);
  EXPECT_EQ(GetKeyboardLastKey(), 66);
  SetKeyboardLastKey(256);
  SetKeyboardKey(-3);
  EXPECT_EQ(GetKeyboardLastKey(), 66);
  EXPECT_EQ(GetKeyboardKey(), 0);
  SetKeyboardKey(12);
  EXPECT_EQ(GetKeyboardKey(), 12);
  ClearKeyboardKey(66);
  EXPECT_FALSE(CheckKeyboardReleased(66));
}

TEST_F(InputTest, KeyboardMapAppliesToDownAndUp) {
  SetKeyboardMap(65, 66);
  EXPECT_EQ(GetKeyboardMap(65), 66);
  EXPECT_EQ(GetKeyboardMap(999), 999);
  input->KeyDown(65);
  input->KeyPress('a');
  EXPECT_TRUE(CheckKeyboard(66));
  EXPECT_FALSE(CheckKeyboard(65));
  EXPECT_EQ(GetKeyboardLastKey(), 66);
  EXPECT_EQ(GetKeyboardLastChar(), 'a');  // the character is not mapped
  input->KeyUp(65);
  EXPECT_FALSE(CheckKeyboard(66));
  EXPECT_TRUE(CheckKeyboardReleased(66));
  // A key mapped outside 0..255 is not recorded.
  SetKeyboardMap(67, 400);
  input->KeyDown(67);
  EXPECT_EQ(GetKeyboardLastKey(), 66);
  UnsetKeyboardMap();
  EXPECT_EQ(GetKeyboardMap(65), 65);
}

TEST_F(InputTest, KeyboardStringKeepsTheLast1024AndBackspace) {
  struct Case {
    std::string before;
    char typed;
    size_t length;
    char last;
  };
  const Case cases[] = {
      {std::string(1024, 'x'), 'y', 1025, 'y'},            // exactly 1024: grows to 1025
      {std::string(1024, 'x') + "z", 'y', 1025, 'y'},      // 1025: cut to 1024, then appended
      {std::string(3000, 'x'), 'y', 1025, 'y'},            // a set string is cut at the next key
      {"", '\b', 0, 0},                                    // backspace on empty: nothing
      {"ab", '\b', 1, 'a'},
      {"ab", '\r', 2, 'b'},                                // control characters are not typed
      {"ab", static_cast<char>(0xE9), 3, static_cast<char>(0xE9)},
  };
  for (const Case& c : cases) {
    SetKeyboardString(c.before);
    EXPECT_EQ(GetKeyboardString().size(), c.before.size());  // stored whole
    input->KeyPress(c.typed);
    EXPECT_EQ(GetKeyboardString().size(), c.length);
    if (c.length > 0) {
      EXPECT_EQ(GetKeyboardString().back(), c.last);
    }
    EXPECT_EQ(GetKeyboardLastChar(), c.typed);
  }
  SetKeyboardString(std::string(1024, 'x') + "z");
  input->KeyPress('y');
  EXPECT_EQ(GetKeyboardString(), std::string(1023, 'x') + "zy");
}

TEST_F(InputTest, MouseButtonsAndWheel) {
  input->MouseDown(1, 0, 0);
  input->MouseDown(2, 0, 0);
  input->MouseUp(1, 0, 0);
  // Releasing the left while the right is held: no button although the right is down.
  EXPECT_EQ(GetMouseButton(), 0);
  EXPECT_EQ(GetMouseLastButton(), 2);
  EXPECT_TRUE(CheckMouseButton(2));
  EXPECT_FALSE(CheckMouseButton(1));
  EXPECT_TRUE(CheckMouseButtonPressed(1));
  EXPECT_TRUE(CheckMouseButtonReleased(1));
  EXPECT_FALSE(CheckMouseButton(4));
  EXPECT_FALSE(CheckMouseButton(0));
  input->MouseWheelDown();
  EXPECT_TRUE(CheckMouseWheelDown());
  EXPECT_FALSE(CheckMouseWheelUp());
  ClearStepInputFlags();
  EXPECT_FALSE(CheckMouseWheelDown());
  EXPECT_FALSE(CheckMouseButtonPressed(1));
  EXPECT_TRUE(CheckMouseButton(2));
  SetMouseButton(4);
  SetMouseLastButton(0);
  EXPECT_EQ(GetMouseButton(), 0);
  EXPECT_EQ(GetMouseLastButton(), 2);
  SetMouseButton(3);
  EXPECT_EQ(GetMouseButton(), 3);
  ClearMouseButton(2);
  EXPECT_FALSE(CheckMouseButton(2));
  ClearInput();
  EXPECT_EQ(GetMouseButton(), 0);
  EXPECT_EQ(GetMouseLastButton(), 0);
}

TEST_F(InputTest, CloseButtonActsAsEscOrPerformsTheCloseEvent) {
  // As Esc: Esc stays held until the input is cleared.
  GameSettings.CloseActsAsEsc = true;
  EXPECT_FALSE(input->CloseQuery());
  EXPECT_TRUE(CheckKeyboard(27));
  EXPECT_EQ(GetKeyboardLastKey(), 27);
  EXPECT_EQ(GetKeyboardKey(), 27);
  ClearStepInputFlags();
  EXPECT_TRUE(CheckKeyboard(27));
  ClearInput();
  EXPECT_FALSE(CheckKeyboard(27));

  // Else the close button event (other 30) of every instance.
  EnsureBuiltin("io_count_close", CountClose, 0);
  ClearObjects();
  const int32_t o = AddObjectResource();
  CEvent* e = GetObjectResource(o)->GetOrCreateEvent(EVENT_OTHER, 30);
  e->actions.push_back(CAction::CreateCode("io_count_close()"));
  ASSERT_TRUE(e->CompileActions());
  RoomWorld.CurrentRoom = std::make_unique<CRoom>();
  InstallCurrentRoomWorld();
  RoomWorld.CurrentRoom->AddInstance(o, 0, 0);
  RoomWorld.CurrentRoom->AddInstance(o, 0, 0);
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  GameSettings.CloseActsAsEsc = false;
  CloseEvents = 0;
  EXPECT_FALSE(input->CloseQuery());
  EXPECT_EQ(CloseEvents, 2);
  EXPECT_FALSE(CheckKeyboard(27));
  RoomWorld.CurrentRoom.reset();
  ClearObjects();
}

// An event as the message loop hands it to the runner.
void HandleSdlEvent(const SDL_Event& event, uint32_t gameWindowId) {
  platform::InputMessage message;
  if (platform::TranslateInputEvent(event, message)) HandleInputEvent(message, gameWindowId);
}

TEST_F(InputTest, WindowEventsReachTheHandlers) {
  const uint32_t game = 7;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = game;
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  HandleSdlEvent(e, game);
  EXPECT_TRUE(CheckKeyboardPressed(65));
  // Backspace types its own character.
  SetKeyboardString("ab");
  e.key.keysym.sym = SDLK_BACKSPACE;
  e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  HandleSdlEvent(e, game);
  EXPECT_TRUE(CheckKeyboard(8));
  EXPECT_EQ(GetKeyboardString(), "a");
  EXPECT_EQ(GetKeyboardLastChar(), '\b');
  // Text input arrives as Windows-1252 characters.
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  t.text.windowID = game;
  std::snprintf(t.text.text, sizeof(t.text.text), "%s", "\xC3\xA9\xE2\x82\xAC");  // é €
  HandleSdlEvent(t, game);
  EXPECT_EQ(GetKeyboardString(), "a\xE9\x80");
  // Another window's events are not the game's; those naming none are.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_RIGHT;
  m.button.windowID = game + 1;
  HandleSdlEvent(m, game);
  EXPECT_FALSE(CheckMouseButton(2));
  m.button.windowID = 0;
  HandleSdlEvent(m, game);
  EXPECT_TRUE(CheckMouseButton(2));
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 1;
  HandleSdlEvent(w, game);
  EXPECT_TRUE(CheckMouseWheelUp());
}

}  // namespace
}  // namespace qv
