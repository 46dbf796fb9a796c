// The event types: the index of an object's events, and what the running event is.
#pragma once

#include <cstdint>

namespace qv {

// Event types.
enum : int32_t {
  EVENT_CREATE = 0,
  EVENT_DESTROY = 1,
  EVENT_ALARM = 2,
  EVENT_STEP = 3,
  EVENT_COLLISION = 4,
  EVENT_KEYBOARD = 5,
  EVENT_MOUSE = 6,
  EVENT_OTHER = 7,
  EVENT_DRAW = 8,
  EVENT_KEYPRESS = 9,
  EVENT_KEYRELEASE = 10,
  EVENT_TRIGGER = 11,
  EVENT_TIMELINE = 100000,  // the type while a time-line moment runs
};
constexpr int32_t EVENT_TYPE_COUNT = 12;

}  // namespace qv
