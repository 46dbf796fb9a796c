/*
 * Defines the built-in variables of the script language as two constant tables and registers them
 * in table order, which is what gives a variable its id. InitializeVariableBuiltInUnit runs the
 * registration once, instance table first, and both tables pass through RegisterEntries, which
 * turns the presence of a setter into the settable flag. The getters and setters are instances of
 * one template keyed by the variable's name, so each knows its name without being told at run
 * time. The tables are also exposed read-only as spans, and these can be used whether or not the
 * registration has run.
 */
#include "runner/script/Variable_BuiltIn.h"

#include <iterator>

#include "runner/script/Code_Function.h"
#include "runner/script/Variable_Main.h"

namespace qv {

namespace {

// The placeholders of getters and setters not built yet: each reports that the variable
// is not available (not fatal); the read gives real 0 and the write changes nothing.
template <BuiltinName Name>
struct RVariablePlaceholder {
  // Answers a read with neither the instance nor the int32_t argument consulted, so every instance
  // and every element of an array variable such as alarm gets the same answer. The cast of
  // recorded to void has no effect at run time. It is there because a static member of a class
  // template is instantiated only when something uses it: without a mention in Get or Set its
  // initializer would not exist, and the pair would not be recorded.
  static bool Get(CInstance*, int32_t, RValue& value) {
    (void)recorded;
    ReportNotAvailable(VariableNotAvailableMessage(Name.text));
    // Assigned on every read, so a string or number left in the caller's value by an earlier use
    // cannot pass for the variable's content.
    value = RValue();
    return true;
  }
  // Takes the value unnamed because it is dropped. The mention of recorded repeats the one in Get,
  // so that either function alone is enough to bring the recording into the program.
  static bool Set(CInstance*, int32_t, const RValue&) {
    (void)recorded;
    ReportNotAvailable(VariableNotAvailableMessage(Name.text));
    // True as in Get: the report has already been made, and the write itself is not turned into a
    // failure.
    return true;
  }
  // Runs during static initialization, once per name, and ties the addresses of both functions to
  // the variable's name. Because the initializer names Set as well as Get, a read-only variable
  // such as id has its Set instantiated and recorded too, although its table row holds nullptr.
  // The && means Set is recorded only when recording Get gave true. The initialization of such
  // template members is unordered, so nothing may depend on the order in which the names are
  // recorded, nor expect another unit's static initializer to find them all.
  static inline const bool recorded = RecordPlaceholder(RoutineAddress(&Get), Name.text) &&
                                      RecordPlaceholder(RoutineAddress(&Set), Name.text);
};

// Shortens the table rows: GetterNotAvailable<"x"> is the address of the Get made for the name x.
// Different names are different template arguments and so give separate functions. Being
// constexpr, the address can stand in the constexpr tables below, and taking it there is what
// instantiates the function. The name is written twice in a row, as the entry's name and as the
// template argument, and the compiler does not check that the two agree.
template <BuiltinName Name>
constexpr BuiltinGetter GetterNotAvailable = &RVariablePlaceholder<Name>::Get;
// The counterpart for Set. A read-only row writes nullptr in its place; naming this constant there
// instead would make the variable settable, since RegisterEntries looks at nothing but the
// pointer.
template <BuiltinName Name>
constexpr BuiltinSetter SetterNotAvailable = &RVariablePlaceholder<Name>::Set;

// name, array, getter, setter (nullptr: read-only). The order fixes the ids 0 to 50.
constexpr RBuiltinVariableEntry kInstanceVariables[] = {
    {"x", false, GetterNotAvailable<"x">, SetterNotAvailable<"x">},
    {"y", false, GetterNotAvailable<"y">, SetterNotAvailable<"y">},
    {"xprevious", false, GetterNotAvailable<"xprevious">, SetterNotAvailable<"xprevious">},
    {"yprevious", false, GetterNotAvailable<"yprevious">, SetterNotAvailable<"yprevious">},
    {"xstart", false, GetterNotAvailable<"xstart">, SetterNotAvailable<"xstart">},
    {"ystart", false, GetterNotAvailable<"ystart">, SetterNotAvailable<"ystart">},
    {"hspeed", false, GetterNotAvailable<"hspeed">, SetterNotAvailable<"hspeed">},
    {"vspeed", false, GetterNotAvailable<"vspeed">, SetterNotAvailable<"vspeed">},
    {"direction", false, GetterNotAvailable<"direction">, SetterNotAvailable<"direction">},
    {"speed", false, GetterNotAvailable<"speed">, SetterNotAvailable<"speed">},
    {"friction", false, GetterNotAvailable<"friction">, SetterNotAvailable<"friction">},
    {"gravity", false, GetterNotAvailable<"gravity">, SetterNotAvailable<"gravity">},
    {"gravity_direction", false, GetterNotAvailable<"gravity_direction">, SetterNotAvailable<"gravity_direction">},
    {"object_index", false, GetterNotAvailable<"object_index">, nullptr},
    {"id", false, GetterNotAvailable<"id">, nullptr},
    {"alarm", true, GetterNotAvailable<"alarm">, SetterNotAvailable<"alarm">},
    {"solid", false, GetterNotAvailable<"solid">, SetterNotAvailable<"solid">},
    {"visible", false, GetterNotAvailable<"visible">, SetterNotAvailable<"visible">},
    {"persistent", false, GetterNotAvailable<"persistent">, SetterNotAvailable<"persistent">},
    {"depth", false, GetterNotAvailable<"depth">, SetterNotAvailable<"depth">},
    {"bbox_left", false, GetterNotAvailable<"bbox_left">, nullptr},
    {"bbox_right", false, GetterNotAvailable<"bbox_right">, nullptr},
    {"bbox_top", false, GetterNotAvailable<"bbox_top">, nullptr},
    {"bbox_bottom", false, GetterNotAvailable<"bbox_bottom">, nullptr},
    {"sprite_index", false, GetterNotAvailable<"sprite_index">, SetterNotAvailable<"sprite_index">},
    {"image_index", false, GetterNotAvailable<"image_index">, SetterNotAvailable<"image_index">},
    {"image_single", false, GetterNotAvailable<"image_single">, SetterNotAvailable<"image_single">},
    {"image_number", false, GetterNotAvailable<"image_number">, nullptr},
    {"sprite_width", false, GetterNotAvailable<"sprite_width">, nullptr},
    {"sprite_height", false, GetterNotAvailable<"sprite_height">, nullptr},
    {"sprite_xoffset", false, GetterNotAvailable<"sprite_xoffset">, nullptr},
    {"sprite_yoffset", false, GetterNotAvailable<"sprite_yoffset">, nullptr},
    {"image_xscale", false, GetterNotAvailable<"image_xscale">, SetterNotAvailable<"image_xscale">},
    {"image_yscale", false, GetterNotAvailable<"image_yscale">, SetterNotAvailable<"image_yscale">},
    {"image_angle", false, GetterNotAvailable<"image_angle">, SetterNotAvailable<"image_angle">},
    {"image_alpha", false, GetterNotAvailable<"image_alpha">, SetterNotAvailable<"image_alpha">},
    {"image_blend", false, GetterNotAvailable<"image_blend">, SetterNotAvailable<"image_blend">},
    {"image_speed", false, GetterNotAvailable<"image_speed">, SetterNotAvailable<"image_speed">},
    {"mask_index", false, GetterNotAvailable<"mask_index">, SetterNotAvailable<"mask_index">},
    {"path_index", false, GetterNotAvailable<"path_index">, nullptr},
    {"path_position", false, GetterNotAvailable<"path_position">, SetterNotAvailable<"path_position">},
    {"path_positionprevious", false, GetterNotAvailable<"path_positionprevious">, SetterNotAvailable<"path_positionprevious">},
    {"path_speed", false, GetterNotAvailable<"path_speed">, SetterNotAvailable<"path_speed">},
    {"path_scale", false, GetterNotAvailable<"path_scale">, SetterNotAvailable<"path_scale">},
    {"path_orientation", false, GetterNotAvailable<"path_orientation">, SetterNotAvailable<"path_orientation">},
    {"path_endaction", false, GetterNotAvailable<"path_endaction">, SetterNotAvailable<"path_endaction">},
    {"timeline_index", false, GetterNotAvailable<"timeline_index">, SetterNotAvailable<"timeline_index">},
    {"timeline_position", false, GetterNotAvailable<"timeline_position">, SetterNotAvailable<"timeline_position">},
    {"timeline_speed", false, GetterNotAvailable<"timeline_speed">, SetterNotAvailable<"timeline_speed">},
    {"timeline_running", false, GetterNotAvailable<"timeline_running">, SetterNotAvailable<"timeline_running">},
    {"timeline_loop", false, GetterNotAvailable<"timeline_loop">, SetterNotAvailable<"timeline_loop">},
};
// Stops the build when a row is added or removed without the constant following. The count matters
// beyond this table because the global ids continue from it: with 51 rows the last one,
// timeline_loop, has id 50 and argument_relative starts at 51, while one row more would shift
// every global id by one. Two rows that were swapped keep the count and pass unnoticed.
static_assert(std::size(kInstanceVariables) == INSTANCE_VARIABLE_COUNT);

// name, array, getter, setter (nullptr: read-only). The order fixes the ids 51 to 154.
constexpr RBuiltinVariableEntry kGlobalVariables[] = {
    {"argument_relative", false, GetterNotAvailable<"argument_relative">, nullptr},
    {"argument", true, GetterNotAvailable<"argument">, SetterNotAvailable<"argument">},
    {"argument0", false, GetterNotAvailable<"argument0">, SetterNotAvailable<"argument0">},
    {"argument1", false, GetterNotAvailable<"argument1">, SetterNotAvailable<"argument1">},
    {"argument2", false, GetterNotAvailable<"argument2">, SetterNotAvailable<"argument2">},
    {"argument3", false, GetterNotAvailable<"argument3">, SetterNotAvailable<"argument3">},
    {"argument4", false, GetterNotAvailable<"argument4">, SetterNotAvailable<"argument4">},
    {"argument5", false, GetterNotAvailable<"argument5">, SetterNotAvailable<"argument5">},
    {"argument6", false, GetterNotAvailable<"argument6">, SetterNotAvailable<"argument6">},
    {"argument7", false, GetterNotAvailable<"argument7">, SetterNotAvailable<"argument7">},
    {"argument8", false, GetterNotAvailable<"argument8">, SetterNotAvailable<"argument8">},
    {"argument9", false, GetterNotAvailable<"argument9">, SetterNotAvailable<"argument9">},
    {"argument10", false, GetterNotAvailable<"argument10">, SetterNotAvailable<"argument10">},
    {"argument11", false, GetterNotAvailable<"argument11">, SetterNotAvailable<"argument11">},
    {"argument12", false, GetterNotAvailable<"argument12">, SetterNotAvailable<"argument12">},
    {"argument13", false, GetterNotAvailable<"argument13">, SetterNotAvailable<"argument13">},
    {"argument14", false, GetterNotAvailable<"argument14">, SetterNotAvailable<"argument14">},
    {"argument15", false, GetterNotAvailable<"argument15">, SetterNotAvailable<"argument15">},
    {"room", false, GetterNotAvailable<"room">, SetterNotAvailable<"room">},
    {"room_first", false, GetterNotAvailable<"room_first">, nullptr},
    {"room_last", false, GetterNotAvailable<"room_last">, nullptr},
    {"transition_kind", false, GetterNotAvailable<"transition_kind">, SetterNotAvailable<"transition_kind">},
    {"transition_steps", false, GetterNotAvailable<"transition_steps">, SetterNotAvailable<"transition_steps">},
    {"score", false, GetterNotAvailable<"score">, SetterNotAvailable<"score">},
    {"lives", false, GetterNotAvailable<"lives">, SetterNotAvailable<"lives">},
    {"health", false, GetterNotAvailable<"health">, SetterNotAvailable<"health">},
    {"game_id", false, GetterNotAvailable<"game_id">, nullptr},
    {"working_directory", false, GetterNotAvailable<"working_directory">, nullptr},
    {"temp_directory", false, GetterNotAvailable<"temp_directory">, nullptr},
    {"program_directory", false, GetterNotAvailable<"program_directory">, nullptr},
    {"instance_count", false, GetterNotAvailable<"instance_count">, nullptr},
    {"instance_id", true, GetterNotAvailable<"instance_id">, nullptr},
    {"room_width", false, GetterNotAvailable<"room_width">, nullptr},
    {"room_height", false, GetterNotAvailable<"room_height">, nullptr},
    {"room_caption", false, GetterNotAvailable<"room_caption">, SetterNotAvailable<"room_caption">},
    {"room_speed", false, GetterNotAvailable<"room_speed">, SetterNotAvailable<"room_speed">},
    {"room_persistent", false, GetterNotAvailable<"room_persistent">, SetterNotAvailable<"room_persistent">},
    {"background_color", false, GetterNotAvailable<"background_color">, SetterNotAvailable<"background_color">},
    {"background_showcolor", false, GetterNotAvailable<"background_showcolor">, SetterNotAvailable<"background_showcolor">},
    {"background_visible", true, GetterNotAvailable<"background_visible">, SetterNotAvailable<"background_visible">},
    {"background_foreground", true, GetterNotAvailable<"background_foreground">, SetterNotAvailable<"background_foreground">},
    {"background_index", true, GetterNotAvailable<"background_index">, SetterNotAvailable<"background_index">},
    {"background_x", true, GetterNotAvailable<"background_x">, SetterNotAvailable<"background_x">},
    {"background_y", true, GetterNotAvailable<"background_y">, SetterNotAvailable<"background_y">},
    {"background_width", true, GetterNotAvailable<"background_width">, nullptr},
    {"background_height", true, GetterNotAvailable<"background_height">, nullptr},
    {"background_htiled", true, GetterNotAvailable<"background_htiled">, SetterNotAvailable<"background_htiled">},
    {"background_vtiled", true, GetterNotAvailable<"background_vtiled">, SetterNotAvailable<"background_vtiled">},
    {"background_xscale", true, GetterNotAvailable<"background_xscale">, SetterNotAvailable<"background_xscale">},
    {"background_yscale", true, GetterNotAvailable<"background_yscale">, SetterNotAvailable<"background_yscale">},
    {"background_hspeed", true, GetterNotAvailable<"background_hspeed">, SetterNotAvailable<"background_hspeed">},
    {"background_vspeed", true, GetterNotAvailable<"background_vspeed">, SetterNotAvailable<"background_vspeed">},
    {"background_blend", true, GetterNotAvailable<"background_blend">, SetterNotAvailable<"background_blend">},
    {"background_alpha", true, GetterNotAvailable<"background_alpha">, SetterNotAvailable<"background_alpha">},
    {"view_enabled", false, GetterNotAvailable<"view_enabled">, SetterNotAvailable<"view_enabled">},
    {"view_current", false, GetterNotAvailable<"view_current">, nullptr},
    {"view_visible", true, GetterNotAvailable<"view_visible">, SetterNotAvailable<"view_visible">},
    {"view_xview", true, GetterNotAvailable<"view_xview">, SetterNotAvailable<"view_xview">},
    {"view_yview", true, GetterNotAvailable<"view_yview">, SetterNotAvailable<"view_yview">},
    {"view_wview", true, GetterNotAvailable<"view_wview">, SetterNotAvailable<"view_wview">},
    {"view_hview", true, GetterNotAvailable<"view_hview">, SetterNotAvailable<"view_hview">},
    {"view_xport", true, GetterNotAvailable<"view_xport">, SetterNotAvailable<"view_xport">},
    {"view_yport", true, GetterNotAvailable<"view_yport">, SetterNotAvailable<"view_yport">},
    {"view_wport", true, GetterNotAvailable<"view_wport">, SetterNotAvailable<"view_wport">},
    {"view_hport", true, GetterNotAvailable<"view_hport">, SetterNotAvailable<"view_hport">},
    {"view_angle", true, GetterNotAvailable<"view_angle">, SetterNotAvailable<"view_angle">},
    {"view_hborder", true, GetterNotAvailable<"view_hborder">, SetterNotAvailable<"view_hborder">},
    {"view_vborder", true, GetterNotAvailable<"view_vborder">, SetterNotAvailable<"view_vborder">},
    {"view_hspeed", true, GetterNotAvailable<"view_hspeed">, SetterNotAvailable<"view_hspeed">},
    {"view_vspeed", true, GetterNotAvailable<"view_vspeed">, SetterNotAvailable<"view_vspeed">},
    {"view_object", true, GetterNotAvailable<"view_object">, SetterNotAvailable<"view_object">},
    {"mouse_x", false, GetterNotAvailable<"mouse_x">, nullptr},
    {"mouse_y", false, GetterNotAvailable<"mouse_y">, nullptr},
    {"mouse_button", false, GetterNotAvailable<"mouse_button">, SetterNotAvailable<"mouse_button">},
    {"mouse_lastbutton", false, GetterNotAvailable<"mouse_lastbutton">, SetterNotAvailable<"mouse_lastbutton">},
    {"keyboard_key", false, GetterNotAvailable<"keyboard_key">, SetterNotAvailable<"keyboard_key">},
    {"keyboard_lastkey", false, GetterNotAvailable<"keyboard_lastkey">, SetterNotAvailable<"keyboard_lastkey">},
    {"keyboard_lastchar", false, GetterNotAvailable<"keyboard_lastchar">, SetterNotAvailable<"keyboard_lastchar">},
    {"keyboard_string", false, GetterNotAvailable<"keyboard_string">, SetterNotAvailable<"keyboard_string">},
    {"cursor_sprite", false, GetterNotAvailable<"cursor_sprite">, SetterNotAvailable<"cursor_sprite">},
    {"show_score", false, GetterNotAvailable<"show_score">, SetterNotAvailable<"show_score">},
    {"show_lives", false, GetterNotAvailable<"show_lives">, SetterNotAvailable<"show_lives">},
    {"show_health", false, GetterNotAvailable<"show_health">, SetterNotAvailable<"show_health">},
    {"caption_score", false, GetterNotAvailable<"caption_score">, SetterNotAvailable<"caption_score">},
    {"caption_lives", false, GetterNotAvailable<"caption_lives">, SetterNotAvailable<"caption_lives">},
    {"caption_health", false, GetterNotAvailable<"caption_health">, SetterNotAvailable<"caption_health">},
    {"fps", false, GetterNotAvailable<"fps">, nullptr},
    {"current_time", false, GetterNotAvailable<"current_time">, nullptr},
    {"current_year", false, GetterNotAvailable<"current_year">, nullptr},
    {"current_month", false, GetterNotAvailable<"current_month">, nullptr},
    {"current_day", false, GetterNotAvailable<"current_day">, nullptr},
    {"current_weekday", false, GetterNotAvailable<"current_weekday">, nullptr},
    {"current_hour", false, GetterNotAvailable<"current_hour">, nullptr},
    {"current_minute", false, GetterNotAvailable<"current_minute">, nullptr},
    {"current_second", false, GetterNotAvailable<"current_second">, nullptr},
    {"event_type", false, GetterNotAvailable<"event_type">, nullptr},
    {"event_number", false, GetterNotAvailable<"event_number">, nullptr},
    {"event_object", false, GetterNotAvailable<"event_object">, nullptr},
    {"event_action", false, GetterNotAvailable<"event_action">, nullptr},
    {"secure_mode", false, GetterNotAvailable<"secure_mode">, nullptr},
    {"debug_mode", false, GetterNotAvailable<"debug_mode">, nullptr},
    {"error_occurred", false, GetterNotAvailable<"error_occurred">, SetterNotAvailable<"error_occurred">},
    {"error_last", false, GetterNotAvailable<"error_last">, SetterNotAvailable<"error_last">},
    {"quorvik_version", false, GetterNotAvailable<"quorvik_version">, nullptr},
};
// The same guard for the second table: 104 rows from id 51 on end with quorvik_version at 51 + 103
// = 154. A row inserted in the middle moves the ids of all rows after it, even when the constant
// is adjusted to match.
static_assert(std::size(kGlobalVariables) == GLOBAL_VARIABLE_COUNT);

// Shared by both tables. It walks the rows from first to last and must keep doing so, since the
// position in the table decides the id. The array flag of a row is not handed on here; it can be
// read through the entry spans.
void RegisterEntries(std::span<const RBuiltinVariableEntry> entries) {
  // A variable with a setter is settable; one without is read-only.
  for (const RBuiltinVariableEntry& entry : entries) {
    // The last argument is derived from the setter rather than stored in the row, so the two
    // cannot contradict each other: x passes its setter and true, id passes nullptr and false.
    RegisterBuiltinVariable(entry.name, entry.getter, entry.setter, entry.setter != nullptr);
  }
}

}  // namespace

// The entry point that may be called repeatedly: only the first call registers. The guard lives
// here and not in the two functions it calls, so calling those directly registers their rows again
// and is not counted.
void InitializeVariableBuiltInUnit() {
  // Initialized with a constant, hence already 0 before any dynamic initializer runs, which keeps
  // the count right even for a very early call.
  static int32_t initialized = 0;
  // The test sees the value before the increment: the first call compares 0 and goes on, the
  // second compares 1 and returns.
  if (initialized++ > 0) return;
  // Must come before the global table, whose ids start where this one ends. With the two calls
  // exchanged, argument_relative would take id 0 and x would move to 104.
  RegisterInstanceVariables();
  RegisterGlobalVariables();
}

// Takes ids 0 to 50 when nothing has been registered before it.
void RegisterInstanceVariables() { RegisterEntries(kInstanceVariables); }
// Relies on the instance variables being registered already; its first row then gets id 51.
void RegisterGlobalVariables() { RegisterEntries(kGlobalVariables); }
// Has nothing to release, as the tables are constants that live as long as the program. The
// counter in InitializeVariableBuiltInUnit is left as it is, so initializing again after this call
// registers nothing.
void FinalizeVariableBuiltInUnit() {}

// A view of the table itself, not a copy, valid for the whole run. The index into it equals the
// variable's id: alarm is at index 15 and has id 15.
std::span<const RBuiltinVariableEntry> InstanceVariableEntries() { return kInstanceVariables; }
// Here the index is the id less 51: argument0 is at index 2 and has id 53, room is at index 18 and
// has id 69.
std::span<const RBuiltinVariableEntry> GlobalVariableEntries() { return kGlobalVariables; }

}  // namespace qv
