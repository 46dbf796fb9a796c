// Motion and places, motion planning, instances and collisions, rooms and the game state.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Game.h"

#include <cstdint>

#include "runner/core/Room_Main.h"
#include "runner/core/Run_Command.h"
#include "runner/core/Run_Global.h"
#include "runner/core/Support_Number.h"
#include "runner/core/Support_Various.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// ---- Rooms, game state and transitions
// The room and game built-ins only set the request that the main loop acts on after the
// running event phase; the code that made it runs to its end.

void room_goto(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  GotoRoom(RoundToInt(args[0].real), TransitionKind);
}

void room_goto_previous(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  GotoPreviousRoom(TransitionKind);
}

void room_goto_next(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { GotoNextRoom(TransitionKind); }

void room_previous(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t room = RoundToInt(args[0].real);
  result.SetReal(RoomExists(room) ? GetPreviousRoom(room) : -1);
}

void room_next(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t room = RoundToInt(args[0].real);
  result.SetReal(RoomExists(room) ? GetNextRoom(room) : -1);
}

void room_restart(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { RestartRoom(TransitionKind); }

void game_end(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { EndGame(); }

void game_restart(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { RestartGame(); }

void game_load(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { RequestLoadGame(args[0].str); }

void game_save(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SaveGame(args[0].str); }

void transition_define(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(DefineTransition(RoundToInt(args[0].real), args[1].str) ? 1 : 0);
}

void transition_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(TransitionExists(RoundToInt(args[0].real)) ? 1 : 0);
}

void sleep(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  WaitMicroseconds(RoundToInt64(args[0].real * 1000.0));
}

// name, handler, argument count (-1: any number). The order fixes the ids 404 to 484.
constexpr BuiltinTableEntry kGameFunctions[] = {
    // Motion and places
    {"move_random", NotAvailable<"move_random">, 2},
    {"place_free", NotAvailable<"place_free">, 2},
    {"place_empty", NotAvailable<"place_empty">, 2},
    {"place_meeting", NotAvailable<"place_meeting">, 3},
    {"place_snapped", NotAvailable<"place_snapped">, 2},
    {"move_snap", NotAvailable<"move_snap">, 2},
    {"move_towards_point", NotAvailable<"move_towards_point">, 3},
    {"move_contact", NotAvailable<"move_contact">, 1},
    {"move_contact_solid", NotAvailable<"move_contact_solid">, 2},
    {"move_contact_all", NotAvailable<"move_contact_all">, 2},
    {"move_outside_solid", NotAvailable<"move_outside_solid">, 2},
    {"move_outside_all", NotAvailable<"move_outside_all">, 2},
    // move_bounce and move_bounce_solid share one handler.
    {"move_bounce", NotAvailable<"move_bounce">, 1},
    {"move_bounce_solid", NotAvailable<"move_bounce_solid">, 1},
    {"move_bounce_all", NotAvailable<"move_bounce_all">, 1},
    {"move_wrap", NotAvailable<"move_wrap">, 3},
    {"motion_set", NotAvailable<"motion_set">, 2},
    {"motion_add", NotAvailable<"motion_add">, 2},
    {"distance_to_point", NotAvailable<"distance_to_point">, 2},
    {"distance_to_object", NotAvailable<"distance_to_object">, 1},
    {"path_start", NotAvailable<"path_start">, 4},
    {"path_end", NotAvailable<"path_end">, 0},

    // Motion planning
    {"mp_linear_step", NotAvailable<"mp_linear_step">, 4},
    {"mp_linear_path", NotAvailable<"mp_linear_path">, 5},
    {"mp_linear_step_object", NotAvailable<"mp_linear_step_object">, 4},
    {"mp_linear_path_object", NotAvailable<"mp_linear_path_object">, 5},
    {"mp_potential_settings", NotAvailable<"mp_potential_settings">, 4},
    {"mp_potential_step", NotAvailable<"mp_potential_step">, 4},
    {"mp_potential_path", NotAvailable<"mp_potential_path">, 6},
    {"mp_potential_step_object", NotAvailable<"mp_potential_step_object">, 4},
    {"mp_potential_path_object", NotAvailable<"mp_potential_path_object">, 6},
    {"mp_grid_create", NotAvailable<"mp_grid_create">, 6},
    {"mp_grid_destroy", NotAvailable<"mp_grid_destroy">, 1},
    {"mp_grid_clear_all", NotAvailable<"mp_grid_clear_all">, 1},
    {"mp_grid_clear_cell", NotAvailable<"mp_grid_clear_cell">, 3},
    {"mp_grid_clear_rectangle", NotAvailable<"mp_grid_clear_rectangle">, 5},
    {"mp_grid_add_cell", NotAvailable<"mp_grid_add_cell">, 3},
    {"mp_grid_add_rectangle", NotAvailable<"mp_grid_add_rectangle">, 5},
    {"mp_grid_add_instances", NotAvailable<"mp_grid_add_instances">, 3},
    {"mp_grid_path", NotAvailable<"mp_grid_path">, 7},
    {"mp_grid_draw", NotAvailable<"mp_grid_draw">, 1},

    // Collisions, instances and positions
    {"collision_point", NotAvailable<"collision_point">, 5},
    {"collision_rectangle", NotAvailable<"collision_rectangle">, 7},
    {"collision_circle", NotAvailable<"collision_circle">, 6},
    {"collision_ellipse", NotAvailable<"collision_ellipse">, 7},
    {"collision_line", NotAvailable<"collision_line">, 7},
    {"instance_find", NotAvailable<"instance_find">, 2},
    {"instance_exists", NotAvailable<"instance_exists">, 1},
    {"instance_number", NotAvailable<"instance_number">, 1},
    {"instance_position", NotAvailable<"instance_position">, 3},
    {"instance_nearest", NotAvailable<"instance_nearest">, 3},
    {"instance_furthest", NotAvailable<"instance_furthest">, 3},
    {"instance_place", NotAvailable<"instance_place">, 3},
    {"instance_create", NotAvailable<"instance_create">, 3},
    {"instance_copy", NotAvailable<"instance_copy">, 1},
    {"instance_change", NotAvailable<"instance_change">, 2},
    {"instance_destroy", NotAvailable<"instance_destroy">, 0},
    {"instance_sprite", NotAvailable<"instance_sprite">, 1},
    {"position_empty", NotAvailable<"position_empty">, 2},
    {"position_meeting", NotAvailable<"position_meeting">, 3},
    {"position_destroy", NotAvailable<"position_destroy">, 2},
    {"position_change", NotAvailable<"position_change">, 4},
    {"instance_deactivate_all", NotAvailable<"instance_deactivate_all">, 1},
    {"instance_deactivate_object", NotAvailable<"instance_deactivate_object">, 1},
    {"instance_deactivate_region", NotAvailable<"instance_deactivate_region">, 6},
    {"instance_activate_all", NotAvailable<"instance_activate_all">, 0},
    {"instance_activate_object", NotAvailable<"instance_activate_object">, 1},
    {"instance_activate_region", NotAvailable<"instance_activate_region">, 5},

    // Rooms, game state and transitions
    {"room_goto", room_goto, 1},
    {"room_goto_previous", room_goto_previous, 0},
    {"room_goto_next", room_goto_next, 0},
    {"room_previous", room_previous, 1},
    {"room_next", room_next, 1},
    {"room_restart", room_restart, 0},
    {"game_end", game_end, 0},
    {"game_restart", game_restart, 0},
    {"game_load", game_load, 1},
    {"game_save", game_save, 1},
    {"transition_define", transition_define, 2},
    {"transition_exists", transition_exists, 1},
    {"sleep", sleep, 1},
};

}  // namespace

void RegisterGameFunctions() {
  RegisterBuiltinTable(kGameFunctions);
}

}  // namespace qv
