// The object event lists and the event phases of a step.
//
// So that a step asks only the objects that react to an event, the runner keeps, per
// event type and number, the list of objects that have that event themselves or inherit
// it from a parent, and the list of object pairs that have collision events. The lists
// depend only on the objects; instances are reached through the running room's exact
// per-object lists, so each instance is visited once, under its own object.
//
// Every phase performs through PerformEvent, which does nothing while a room request is
// pending, so a request made during a phase ends that phase's work. PerformStep calls the
// phases in this order and returns after each one when a request is pending:
//   HandleStepEvents(1), HandleTimeLines, HandleAlarms, HandleKeyboardEvents,
//   HandleJoystickEvents, HandleMouseEvents, HandleStepEvents(0), (motion),
//   HandleOtherEvents, HandleCollisionEvents, HandleStepEvents(2).
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

// A pair of objects a <= b of which one has a collision event with the other.
struct RCollisionPair {
  int32_t a = 0;
  int32_t b = 0;
};

// Highest event numbers kept per type; numbers above these have no list and are never
// performed by the phases.
constexpr int32_t HIGHEST_ALARM_NUMBER = 12;
constexpr int32_t HIGHEST_STEP_NUMBER = 16;
constexpr int32_t HIGHEST_INPUT_NUMBER = 128;  // keyboard, mouse, other, key press, key release

// The lists the phases of a step walk, and the mouse position they compare: one record,
// read through ObjectLists.
struct RObjectLists {
  // EventObjectLists[type][number]: object indexes in ascending order (types 0..11).
  std::vector<std::vector<std::vector<int32_t>>> EventObjectLists;
  std::vector<RCollisionPair> CollisionPairs;
  // The mouse in room coordinates this step and the step before (enter and leave).
  double MouseX = 0.0, MouseY = 0.0;
  double PreviousMouseX = 0.0, PreviousMouseY = 0.0;
  // No list, no pair, the mouse at the origin (RebuildObjectLists makes the lists).
  void Reset() { *this = RObjectLists(); }
};
extern RObjectLists ObjectLists;

// Every list and the collision pairs from the objects as they are now. At game start and
// after any change of an object's events or parent.
void RebuildObjectLists();
// The lists of type for numbers 0..highest (a negative highest leaves the type without lists).
void BuildEventObjectList(int32_t type, int32_t highest);
void RebuildCollisionPairs();
// The list of (type, number); null when it is not kept.
const std::vector<int32_t>* GetEventObjectList(int32_t type, int32_t number);
// Empties every list (at the end of the program).
void FreeObjectLists();

// The phases. moment: 0 step, 1 begin step, 2 end step (with that moment's triggers).
void HandleStepEvents(int32_t moment);
void HandleTimeLines();
void HandleAlarms();
void HandleKeyboardEvents();
void HandleJoystickEvents();
// The mouse at (mouseX, mouseY) in room coordinates (the main loop reads it from the
// game window's views).
void HandleMouseEvents(int32_t mouseX, int32_t mouseY);
void HandleOtherEvents();
void HandleCollisionEvents();

// Per-number routines of the phases.
void PerformKeyboardEvent(int32_t key);
void PerformKeyPressEvent(int32_t key);
void PerformKeyReleaseEvent(int32_t key);
void PerformGlobalMouseEvent(int32_t number);
// For the instances of the list (6, number) that the mouse position of this step touches.
void PerformMouseEventUnderMouse(int32_t number);
void PerformJoystickEvent(int32_t number);
void HandleMouseEnterLeave();

// The mouse phase keeps the mouse position in room coordinates of this step and of the
// one before (both 0 before the first step); this sets both to 0.
void ResetMousePositions();

}  // namespace qv
