/*
 * Gives scripts access to the built-in variables through small getter and setter functions. A
 * getter writes its result into the caller's RValue and a setter reads the written one; they
 * return true except when an instance variable is reached with a null instance. The state itself
 * lives outside: in the instance passed in, the running room, GameState, ErrorChannel,
 * ArgumentValues and the window and input units. The functions are listed in two constant tables
 * whose rows come from included headers, and initialisation registers the instance table before
 * the global one. Row order carries the ids, so rows and that order of registration must stay as
 * they are.
 */
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/names/Builtin_Table.h"

#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/os/Environment.h"
#include "platform/os/LocalTime.h"
#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Secure.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Variable_Main.h"

namespace qv {

namespace {

// Conversions of written values. A setter takes the field of its variable's kind and
// does not look at the value's kind.
// Integer state: the nearest integer, halves to even, kept to its low 32 bits.
int32_t ToInteger(const RValue& value) {
  // The casts go through unsigned types so that large numbers wrap by bits instead of being
  // clamped: 4294967298.0 becomes 2 and 4294967295.0 becomes -1. Halves go to even, so 2.5 gives 2
  // and 3.5 gives 4.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(RoundToInt64(value.real))));
}
// Flag state: true when the nearest integer is 1 or more (so 0.5 is false).
bool ToFlag(const RValue& value) { return RoundToInt64(value.real) >= 1; }

// Returns true so that a getter can fill its result and report success in one expression.
bool Real(RValue& value, double number) {
  // In place: the getters of the fields every step reads make no value to move.
  value.SetReal(number);
  // The result value may be one that held text before; without this the old string would stay
  // beside the new number.
  value.str.clear();
  return true;
}
// Counterpart of Real for text. It replaces the whole value, so the kind changes together with the
// contents.
bool Text(RValue& value, const std::string& text) {
  value = RValue::String(text);
  return true;
}

// Instance variables. The interpreter passes an instance it found; a missing one (which
// no caller passes) fails the access instead of crashing.
#define QV_INSTANCE(inst) \
  if (!(inst)) return false

// Gives null when no resource provider is set, and passes on whatever GetSprite gives for the
// index. Callers must test the result; the size and offset getters turn null into 0.
const CInstanceSprite* SpriteOf(const CInstance& instance) {
  const CInstanceResources* resources = InstanceResources();
  return resources ? resources->GetSprite(instance.sprite_index) : nullptr;
}

// Position and motion.
bool Get_x(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->x); }
// Moves through SetPosition with the present y handed back, so a change of one axis takes the same
// path as a full move. A plain store to x would bypass that method.
bool Set_x(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetPosition(v.real, i->y); return true; }
bool Get_y(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->y); }
bool Set_y(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetPosition(i->x, v.real); return true; }
bool Get_xprevious(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->xprevious); }
// The previous and start positions are plain stores; unlike x and y they do not go through
// SetPosition.
bool Set_xprevious(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->xprevious = v.real; return true; }
bool Get_yprevious(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->yprevious); }
bool Set_yprevious(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->yprevious = v.real; return true; }
bool Get_xstart(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->xstart); }
bool Set_xstart(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->xstart = v.real; return true; }
bool Get_ystart(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->ystart); }
bool Set_ystart(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->ystart = v.real; return true; }
bool Get_hspeed(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->hspeed); }
// hspeed, vspeed, direction and speed are each set through a method of the instance, while
// friction, gravity and gravity_direction are written straight to their fields. Keep that split
// when adding a variable here.
bool Set_hspeed(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetHSpeed(v.real); return true; }
bool Get_vspeed(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->vspeed); }
bool Set_vspeed(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetVSpeed(v.real); return true; }
bool Get_direction(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->direction); }
bool Set_direction(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetDirection(v.real); return true; }
bool Get_speed(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->speed); }
bool Set_speed(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetSpeed(v.real); return true; }
bool Get_friction(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->friction); }
bool Set_friction(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->friction = v.real; return true; }
bool Get_gravity(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->gravity); }
bool Set_gravity(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->gravity = v.real; return true; }
bool Get_gravity_direction(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->gravity_direction); }
bool Set_gravity_direction(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->gravity_direction = v.real; return true; }

// Identity, alarms, flags and depth.
bool Get_object_index(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->object_index); }
// Neither id nor object_index has a setter in this unit, so nothing here changes an instance's
// identity.
bool Get_id(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->id); }
// An index out of range is not an error but addresses alarm 0: alarm[-1] reads and writes the same
// entry as alarm[0].
int32_t AlarmIndex(int32_t index) { return index >= 0 && index < ALARM_COUNT ? index : 0; }
bool Get_alarm(CInstance* i, int32_t n, RValue& v) { QV_INSTANCE(i); return Real(v, i->GetAlarm(AlarmIndex(n))); }
// The count is rounded before it is stored, so 0.4 sets the alarm to 0 and 1.5 sets it to 2.
bool Set_alarm(CInstance* i, int32_t n, const RValue& v) { QV_INSTANCE(i); i->SetAlarm(AlarmIndex(n), ToInteger(v)); return true; }
bool Get_solid(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->solid ? 1 : 0); }
// Flags are rounded, not tested against zero: 0.6 counts as true, while 0.4 and -1 count as false.
bool Set_solid(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->solid = ToFlag(v); return true; }
bool Get_visible(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->visible ? 1 : 0); }
bool Set_visible(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->visible = ToFlag(v); return true; }
bool Get_persistent(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->persistent ? 1 : 0); }
bool Set_persistent(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->persistent = ToFlag(v); return true; }
bool Get_depth(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->depth); }
bool Set_depth(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->depth = v.real; return true; }

// Bounding box: the stored values.
bool Get_bbox_left(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->bbox_left); }
bool Get_bbox_right(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->bbox_right); }
bool Get_bbox_top(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->bbox_top); }
bool Get_bbox_bottom(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->bbox_bottom); }

// Sprite and image.
bool Get_sprite_index(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->sprite_index); }
// The index is made an integer first and then goes through SetSpriteIndex, not straight into the
// field; mask_index below works the same way.
bool Set_sprite_index(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetSpriteIndex(ToInteger(v)); return true; }
bool Get_image_index(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->image_index); }
// Stored as written, with no check against the number of images in the sprite.
bool Set_image_index(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->image_index = v.real; return true; }
bool Get_image_single(CInstance* i, int32_t, RValue& v) {
  QV_INSTANCE(i);
  // The instance counts as showing a single image only while image_speed is exactly 0. At any
  // other speed, however small or negative, the answer is -1.
  return Real(v, i->image_speed == 0.0 ? i->image_index : -1.0);
}
// Combines image_index and image_speed in one variable and has no field of its own, so a later
// write to either of those also changes what image_single reads.
bool Set_image_single(CInstance* i, int32_t, const RValue& v) {
  QV_INSTANCE(i);
  // A negative value releases the image. The speed becomes 1, not the one in force before: with
  // image_speed 0.25, writing 3 and then -1 leaves a speed of 1 and the index still at 3.
  if (v.real < 0) {
    i->image_speed = 1.0;
  } else {
    // Zero and above freeze the animation: writing 3 sets the index to 3 and the speed to 0, so
    // the next read gives 3. Writing 0 holds image 0, since only negatives release it.
    i->image_index = v.real;
    i->image_speed = 0.0;
  }
  return true;
}
bool Get_image_number(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->GetImageNumber()); }
bool Get_sprite_width(CInstance* i, int32_t, RValue& v) {
  QV_INSTANCE(i);
  const CInstanceSprite* sprite = SpriteOf(*i);
  // The scale keeps its sign, so a sprite 32 wide with image_xscale -2 reads as -64. image_angle
  // plays no part, and an instance without a sprite reads as 0.
  return Real(v, sprite ? sprite->Width() * i->image_xscale : 0.0);
}
bool Get_sprite_height(CInstance* i, int32_t, RValue& v) {
  QV_INSTANCE(i);
  const CInstanceSprite* sprite = SpriteOf(*i);
  return Real(v, sprite ? sprite->Height() * i->image_yscale : 0.0);
}
bool Get_sprite_xoffset(CInstance* i, int32_t, RValue& v) {
  QV_INSTANCE(i);
  const CInstanceSprite* sprite = SpriteOf(*i);
  // The origin is scaled like the width, sign included: an origin at 10 with image_xscale -1 reads
  // as -10. The vertical offset below follows image_yscale in the same way.
  return Real(v, sprite ? sprite->XOrigin() * i->image_xscale : 0.0);
}
bool Get_sprite_yoffset(CInstance* i, int32_t, RValue& v) {
  QV_INSTANCE(i);
  const CInstanceSprite* sprite = SpriteOf(*i);
  return Real(v, sprite ? sprite->YOrigin() * i->image_yscale : 0.0);
}
bool Get_image_xscale(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->image_xscale); }
// Both scales and the angle are set through methods, whereas image_alpha is stored directly and is
// not limited to the range 0 to 1 here.
bool Set_image_xscale(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetImageXScale(v.real); return true; }
bool Get_image_yscale(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->image_yscale); }
bool Set_image_yscale(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetImageYScale(v.real); return true; }
bool Get_image_angle(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->image_angle); }
bool Set_image_angle(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetImageAngle(v.real); return true; }
bool Get_image_alpha(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->image_alpha); }
bool Set_image_alpha(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->image_alpha = v.real; return true; }
bool Get_image_blend(CInstance* i, int32_t, RValue& v) {
  QV_INSTANCE(i);
  return Real(v, static_cast<uint32_t>(i->image_blend));  // read unsigned
}
// ToInteger keeps the low 32 bits, so a written 4294967295 is stored with all bits set, and the
// unsigned read gives 4294967295 again instead of -1.
bool Set_image_blend(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->image_blend = ToInteger(v); return true; }
bool Get_image_speed(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->image_speed); }
bool Set_image_speed(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->image_speed = v.real; return true; }
bool Get_mask_index(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->mask_index); }
bool Set_mask_index(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetMaskIndex(ToInteger(v)); return true; }

// Path.
bool Get_path_index(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_index); }
bool Get_path_position(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_position); }
// The position, its previous value and the speed go through methods of the instance; path_scale,
// path_orientation and path_endaction are plain stores.
bool Set_path_position(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetPathPosition(v.real); return true; }
bool Get_path_positionprevious(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_positionprevious); }
bool Set_path_positionprevious(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetPathPositionPrevious(v.real); return true; }
bool Get_path_speed(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_speed); }
bool Set_path_speed(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->SetPathSpeed(v.real); return true; }
bool Get_path_scale(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_scale); }
bool Set_path_scale(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->path_scale = v.real; return true; }
bool Get_path_orientation(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_orientation); }
bool Set_path_orientation(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->path_orientation = v.real; return true; }
bool Get_path_endaction(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->path_endaction); }
bool Set_path_endaction(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->path_endaction = ToInteger(v); return true; }

// Time line.
bool Get_timeline_index(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->timeline_index); }
// Only converted to an integer; whether a time line with that index exists is not checked here.
bool Set_timeline_index(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->timeline_index = ToInteger(v); return true; }
bool Get_timeline_position(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->timeline_position); }
bool Set_timeline_position(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->timeline_position = v.real; return true; }
bool Get_timeline_speed(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->timeline_speed); }
bool Set_timeline_speed(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->timeline_speed = v.real; return true; }
bool Get_timeline_running(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->timeline_running ? 1 : 0); }
bool Set_timeline_running(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->timeline_running = ToFlag(v); return true; }
bool Get_timeline_loop(CInstance* i, int32_t, RValue& v) { QV_INSTANCE(i); return Real(v, i->timeline_loop ? 1 : 0); }
bool Set_timeline_loop(CInstance* i, int32_t, const RValue& v) { QV_INSTANCE(i); i->timeline_loop = ToFlag(v); return true; }

#undef QV_INSTANCE

// Global variables: the instance is ignored.

// Arguments: whole values are copied both ways.
int32_t ArgumentIndex(int32_t index) { return index >= 0 && index < ARGUMENT_COUNT ? index : 0; }
bool Get_argument_relative(CInstance*, int32_t, RValue& v) { return Real(v, GameState.ArgumentRelative ? 1 : 0); }
bool Get_argument(CInstance*, int32_t n, RValue& v) {
  // The whole RValue is copied, so a string argument stays a string. ArgumentIndex runs before the
  // cast to size_t, so a negative index becomes 0 and not a huge unsigned number.
  v = ArgumentValues[static_cast<size_t>(ArgumentIndex(n))];
  return true;
}
bool Set_argument(CInstance*, int32_t n, const RValue& v) {
  ArgumentValues[static_cast<size_t>(ArgumentIndex(n))] = v;
  return true;
}
// One getter for each numbered argument, with the number fixed at compile time. The index
// parameter is ignored and nothing checks N at run time, so N must lie below ARGUMENT_COUNT.
template <int32_t N>
bool Get_argumentN(CInstance*, int32_t, RValue& v) {
  v = ArgumentValues[N];
  return true;
}
template <int32_t N>
bool Set_argumentN(CInstance*, int32_t, const RValue& v) {
  ArgumentValues[N] = v;
  return true;
}

bool Get_room(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CurrentRoomIndex); }
// A room change, acted on between steps: room reads the old index until then.
bool Set_room(CInstance*, int32_t, const RValue& v) {
  // The transition kind is read at this moment, so a script that wants another transition must
  // write transition_kind before it writes room.
  GotoRoom(ToInteger(v), GameState.TransitionKind);
  return true;
}
bool Get_transition_steps(CInstance*, int32_t, RValue& v) { return Real(v, GetTransitionSteps()); }
bool Set_transition_steps(CInstance*, int32_t, const RValue& v) {
  SetTransitionSteps(ToInteger(v));
  return true;
}
bool Get_room_first(CInstance*, int32_t, RValue& v) { return Real(v, GetFirstRoom()); }
bool Get_room_last(CInstance*, int32_t, RValue& v) { return Real(v, GetLastRoom()); }

// The running room, its layers and its views. The library initialisation code runs
// before the first room starts: with no room, reads give 0 (or an empty caption) and
// writes change nothing.
CRoom* RunningRoom() { return RoomWorld.CurrentRoom.get(); }

// A field as the real that a read gives: a flag as 1 or 0.
double AsReal(bool field) { return field ? 1.0 : 0.0; }
// The overload is picked by the declared type of the field, which lets one getter template serve
// flags, integers and reals.
double AsReal(int32_t field) { return field; }
double AsReal(double field) { return field; }
// A written value stored by the field's own conversion.
void Store(bool& field, const RValue& v) { field = ToFlag(v); }
// The field is taken by non-const reference, so its type must match exactly: a setter made for a
// field that is not bool, int32_t or double does not compile.
void Store(int32_t& field, const RValue& v) { field = ToInteger(v); }
void Store(double& field, const RValue& v) { field = v.real; }

// Field is a pointer to a member of the room, so naming a field in the template argument is enough
// to make its getter, with the conversion chosen by AsReal.
template <auto Field>
bool Get_roomField(CInstance*, int32_t, RValue& v) {
  const CRoom* room = RunningRoom();
  return Real(v, room ? AsReal(room->*Field) : 0.0);
}
template <auto Field>
bool Set_roomField(CInstance*, int32_t, const RValue& v) {
  // Without a room the write is dropped but still reported as done, so initialisation code that
  // sets room variables runs on without an error.
  if (CRoom* room = RunningRoom()) Store(room->*Field, v);
  return true;
}
// The caption needs its own pair of functions, because AsReal and Store have no form for strings.
bool Get_room_caption(CInstance*, int32_t, RValue& v) {
  const CRoom* room = RunningRoom();
  return Text(v, room ? room->room_caption : std::string());
}
bool Set_room_caption(CInstance*, int32_t, const RValue& v) {
  // Takes the text part of the value as it is; a written number is not turned into text here.
  if (CRoom* room = RunningRoom()) room->room_caption = v.str;
  return true;
}
bool Set_room_speed(CInstance*, int32_t, const RValue& v) {
  const int32_t speed = ToInteger(v);
  // The test comes after rounding, so 0.5 becomes 0 and is refused while 0.6 becomes 1 and is
  // accepted. A refused write reports the error, leaves the old speed in place and still returns
  // true. The error is reported even when no room is running.
  if (speed <= 0) {
    ReportError("Trying to set the room speed to a value <= 0.", false);
  } else if (CRoom* room = RunningRoom()) {
    room->room_speed = speed;
  }
  return true;
}
bool Get_instance_count(CInstance*, int32_t, RValue& v) {
  const CRoom* room = RunningRoom();
  return Real(v, room ? room->GetInstanceCount() : 0);
}
bool Get_instance_id(CInstance*, int32_t n, RValue& v) {
  const CRoom* room = RunningRoom();
  // Unlike the layer and view arrays, the index is passed on without a range check. When
  // GetInstance gives null, or no room runs, the script reads TARGET_NOONE and not 0.
  const CInstance* instance = room ? room->GetInstance(n) : nullptr;
  return Real(v, instance ? instance->id : TARGET_NOONE);
}

// The layer and view arrays: an index outside 0..7 addresses entry 0.
int32_t LayerIndex(int32_t n) { return n >= 0 && n < ROOM_LAYER_COUNT ? n : 0; }
int32_t ViewIndex(int32_t n) { return n >= 0 && n < ROOM_VIEW_COUNT ? n : 0; }
// Puts the index into range before the lookup, so a null result normally means that no room is
// running. Getters read through this, while Set_layer needs a writable layer and looks it up
// itself.
const CBack* LayerOf(int32_t n) {
  const CRoom* room = RunningRoom();
  return room ? room->GetBack(LayerIndex(n)) : nullptr;
}
const CView* ViewOf(int32_t n) {
  const CRoom* room = RunningRoom();
  return room ? room->GetView(ViewIndex(n)) : nullptr;
}
template <auto Field>
bool Get_layer(CInstance*, int32_t n, RValue& v) {
  const CBack* back = LayerOf(n);
  return Real(v, back ? AsReal(back->*Field) : 0.0);
}
template <auto Field>
bool Set_layer(CInstance*, int32_t n, const RValue& v) {
  // The result of GetBack is used at once, which relies on it giving a layer for each index that
  // LayerIndex lets through.
  if (CRoom* room = RunningRoom()) Store(room->GetBack(LayerIndex(n))->*Field, v);
  return true;
}
// The size of the layer's background resource, 0 when there is none.
const CBackground* LayerBackground(int32_t n) {
  const CBack* back = LayerOf(n);
  // The layer may name a background that does not exist, so the index is checked before the
  // resource is fetched. Null therefore covers three cases: no layer, no such background, or none
  // returned by GetBackground.
  return back && BackgroundExists(back->index) ? GetBackground(back->index) : nullptr;
}
bool Get_background_width(CInstance*, int32_t n, RValue& v) {
  const CBackground* background = LayerBackground(n);
  // This is the size of the resource itself; no scaling of the layer is applied.
  return Real(v, background ? background->GetWidth() : 0);
}
bool Get_background_height(CInstance*, int32_t n, RValue& v) {
  const CBackground* background = LayerBackground(n);
  return Real(v, background ? background->GetHeight() : 0);
}
template <auto Field>
bool Get_view(CInstance*, int32_t n, RValue& v) {
  const CView* view = ViewOf(n);
  return Real(v, view ? AsReal(view->*Field) : 0.0);
}
template <auto Field>
bool Set_view(CInstance*, int32_t n, const RValue& v) {
  // Follows the same rules as Set_layer: an index out of range writes to view 0, and without a
  // room nothing is written.
  if (CRoom* room = RunningRoom()) Store(room->GetView(ViewIndex(n))->*Field, v);
  return true;
}

// The mouse in room coordinates, through the views it is over.
bool Get_mouse_x(CInstance*, int32_t, RValue& v) { return Real(v, GetWindowViewsMouseX()); }
bool Get_mouse_y(CInstance*, int32_t, RValue& v) { return Real(v, GetWindowViewsMouseY()); }

// The buttons and keys: the input unit ignores values outside its ranges.
bool Get_mouse_button(CInstance*, int32_t, RValue& v) { return Real(v, GetMouseButton()); }
bool Set_mouse_button(CInstance*, int32_t, const RValue& v) { SetMouseButton(ToInteger(v)); return true; }
bool Get_mouse_lastbutton(CInstance*, int32_t, RValue& v) { return Real(v, GetMouseLastButton()); }
bool Set_mouse_lastbutton(CInstance*, int32_t, const RValue& v) { SetMouseLastButton(ToInteger(v)); return true; }
bool Get_keyboard_key(CInstance*, int32_t, RValue& v) { return Real(v, GetKeyboardKey()); }
bool Set_keyboard_key(CInstance*, int32_t, const RValue& v) { SetKeyboardKey(ToInteger(v)); return true; }
bool Get_keyboard_lastkey(CInstance*, int32_t, RValue& v) { return Real(v, GetKeyboardLastKey()); }
bool Set_keyboard_lastkey(CInstance*, int32_t, const RValue& v) { SetKeyboardLastKey(ToInteger(v)); return true; }
// Always one character, the one with code 0 when none was typed.
bool Get_keyboard_lastchar(CInstance*, int32_t, RValue& v) { return Text(v, std::string(1, GetKeyboardLastChar())); }
bool Set_keyboard_lastchar(CInstance*, int32_t, const RValue& v) {
  // Only the first byte is used, so writing "abc" stores "a". An empty string leaves the last
  // character alone and does not store code 0; the test is also what makes taking the first byte
  // valid.
  if (!v.str.empty()) SetKeyboardLastChar(v.str[0]);
  return true;
}
bool Get_keyboard_string(CInstance*, int32_t, RValue& v) { return Text(v, GetKeyboardString()); }
bool Set_keyboard_string(CInstance*, int32_t, const RValue& v) { SetKeyboardString(v.str); return true; }
bool Get_transition_kind(CInstance*, int32_t, RValue& v) { return Real(v, GameState.TransitionKind); }
// Only stores the number. It takes effect when a later write to room passes it to GotoRoom.
bool Set_transition_kind(CInstance*, int32_t, const RValue& v) { GameState.TransitionKind = ToInteger(v); return true; }

// Game counters and the caption. Losing the last life or the last health performs the
// other event of that name for all instances, after the store.
constexpr int32_t OTHER_NO_MORE_LIVES = 6;
constexpr int32_t OTHER_NO_MORE_HEALTH = 9;

bool Get_score(CInstance*, int32_t, RValue& v) { return Real(v, GameState.Score); }
bool Set_score(CInstance*, int32_t, const RValue& v) { GameState.Score = ToInteger(v); return true; }
bool Get_lives(CInstance*, int32_t, RValue& v) { return Real(v, GameState.Lives); }
bool Set_lives(CInstance*, int32_t, const RValue& v) {
  // The old count is kept because the event belongs to the crossing, not to the value: going from
  // 1 to 0 or from 3 to -2 performs it once, going from 0 to -1 does not.
  const int32_t old = GameState.Lives;
  GameState.Lives = ToInteger(v);
  // The store has already happened, so the event's code reads the new count and may write lives
  // again. Writing 0 there does not start the event a second time, because the old count is then
  // no longer above 0.
  if (old > 0 && GameState.Lives <= 0) PerformEventForAll(EVENT_OTHER, OTHER_NO_MORE_LIVES);
  return true;
}
bool Get_health(CInstance*, int32_t, RValue& v) { return Real(v, GameState.Health); }
bool Set_health(CInstance*, int32_t, const RValue& v) {
  const double old = GameState.Health;
  GameState.Health = v.real;
  // Health is compared without rounding: going from 1 to 0.4 performs no event, although the same
  // write to lives would round to 0 and perform one.
  if (old > 0 && GameState.Health <= 0) PerformEventForAll(EVENT_OTHER, OTHER_NO_MORE_HEALTH);
  return true;
}
bool Get_show_score(CInstance*, int32_t, RValue& v) { return Real(v, GameState.ShowScore ? 1 : 0); }
bool Set_show_score(CInstance*, int32_t, const RValue& v) {
  GameState.ShowScore = ToFlag(v);
  // Records that a script has made its own choice, also when that choice is false. The flags for
  // lives and health keep no such mark.
  GameState.ShowScoreSet = true;
  return true;
}
bool Get_show_lives(CInstance*, int32_t, RValue& v) { return Real(v, GameState.ShowLives ? 1 : 0); }
bool Set_show_lives(CInstance*, int32_t, const RValue& v) { GameState.ShowLives = ToFlag(v); return true; }
bool Get_show_health(CInstance*, int32_t, RValue& v) { return Real(v, GameState.ShowHealth ? 1 : 0); }
bool Set_show_health(CInstance*, int32_t, const RValue& v) { GameState.ShowHealth = ToFlag(v); return true; }
bool Get_caption_score(CInstance*, int32_t, RValue& v) { return Text(v, GameState.CaptionScore); }
bool Set_caption_score(CInstance*, int32_t, const RValue& v) { GameState.CaptionScore = v.str; return true; }
bool Get_caption_lives(CInstance*, int32_t, RValue& v) { return Text(v, GameState.CaptionLives); }
bool Set_caption_lives(CInstance*, int32_t, const RValue& v) { GameState.CaptionLives = v.str; return true; }
bool Get_caption_health(CInstance*, int32_t, RValue& v) { return Text(v, GameState.CaptionHealth); }
bool Set_caption_health(CInstance*, int32_t, const RValue& v) { GameState.CaptionHealth = v.str; return true; }
bool Get_cursor_sprite(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CursorSprite); }
// Stored without a check that a sprite with this index exists.
bool Set_cursor_sprite(CInstance*, int32_t, const RValue& v) { GameState.CursorSprite = ToInteger(v); return true; }
bool Get_view_current(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CurrentView); }
bool Get_fps(CInstance*, int32_t, RValue& v) { return Real(v, GameState.FramesPerSecond); }

// Game, event and error state.
bool Get_game_id(CInstance*, int32_t, RValue& v) { return Real(v, GameState.GameId); }
// The values describing the current event have getters only, so scripts can read them but nothing
// in this unit changes them.
bool Get_event_type(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CurrentEventType); }
bool Get_event_number(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CurrentEventNumber); }
bool Get_event_object(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CurrentEventObject); }
bool Get_event_action(CInstance*, int32_t, RValue& v) { return Real(v, GameState.CurrentEventAction); }
bool Get_debug_mode(CInstance*, int32_t, RValue& v) { return Real(v, GameState.DebugMode ? 1 : 0); }
bool Get_error_occurred(CInstance*, int32_t, RValue& v) { return Real(v, ErrorChannel.ErrorOccurred ? 1 : 0); }
// The one flag that is true from 0.5 on, without rounding.
bool Set_error_occurred(CInstance*, int32_t, const RValue& v) {
  // ToFlag would give false for exactly 0.5, because that half rounds to the even 0; this
  // comparison gives true.
  ErrorChannel.ErrorOccurred = v.real >= 0.5;
  return true;
}
bool Get_error_last(CInstance*, int32_t, RValue& v) { return Text(v, ErrorChannel.ErrorLast); }
bool Set_error_last(CInstance*, int32_t, const RValue& v) { ErrorChannel.ErrorLast = v.str; return true; }
bool Get_quorvik_version(CInstance*, int32_t, RValue& v) { return Real(v, 800); }


// The clock and the date: the local ones at the moment of the read.
bool Get_current_time(CInstance*, int32_t, RValue& v) { return Real(v, platform::TickCount()); }
// Each of these reads samples the clock anew, so two reads in one script may see different
// moments.
bool Get_current_year(CInstance*, int32_t, RValue& v) { return Real(v, platform::LocalTimeNow().year); }
bool Get_current_month(CInstance*, int32_t, RValue& v) { return Real(v, platform::LocalTimeNow().month); }
bool Get_current_day(CInstance*, int32_t, RValue& v) { return Real(v, platform::LocalTimeNow().day); }
bool Get_current_weekday(CInstance*, int32_t, RValue& v) {
  // One sample supplies year, month and day, so the three parts belong to the same date.
  const platform::LocalDateTime now = platform::LocalTimeNow();
  // sys_days turns the calendar date into a count of days, from which the weekday follows. The
  // parts are already local, so no time zone is applied.
  const std::chrono::weekday day{std::chrono::sys_days{
      std::chrono::year{now.year} / std::chrono::month{static_cast<unsigned>(now.month)} /
      std::chrono::day{static_cast<unsigned>(now.day)}}};
  // c_encoding counts from 0 for Sunday, hence the added 1: a Sunday gives 0 + 1 = 1 and a
  // Saturday 6 + 1 = 7.
  return Real(v, day.c_encoding() + 1);  // 1 = Sunday .. 7 = Saturday
}
bool Get_current_hour(CInstance*, int32_t, RValue& v) { return Real(v, platform::LocalTimeNow().hour); }
bool Get_current_minute(CInstance*, int32_t, RValue& v) { return Real(v, platform::LocalTimeNow().minute); }
bool Get_current_second(CInstance*, int32_t, RValue& v) { return Real(v, platform::LocalTimeNow().second); }

// The directories.
bool Get_working_directory(CInstance*, int32_t, RValue& v) { return Text(v, platform::CurrentDirectory()); }
bool Get_temp_directory(CInstance*, int32_t, RValue& v) { return Text(v, GetTempDirectory()); }
bool Get_program_directory(CInstance*, int32_t, RValue& v) {
  std::string folder = platform::ExecutableDirectory();
  // Removes one trailing separator of either kind, so "games/" becomes "games". The test for empty
  // must come first, because back() on an empty string is undefined.
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return Text(v, folder);
}
bool Get_secure_mode(CInstance*, int32_t, RValue& v) { return Real(v, SecureMode ? 1 : 0); }

// The order fixes the ids 0 to 50.
constexpr RBuiltinVariableEntry kInstanceVariables[] = {
#include "runner/names/Variable_Instance_Table.h"
};
// Stops the build when a row is added or lost without the count being changed. It cannot notice
// two swapped rows, which would exchange their ids.
static_assert(std::size(kInstanceVariables) == INSTANCE_VARIABLE_COUNT);

// The order fixes the ids 51 to 154.
constexpr RBuiltinVariableEntry kGlobalVariables[] = {
#include "runner/names/Variable_Global_Table.h"
};
// Ids 51 to 154 make 104 rows; as above, only the number of rows is checked and not their order.
static_assert(std::size(kGlobalVariables) == GLOBAL_VARIABLE_COUNT);

void RegisterEntries(std::span<const RBuiltinVariableEntry> entries) {
  // A variable with a setter is settable; one without is read-only.
  for (const RBuiltinVariableEntry& entry : entries) {
    // The settable flag is derived from the setter pointer, so the two cannot disagree: a row with
    // a null setter is registered as read-only.
    RegisterBuiltinVariable(entry.name, entry.getter, entry.setter, entry.setter != nullptr);
  }
}

}  // namespace

// May be called repeatedly. The first call finds the counter at 0 and registers both tables; later
// calls only raise the counter and return.
void InitializeVariableBuiltInUnit() {
  static int32_t initialized = 0;
  if (initialized++ > 0) return;
  RegisterInstanceVariables();
  RegisterGlobalVariables();
}

// Not guarded by the counter: a direct call registers the rows again, so the normal way in is
// InitializeVariableBuiltInUnit.
void RegisterInstanceVariables() { RegisterEntries(kInstanceVariables); }
void RegisterGlobalVariables() { RegisterEntries(kGlobalVariables); }
// Does nothing and leaves the counter as it is, so initialising again after this call does not
// register the tables a second time.
void FinalizeVariableBuiltInUnit() {}

// The span refers to a constant table that lasts as long as the program, so callers may keep it
// and have nothing to free.
std::span<const RBuiltinVariableEntry> InstanceVariableEntries() { return kInstanceVariables; }
std::span<const RBuiltinVariableEntry> GlobalVariableEntries() { return kGlobalVariables; }

}  // namespace qv
