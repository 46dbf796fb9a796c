/*
 * Turns the numbers that identify an event into display text. GetEventName chooses the wording by
 * type and passes the number to the helper that reads it for that type: a step kind, a key, a
 * mouse or other event, an object or a trigger. The helpers start from a fallback text and
 * overwrite it when the number is known, so an unknown number still gives a printable string. The
 * only state that changes is the trigger name function, which has to be installed before trigger
 * events show real names.
 */
#include "runner/model/Event_Name.h"

#include "runner/model/Object_Main.h"
#include "runner/script/Code_Error.h"

namespace qv {

namespace {

// Null until SetTriggerNameSource is called. TriggerName tests it on each call, so setting null
// again brings the "<Deleted>" text back.
std::string (*TriggerNameSource)(int32_t) = nullptr;

std::string TriggerName(int32_t index) {
  return TriggerNameSource ? TriggerNameSource(index) : std::string("<Deleted>");
}

}  // namespace

void SetTriggerNameSource(std::string (*source)(int32_t index)) { TriggerNameSource = source; }

void InstallEventPlaceNames() { ErrorPlaceNames().event_name = GetEventName; }

// Gives just the word in front of " Step Event": 1 makes "Begin Step Event" in GetEventName, while
// 0 gives an empty word.
std::string GetStepKindName(int32_t number) {
  std::string name = "<unknown>";
  if (number == 0) name = "";
  else if (number == 1) name = "Begin";
  else if (number == 2) name = "End";
  return name;
}

std::string GetKeyName(int32_t key) {
  std::string name = "<unknown>";
  switch (key) {
    case 0: name = "<no key>"; break;
    case 1: name = "<any key>"; break;
    case 8: name = "<Backspace>"; break;
    case 9: name = "<Tab>"; break;
    case 13: name = "<Enter>"; break;
    case 16: name = "<Shift>"; break;
    case 17: name = "<Ctrl>"; break;
    case 18: name = "<Alt>"; break;
    case 27: name = "<Escape>"; break;
    case 32: name = "<Space>"; break;
    case 33: name = "<Page Up>"; break;
    case 34: name = "<Page Down>"; break;
    case 35: name = "<End>"; break;
    case 36: name = "<Home>"; break;
    case 37: name = "<Left>"; break;
    case 38: name = "<Up>"; break;
    case 39: name = "<Right>"; break;
    case 40: name = "<Down>"; break;
    case 45: name = "<Insert>"; break;
    case 46: name = "<Delete>"; break;
    case 106: name = "Keypad *"; break;
    case 107: name = "Keypad +"; break;
    case 109: name = "Keypad -"; break;
    case 110: name = "Keypad ."; break;
    case 111: name = "Keypad /"; break;
    default:
      // These two ranges are the ASCII codes of the digits and capital letters, so the code itself
      // is the character to show: 65 gives "A-key". The keypad and function keys are offsets
      // instead: 96 gives "Keypad 0", 112 gives "F1" and 123 gives "F12".
      if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90))
        name = std::string(1, static_cast<char>(key)) + "-key";
      else if (key >= 96 && key <= 105)
        name = "Keypad " + std::to_string(key - 96);
      else if (key >= 112 && key <= 123)
        name = "F" + std::to_string(key - 111);
      break;
  }
  return name;
}

std::string GetMouseEventName(int32_t number) {
  // Indexed directly by event numbers 0 to 11, so the order of the entries is the numbering and
  // must not change.
  static const char* const kNames[] = {
      "Left Button",   "Right Button",   "Middle Button",   "No Button",
      "Left Pressed",  "Right Pressed",  "Middle Pressed",  "Left Released",
      "Right Released", "Middle Released", "Mouse Enter",   "Mouse Leave"};
  static const char* const kGlobal[] = {
      "Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
      "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
      "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
  static const char* const kStick[] = {"Left", "Right", "Up", "Down"};
  std::string name = "<unknown>";
  // The bases differ because directions index a table from 0 while buttons are shown from 1: 16
  // gives "Joystick 1 Left", 21 gives "Joystick 1 Button 1" and 53 gives "Glob Left Pressed".
  // Numbers in the gaps, such as 12 to 15, 20 or 35, keep "<unknown>".
  if (number >= 0 && number <= 11) name = kNames[number];
  else if (number >= 16 && number <= 19) name = std::string("Joystick 1 ") + kStick[number - 16];
  else if (number >= 21 && number <= 28) name = "Joystick 1 Button " + std::to_string(number - 20);
  else if (number >= 31 && number <= 34) name = std::string("Joystick 2 ") + kStick[number - 31];
  else if (number >= 36 && number <= 43) name = "Joystick 2 Button " + std::to_string(number - 35);
  else if (number >= 50 && number <= 58) name = kGlobal[number - 50];
  else if (number == 60) name = "Mouse Wheel Up";
  else if (number == 61) name = "Mouse Wheel Down";
  return name;
}

std::string GetOtherEventName(int32_t number) {
  static const char* const kNames[] = {"Outside Room", "Intersect Boundary", "Game Start", "Game End",
                                       "Room Start",   "Room End",           "No More Lives", "Animation End",
                                       "End Of Path",  "No More Health"};
  std::string name = "<unknown>";
  // User events are shown from 0, so 10 gives "User Defined 0" and 25 gives "User Defined 15";
  // views likewise run from 0 to 7.
  if (number >= 0 && number <= 9) name = kNames[number];
  else if (number >= 10 && number <= 25) name = "User Defined " + std::to_string(number - 10);
  else if (number == 30) name = "Close Button";
  else if (number >= 40 && number <= 47) name = "Outside View " + std::to_string(number - 40);
  else if (number >= 50 && number <= 57) name = "Boundary View " + std::to_string(number - 50);
  return name;
}

std::string GetEventName(int32_t type, int32_t number) {
  std::string name = "<Unknown Event>";
  // The cases are the values of the EVENT_ constants in Event_Type.h. EVENT_TIMELINE has no case,
  // so it gives "<Unknown Event>". Create, destroy and draw ignore the number.
  switch (type) {
    case 0: name = "Create Event"; break;
    case 1: name = "Destroy Event"; break;
    case 2: name = "Alarm Event for alarm " + std::to_string(number); break;
    case 3: name = GetStepKindName(number) + " Step Event"; break;
    case 4: name = "Collision Event with object " + GetObjectName(number); break;
    case 5: name = "Keyboard Event for " + GetKeyName(number) + " Key"; break;
    case 6: name = "Mouse Event for " + GetMouseEventName(number); break;
    case 7: name = "Other Event: " + GetOtherEventName(number); break;
    case 8: name = "Draw Event"; break;
    case 9: name = "Key Press Event for " + GetKeyName(number) + " Key"; break;
    case 10: name = "Key Release Event for " + GetKeyName(number) + " Key"; break;
    case 11: name = "Trigger Event: " + TriggerName(number); break;
    default: break;
  }
  return name;
}

}  // namespace qv
