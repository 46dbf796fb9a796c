/*
 * Compares the names given to event, key, mouse and other-event numbers with tables of expected
 * texts. Many rows sit at the edge of a range or in a gap between ranges, where a number has to
 * give an unknown name instead of a neighbour's. Collision names look the object up in the global
 * object list, so that test fills the list first and empties it afterwards.
 */
#include "runner/model/Event_Name.h"

#include <gtest/gtest.h>

#include "runner/model/Object_Main.h"

namespace qv {
namespace {

TEST(EventName, EventNamesTable) {
  ClearObjects();
  const int32_t wall = AddObjectResource();
  Objects.names[static_cast<size_t>(wall)] = "obj_wall";
  struct Case {
    int32_t type, number;
    const char* name;
  };
  // The number is read according to the type: an alarm prints it as it is, a collision treats it
  // as an object index, and the key events as a key code. Step 0 has an empty kind name, which
  // leaves the leading space in its text.
  const Case cases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 0, " Step Event"},
      {3, 1, "Begin Step Event"},
      {3, 2, "End Step Event"},
      {3, 7, "<unknown> Step Event"},
      {4, wall, "Collision Event with object obj_wall"},
      {4, 99, "Collision Event with object <undefined>"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 1, "Keyboard Event for <any key> Key"},
      {6, 3, "Mouse Event for No Button"},
      {7, 12, "Other Event: User Defined 2"},
      {8, 0, "Draw Event"},
      {9, 200, "Key Press Event for <unknown> Key"},
      {10, 112, "Key Release Event for F1 Key"},
      {11, 4, "Trigger Event: <Deleted>"},
      {12, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetEventName(c.type, c.number), c.name) << c.type << "," << c.number;
  ClearObjects();
}

TEST(EventName, KeyNamesTable) {
  struct Case {
    int32_t key;
    const char* name;
  };
  // Digits and letters follow their character codes, so 57 is the 9-key and 90 the Z-key. F12 at
  // 123 ends the function keys, and 108 is a gap within the keypad.
  const Case cases[] = {{0, "<no key>"},       {8, "<Backspace>"}, {13, "<Enter>"},     {27, "<Escape>"},
                        {33, "<Page Up>"},     {46, "<Delete>"},   {48, "0-key"},       {57, "9-key"},
                        {90, "Z-key"},         {96, "Keypad 0"},   {105, "Keypad 9"},   {106, "Keypad *"},
                        {108, "<unknown>"},    {111, "Keypad /"},  {123, "F12"},        {124, "<unknown>"},
                        {2, "<unknown>"},      {-5, "<unknown>"},  {91, "<unknown>"},   {255, "<unknown>"}};
  for (const Case& c : cases) EXPECT_EQ(GetKeyName(c.key), c.name) << c.key;
}

TEST(EventName, MouseAndOtherNamesTable) {
  struct Case {
    int32_t n;
    const char* name;
  };
  const Case mouse[] = {{0, "Left Button"},         {11, "Mouse Leave"},        {12, "<unknown>"},
                        {16, "Joystick 1 Left"},     {19, "Joystick 1 Down"},    {20, "<unknown>"},
                        {23, "Joystick 1 Button 3"}, {28, "Joystick 1 Button 8"}, {29, "<unknown>"},
                        {34, "Joystick 2 Down"},     {36, "Joystick 2 Button 1"}, {44, "<unknown>"},
                        {50, "Glob Left Button"},    {58, "Glob Middle Released"}, {59, "<unknown>"},
                        {60, "Mouse Wheel Up"},      {61, "Mouse Wheel Down"},    {62, "<unknown>"}};
  for (const Case& c : mouse) EXPECT_EQ(GetMouseEventName(c.n), c.name) << c.n;
  // Numbered names count from the start of their range: 25 is 10 + 15, 45 is 40 + 5 and 57 is 50 +
  // 7.
  const Case other[] = {{0, "Outside Room"},      {8, "End Of Path"},     {9, "No More Health"},
                        {10, "User Defined 0"},   {25, "User Defined 15"}, {26, "<unknown>"},
                        {30, "Close Button"},     {31, "<unknown>"},      {45, "Outside View 5"},
                        {48, "<unknown>"},        {57, "Boundary View 7"}, {58, "<unknown>"}};
  for (const Case& c : other) EXPECT_EQ(GetOtherEventName(c.n), c.name) << c.n;
  // The plain step has a valid but empty name, unlike an unknown kind.
  EXPECT_EQ(GetStepKindName(0), "");
  EXPECT_EQ(GetStepKindName(-1), "<unknown>");
}

}  // namespace
}  // namespace qv
