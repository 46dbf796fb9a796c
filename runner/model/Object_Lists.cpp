#include "runner/model/Object_Lists.h"

#include <array>

#include "platform/os/Joystick.h"
#include "runner/model/Collision_Sweep.h"
#include "runner/model/Event_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"

namespace qv {

RObjectLists ObjectLists;

namespace {

// Mouse event numbers.
enum : int32_t {
  MOUSE_NO_BUTTON = 3,
  MOUSE_ENTER = 10,
  MOUSE_LEAVE = 11,
  MOUSE_GLOBAL_PRESSED = 12,
  MOUSE_GLOBAL_RELEASED = 13,
  MOUSE_WHEEL_UP = 60,
  MOUSE_WHEEL_DOWN = 61,
};
// Other event numbers.
enum : int32_t {
  OTHER_OUTSIDE_ROOM = 0,
  OTHER_INTERSECT_BOUNDARY = 1,
  OTHER_OUTSIDE_VIEW = 40,
  OTHER_BOUNDARY_VIEW = 50,
};

// The list of (type, number) as it is now, copied: the events performed while it is
// walked may rebuild the lists (object_event_add and the like).
std::vector<int32_t> ListCopy(int32_t type, int32_t number) {
  const std::vector<int32_t>* list = GetEventObjectList(type, number);
  return list ? *list : std::vector<int32_t>{};
}

// Calls f for each live instance of object in the running room, the count taken
// before the loop.
template <class F>
void ForEachInstance(int32_t object, F f) {
  CRoom* room = RoomWorld.CurrentRoom.get();
  if (!room) return;
  const int32_t count = room->GetExactObjectInstanceCount(object);
  for (int32_t j = 0; j < count; ++j) {
    CInstance* instance = room->GetExactObjectInstance(object, j);
    if (instance && instance->IsLive()) f(instance);
  }
}

// For each object of the list (type, number), in list order, for each of its instances
// that select accepts: PerformEvent(instance, instance, type, number).
template <class Select>
void PerformForListWhere(int32_t type, int32_t number, Select select) {
  const std::vector<int32_t>* list = GetEventObjectList(type, number);
  if (!list || list->empty()) return;
  for (int32_t object : ListCopy(type, number)) {
    ForEachInstance(object, [&](CInstance* instance) {
      if (select(*instance)) PerformEvent(instance, instance, type, number);
    });
  }
}

void PerformForList(int32_t type, int32_t number) {
  PerformForListWhere(type, number, [](const CInstance&) { return true; });
}

// Whether an object reacts to one of the events (type, first .. last).
bool AnyObjectListens(int32_t type, int32_t first, int32_t last) {
  for (int32_t number = first; number <= last; ++number) {
    const std::vector<int32_t>* list = GetEventObjectList(type, number);
    if (list && !list->empty()) return true;
  }
  return false;
}

int32_t HighestNumber(int32_t type) {
  switch (type) {
    case EVENT_CREATE:
    case EVENT_DESTROY:
    case EVENT_DRAW:
      return 0;
    case EVENT_ALARM:
      return HIGHEST_ALARM_NUMBER;
    case EVENT_STEP:
      return HIGHEST_STEP_NUMBER;
    case EVENT_COLLISION:
      return -1;
    case EVENT_TRIGGER:
      return GetTriggerCount() - 1;
    default:
      return HIGHEST_INPUT_NUMBER;
  }
}

void RunTriggers(int32_t moment) {
  const int32_t count = GetTriggerCount();
  for (int32_t t = 0; t < count; ++t) {
    const std::vector<int32_t>* list = GetEventObjectList(EVENT_TRIGGER, t);
    if (!list || list->empty()) continue;
    const CTrigger* trigger = GetTrigger(t);
    if (!trigger || trigger->moment != moment) continue;
    for (int32_t object : ListCopy(EVENT_TRIGGER, t)) {
      ForEachInstance(object, [&](CInstance* instance) {
        // The condition's code may delete the trigger's compiled form; look it up anew.
        // A pending room change or game end does not stop the conditions (only their
        // events, which PerformEvent refuses); a fatal stop runs no more game code.
        const CTrigger* current = GetTrigger(t);
        if (!current || !current->compiled || FatalStopPending()) return;
        RValue result;
        if (!ExecuteCode(instance, instance, *current->compiled, result)) {
          ReportError("ERROR in trigger " + current->name + "\r\n" + ErrorChannel.ErrorText, false);
          ErrorChannel.ErrorRecorded = false;
          return;
        }
        // A text result never fires, whatever the text says.
        if (result.kind == VALUE_REAL && result.real >= 0.5) PerformEvent(instance, instance, EVENT_TRIGGER, t);
      });
    }
  }
}

void RunTimeLine(CInstance& instance) {
  const int32_t index = instance.timeline_index;
  if (index < 0) return;  // the usual instance follows no time line
  const CTimeLine* line = GetTimeLine(index);
  if (!line || line->Count() < 1 || !instance.timeline_running || instance.timeline_speed == 0.0) return;
  if (instance.timeline_speed > 0) {
    const int32_t first = line->FindFirstMomentAtOrAfter(instance.timeline_position);
    instance.timeline_position += instance.timeline_speed;
    const int32_t last = line->FindFirstMomentAtOrAfter(instance.timeline_position);
    for (int32_t m = first; m < last; ++m) PerformTimeLineMoment(&instance, &instance, index, m);
    // The moments may have changed or deleted the time line.
    line = GetTimeLine(index);
    if (line && line->Count() > 0 && line->GetMomentTime(line->Count() - 1) < instance.timeline_position &&
        instance.timeline_loop)
      instance.timeline_position = 0;
  } else {
    const int32_t first = line->FindLastMomentAtOrBefore(instance.timeline_position);
    instance.timeline_position += instance.timeline_speed;
    const int32_t last = line->FindLastMomentAtOrBefore(instance.timeline_position);
    for (int32_t m = first; m > last && m >= 0; --m) PerformTimeLineMoment(&instance, &instance, index, m);
    line = GetTimeLine(index);
    if (line && line->Count() > 0 && instance.timeline_position < 0 && instance.timeline_loop)
      instance.timeline_position = line->GetMomentTime(line->Count() - 1);
  }
}

// The three keyboard passes share their shape: the qualifying keys 8..255 in order,
// then "no key" (0) or "any key" (1).
template <class Qualifies, class Perform>
void KeyPass(Qualifies qualifies, Perform perform) {
  bool any = false;
  for (int32_t key = 8; key < KEY_COUNT; ++key) {
    if (!qualifies(key)) continue;
    any = true;
    perform(key);
  }
  perform(any ? 1 : 0);
}

// An instance tested against a rectangle: by its box when it has a sprite or a mask,
// else as the point (x, y).
bool HasBox(const CInstance& i) { return i.HasSpriteOrMask(); }

bool OutsideRect(const CInstance& i, double left, double top, double right, double bottom) {
  if (HasBox(i)) return i.bbox_right < left || i.bbox_left > right || i.bbox_bottom < top || i.bbox_top > bottom;
  return i.x < left || i.x > right || i.y < top || i.y > bottom;
}

bool CrossesRect(const CInstance& i, double left, double top, double right, double bottom) {
  if (HasBox(i)) return i.bbox_left < left || i.bbox_right > right || i.bbox_top < top || i.bbox_bottom > bottom;
  return OutsideRect(i, left, top, right, bottom);
}

void PutBack(CInstance& i) {
  i.SetPosition(i.xprevious, i.yprevious);
  i.SetPathPosition(i.path_positionprevious);
}

bool Meet(const CInstance& i, const CInstance& j) {
  return &i != &j && i.IsLive() && j.IsLive() && i.CollidesWithInstance(j, true);
}

void Collide(CInstance& i, CInstance& j) {
  if (!Meet(i, j)) return;
  if (i.solid || j.solid) {
    PutBack(i);
    PutBack(j);
  }
  PerformEvent(&i, &j, EVENT_COLLISION, j.object_index);
  PerformEvent(&j, &i, EVENT_COLLISION, i.object_index);
  if (i.solid || j.solid) {
    i.AdvancePath();
    j.AdvancePath();
    i.SetPosition(i.x + i.hspeed, i.y + i.vspeed);
    j.SetPosition(j.x + j.hspeed, j.y + j.vspeed);
    if (Meet(i, j)) {
      PutBack(i);
      PutBack(j);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The lists.

void RebuildObjectLists() {
  ObjectLists.EventObjectLists.assign(EVENT_TYPE_COUNT, {});
  for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type) BuildEventObjectList(type, HighestNumber(type));
  RebuildCollisionPairs();
}

void BuildEventObjectList(int32_t type, int32_t highest) {
  if (type < 0 || type >= EVENT_TYPE_COUNT) return;
  if (ObjectLists.EventObjectLists.size() < static_cast<size_t>(EVENT_TYPE_COUNT)) ObjectLists.EventObjectLists.resize(EVENT_TYPE_COUNT);
  auto& lists = ObjectLists.EventObjectLists[static_cast<size_t>(type)];
  lists.assign(static_cast<size_t>(highest < 0 ? 0 : highest + 1), {});
  const int32_t objects = GetObjectCount();
  for (int32_t number = 0; number <= highest; ++number) {
    auto& list = lists[static_cast<size_t>(number)];
    for (int32_t o = 0; o < objects; ++o) {
      const CObject* object = GetObjectResource(o);
      if (object && object->FindInheritedEvent(type, number)) list.push_back(o);
    }
  }
}

void RebuildCollisionPairs() {
  ObjectLists.CollisionPairs.clear();
  const int32_t objects = GetObjectCount();
  for (int32_t a = 0; a < objects; ++a) {
    const CObject* oa = GetObjectResource(a);
    if (!oa) continue;
    for (int32_t b = a; b < objects; ++b) {
      const CObject* ob = GetObjectResource(b);
      if (!ob) continue;
      if (oa->FindInheritedEvent(EVENT_COLLISION, b) || ob->FindInheritedEvent(EVENT_COLLISION, a))
        ObjectLists.CollisionPairs.push_back({a, b});
    }
  }
}

const std::vector<int32_t>* GetEventObjectList(int32_t type, int32_t number) {
  if (type < 0 || static_cast<size_t>(type) >= ObjectLists.EventObjectLists.size() || number < 0) return nullptr;
  const auto& lists = ObjectLists.EventObjectLists[static_cast<size_t>(type)];
  if (static_cast<size_t>(number) >= lists.size()) return nullptr;
  return &lists[static_cast<size_t>(number)];
}

void FreeObjectLists() {
  ObjectLists.EventObjectLists.clear();
  ObjectLists.EventObjectLists.shrink_to_fit();
  ObjectLists.CollisionPairs.clear();
  ObjectLists.CollisionPairs.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------
// The phases.

void HandleStepEvents(int32_t moment) {
  RunTriggers(moment);
  PerformForList(EVENT_STEP, moment);
}

void HandleTimeLines() {
  CRoom* room = RoomWorld.CurrentRoom.get();
  if (!room) return;
  // A room request made by a moment ends the moments of this step, not the phase: every
  // later instance's position still moves on (PerformTimeLineMoment refuses to run).
  const int32_t count = room->GetInstanceCount();
  for (int32_t k = 0; k < count; ++k) {
    CInstance* instance = room->GetInstance(k);
    if (instance && instance->IsLive()) RunTimeLine(*instance);
  }
}

void HandleAlarms() {
  for (int32_t a = 0; a < ALARM_COUNT; ++a) {
    const std::vector<int32_t>* list = GetEventObjectList(EVENT_ALARM, a);
    if (!list || list->empty()) continue;
    for (int32_t object : ListCopy(EVENT_ALARM, a)) {
      ForEachInstance(object, [&](CInstance* instance) {
        int32_t& alarm = instance->alarm[static_cast<size_t>(a)];
        if (alarm < 0) return;
        --alarm;
        if (alarm == 0) PerformEvent(instance, instance, EVENT_ALARM, a);
      });
    }
  }
}

void HandleKeyboardEvents() {
  KeyPass([](int32_t k) { return CheckKeyboard(k) || CheckKeyboardPressed(k); }, PerformKeyboardEvent);
  KeyPass(CheckKeyboardPressed, PerformKeyPressEvent);
  KeyPass(CheckKeyboardReleased, PerformKeyReleaseEvent);
}

void HandleJoystickEvents() {
  for (int32_t stick = 1; stick <= 2; ++stick) {
    const int32_t base = stick == 1 ? 16 : 31;  // left; then right, up, down; buttons from base + 5
    // Asking the device costs more than a step of a small room: only a stick some object
    // reacts to is read.
    if (!AnyObjectListens(EVENT_MOUSE, base, base + 12)) continue;
    platform::JoystickState s;
    if (!platform::ReadJoystick(stick, s)) continue;
    if (s.x < 20000) PerformJoystickEvent(base);
    if (s.x > 44000) PerformJoystickEvent(base + 1);
    if (s.y < 20000) PerformJoystickEvent(base + 2);
    if (s.y > 44000) PerformJoystickEvent(base + 3);
    for (int32_t b = 0; b < 8; ++b)
      if (s.buttons & (1u << b)) PerformJoystickEvent(base + 5 + b);
  }
}

void HandleMouseEvents(int32_t mouseX, int32_t mouseY) {
  ObjectLists.PreviousMouseX = ObjectLists.MouseX;
  ObjectLists.PreviousMouseY = ObjectLists.MouseY;
  ObjectLists.MouseX = mouseX;
  ObjectLists.MouseY = mouseY;
  bool any = false;
  for (int32_t b = 1; b <= MOUSE_BUTTON_COUNT; ++b) {
    if (!CheckMouseButton(b) && !CheckMouseButtonPressed(b)) continue;
    any = true;
    PerformMouseEventUnderMouse(b - 1);
    PerformGlobalMouseEvent(b + 49);
  }
  if (!any) PerformMouseEventUnderMouse(MOUSE_NO_BUTTON);
  for (int32_t b = 1; b <= MOUSE_BUTTON_COUNT; ++b) {
    if (!CheckMouseButtonPressed(b)) continue;
    PerformMouseEventUnderMouse(b + 3);
    PerformGlobalMouseEvent(MOUSE_GLOBAL_PRESSED);
    PerformGlobalMouseEvent(b + 52);
  }
  for (int32_t b = 1; b <= MOUSE_BUTTON_COUNT; ++b) {
    if (!CheckMouseButtonReleased(b)) continue;
    PerformMouseEventUnderMouse(b + 6);
    PerformGlobalMouseEvent(MOUSE_GLOBAL_RELEASED);
    PerformGlobalMouseEvent(b + 55);
  }
  HandleMouseEnterLeave();
  if (CheckMouseWheelUp()) PerformGlobalMouseEvent(MOUSE_WHEEL_UP);
  if (CheckMouseWheelDown()) PerformGlobalMouseEvent(MOUSE_WHEEL_DOWN);
}

void HandleOtherEvents() {
  CRoom* room = RoomWorld.CurrentRoom.get();
  if (!room) return;
  const double w = room->room_width, h = room->room_height;
  PerformForListWhere(EVENT_OTHER, OTHER_OUTSIDE_ROOM,
                      [&](const CInstance& i) { return OutsideRect(i, 0, 0, w, h); });
  PerformForListWhere(EVENT_OTHER, OTHER_INTERSECT_BOUNDARY,
                      [&](const CInstance& i) { return CrossesRect(i, 0, 0, w, h); });
  if (!room->view_enabled) return;
  // The view rectangles are read anew for each instance: an event may move a view.
  auto viewTest = [&](int32_t v, bool boundary) {
    return [&room, v, boundary](const CInstance& i) {
      const CView* view = room->GetView(v);
      if (!view) return false;
      const double l = view->xview, t = view->yview, r = view->xview + view->wview, b = view->yview + view->hview;
      return boundary ? CrossesRect(i, l, t, r, b) : OutsideRect(i, l, t, r, b);
    };
  };
  for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) {
    const CView* view = room->GetView(v);
    if (view && view->visible) PerformForListWhere(EVENT_OTHER, OTHER_OUTSIDE_VIEW + v, viewTest(v, false));
  }
  for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) {
    const CView* view = room->GetView(v);
    if (view && view->visible) PerformForListWhere(EVENT_OTHER, OTHER_BOUNDARY_VIEW + v, viewTest(v, true));
  }
}

void HandleCollisionEvents() {
  CRoom* room = RoomWorld.CurrentRoom.get();
  if (!room) return;
  // A room request made by a collision event ends the events of the phase, not the
  // phase: the later pairs that meet still put their solid instances back (PerformEvent
  // refuses their events), so a persistent instance leaves from where it was held.
  const auto neverStop = [] { return false; };
  const std::vector<RCollisionPair> pairs = ObjectLists.CollisionPairs;
  for (const RCollisionPair& p : pairs) {
    if (p.a == p.b) {
      CollideWithinObject(*room, p.a, neverStop, [](CInstance& i, CInstance& j) { Collide(i, j); });
      continue;
    }
    // b's instances are counted anew for each instance of a: one made by the collision
    // events of an earlier instance of a meets the later ones in this step.
    const int32_t countA = room->GetExactObjectInstanceCount(p.a);
    for (int32_t ia = 0; ia < countA; ++ia) {
      const int32_t countB = room->GetExactObjectInstanceCount(p.b);
      for (int32_t jb = 0; jb < countB; ++jb) {
        CInstance* i = room->GetExactObjectInstance(p.a, ia);
        if (!i || !i->IsLive()) break;
        CInstance* j = room->GetExactObjectInstance(p.b, jb);
        if (j) Collide(*i, *j);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Per-number routines.

void PerformKeyboardEvent(int32_t key) { PerformForList(EVENT_KEYBOARD, key); }
void PerformKeyPressEvent(int32_t key) { PerformForList(EVENT_KEYPRESS, key); }
void PerformKeyReleaseEvent(int32_t key) { PerformForList(EVENT_KEYRELEASE, key); }
void PerformGlobalMouseEvent(int32_t number) { PerformForList(EVENT_MOUSE, number); }
void PerformJoystickEvent(int32_t number) { PerformForList(EVENT_MOUSE, number); }

void PerformMouseEventUnderMouse(int32_t number) {
  PerformForListWhere(EVENT_MOUSE, number, [](const CInstance& i) { return i.CollidesWithPoint(true, ObjectLists.MouseX, ObjectLists.MouseY); });
}

void HandleMouseEnterLeave() {
  PerformForListWhere(EVENT_MOUSE, MOUSE_ENTER, [](const CInstance& i) {
    return i.CollidesWithPoint(true, ObjectLists.MouseX, ObjectLists.MouseY) && !i.CollidesWithPoint(true, ObjectLists.PreviousMouseX, ObjectLists.PreviousMouseY);
  });
  PerformForListWhere(EVENT_MOUSE, MOUSE_LEAVE, [](const CInstance& i) {
    return i.CollidesWithPoint(true, ObjectLists.PreviousMouseX, ObjectLists.PreviousMouseY) && !i.CollidesWithPoint(true, ObjectLists.MouseX, ObjectLists.MouseY);
  });
}

void ResetMousePositions() {
  ObjectLists.MouseX = ObjectLists.MouseY = ObjectLists.PreviousMouseX = ObjectLists.PreviousMouseY = 0.0;
}

}  // namespace qv
