// Stacks, queues, lists, maps, priority queues and grids.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Data_Structures.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 1026 to 1135.
constexpr BuiltinTableEntry kDataStructuresFunctions[] = {
    // Comparison precision
    {"ds_set_precision", NotAvailable<"ds_set_precision">, 1},

    // Stacks
    {"ds_stack_create", NotAvailable<"ds_stack_create">, 0},
    {"ds_stack_destroy", NotAvailable<"ds_stack_destroy">, 1},
    {"ds_stack_clear", NotAvailable<"ds_stack_clear">, 1},
    {"ds_stack_copy", NotAvailable<"ds_stack_copy">, 2},
    {"ds_stack_size", NotAvailable<"ds_stack_size">, 1},
    {"ds_stack_empty", NotAvailable<"ds_stack_empty">, 1},
    {"ds_stack_push", NotAvailable<"ds_stack_push">, 2},
    {"ds_stack_pop", NotAvailable<"ds_stack_pop">, 1},
    {"ds_stack_top", NotAvailable<"ds_stack_top">, 1},
    {"ds_stack_write", NotAvailable<"ds_stack_write">, 1},
    {"ds_stack_read", NotAvailable<"ds_stack_read">, 2},

    // Queues
    {"ds_queue_create", NotAvailable<"ds_queue_create">, 0},
    {"ds_queue_destroy", NotAvailable<"ds_queue_destroy">, 1},
    {"ds_queue_clear", NotAvailable<"ds_queue_clear">, 1},
    {"ds_queue_copy", NotAvailable<"ds_queue_copy">, 2},
    {"ds_queue_size", NotAvailable<"ds_queue_size">, 1},
    {"ds_queue_empty", NotAvailable<"ds_queue_empty">, 1},
    {"ds_queue_enqueue", NotAvailable<"ds_queue_enqueue">, 2},
    {"ds_queue_dequeue", NotAvailable<"ds_queue_dequeue">, 1},
    {"ds_queue_head", NotAvailable<"ds_queue_head">, 1},
    {"ds_queue_tail", NotAvailable<"ds_queue_tail">, 1},
    {"ds_queue_write", NotAvailable<"ds_queue_write">, 1},
    {"ds_queue_read", NotAvailable<"ds_queue_read">, 2},

    // Lists
    {"ds_list_create", NotAvailable<"ds_list_create">, 0},
    {"ds_list_destroy", NotAvailable<"ds_list_destroy">, 1},
    {"ds_list_clear", NotAvailable<"ds_list_clear">, 1},
    {"ds_list_copy", NotAvailable<"ds_list_copy">, 2},
    {"ds_list_size", NotAvailable<"ds_list_size">, 1},
    {"ds_list_empty", NotAvailable<"ds_list_empty">, 1},
    {"ds_list_add", NotAvailable<"ds_list_add">, 2},
    {"ds_list_insert", NotAvailable<"ds_list_insert">, 3},
    {"ds_list_replace", NotAvailable<"ds_list_replace">, 3},
    {"ds_list_delete", NotAvailable<"ds_list_delete">, 2},
    {"ds_list_find_index", NotAvailable<"ds_list_find_index">, 2},
    {"ds_list_find_value", NotAvailable<"ds_list_find_value">, 2},
    {"ds_list_sort", NotAvailable<"ds_list_sort">, 2},
    {"ds_list_shuffle", NotAvailable<"ds_list_shuffle">, 1},
    {"ds_list_write", NotAvailable<"ds_list_write">, 1},
    {"ds_list_read", NotAvailable<"ds_list_read">, 2},

    // Maps
    {"ds_map_create", NotAvailable<"ds_map_create">, 0},
    {"ds_map_destroy", NotAvailable<"ds_map_destroy">, 1},
    {"ds_map_clear", NotAvailable<"ds_map_clear">, 1},
    {"ds_map_copy", NotAvailable<"ds_map_copy">, 2},
    {"ds_map_size", NotAvailable<"ds_map_size">, 1},
    {"ds_map_empty", NotAvailable<"ds_map_empty">, 1},
    {"ds_map_add", NotAvailable<"ds_map_add">, 3},
    {"ds_map_replace", NotAvailable<"ds_map_replace">, 3},
    {"ds_map_delete", NotAvailable<"ds_map_delete">, 2},
    {"ds_map_exists", NotAvailable<"ds_map_exists">, 2},
    {"ds_map_find_value", NotAvailable<"ds_map_find_value">, 2},
    {"ds_map_find_previous", NotAvailable<"ds_map_find_previous">, 2},
    {"ds_map_find_next", NotAvailable<"ds_map_find_next">, 2},
    {"ds_map_find_first", NotAvailable<"ds_map_find_first">, 1},
    {"ds_map_find_last", NotAvailable<"ds_map_find_last">, 1},
    {"ds_map_write", NotAvailable<"ds_map_write">, 1},
    {"ds_map_read", NotAvailable<"ds_map_read">, 2},

    // Priority queues
    {"ds_priority_create", NotAvailable<"ds_priority_create">, 0},
    {"ds_priority_destroy", NotAvailable<"ds_priority_destroy">, 1},
    {"ds_priority_clear", NotAvailable<"ds_priority_clear">, 1},
    {"ds_priority_copy", NotAvailable<"ds_priority_copy">, 2},
    {"ds_priority_size", NotAvailable<"ds_priority_size">, 1},
    {"ds_priority_empty", NotAvailable<"ds_priority_empty">, 1},
    {"ds_priority_add", NotAvailable<"ds_priority_add">, 3},
    {"ds_priority_change_priority", NotAvailable<"ds_priority_change_priority">, 3},
    {"ds_priority_find_priority", NotAvailable<"ds_priority_find_priority">, 2},
    {"ds_priority_delete_value", NotAvailable<"ds_priority_delete_value">, 2},
    {"ds_priority_delete_min", NotAvailable<"ds_priority_delete_min">, 1},
    {"ds_priority_find_min", NotAvailable<"ds_priority_find_min">, 1},
    {"ds_priority_delete_max", NotAvailable<"ds_priority_delete_max">, 1},
    {"ds_priority_find_max", NotAvailable<"ds_priority_find_max">, 1},
    {"ds_priority_write", NotAvailable<"ds_priority_write">, 1},
    {"ds_priority_read", NotAvailable<"ds_priority_read">, 2},

    // Grids
    {"ds_grid_create", NotAvailable<"ds_grid_create">, 2},
    {"ds_grid_destroy", NotAvailable<"ds_grid_destroy">, 1},
    {"ds_grid_copy", NotAvailable<"ds_grid_copy">, 2},
    {"ds_grid_resize", NotAvailable<"ds_grid_resize">, 3},
    {"ds_grid_width", NotAvailable<"ds_grid_width">, 1},
    {"ds_grid_height", NotAvailable<"ds_grid_height">, 1},
    {"ds_grid_clear", NotAvailable<"ds_grid_clear">, 2},
    {"ds_grid_set", NotAvailable<"ds_grid_set">, 4},
    {"ds_grid_add", NotAvailable<"ds_grid_add">, 4},
    {"ds_grid_multiply", NotAvailable<"ds_grid_multiply">, 4},

    // Grid regions and disks
    {"ds_grid_set_region", NotAvailable<"ds_grid_set_region">, 6},
    {"ds_grid_add_region", NotAvailable<"ds_grid_add_region">, 6},
    {"ds_grid_multiply_region", NotAvailable<"ds_grid_multiply_region">, 6},
    {"ds_grid_set_disk", NotAvailable<"ds_grid_set_disk">, 5},
    {"ds_grid_add_disk", NotAvailable<"ds_grid_add_disk">, 5},
    {"ds_grid_multiply_disk", NotAvailable<"ds_grid_multiply_disk">, 5},
    {"ds_grid_set_grid_region", NotAvailable<"ds_grid_set_grid_region">, 8},
    {"ds_grid_add_grid_region", NotAvailable<"ds_grid_add_grid_region">, 8},
    {"ds_grid_multiply_grid_region", NotAvailable<"ds_grid_multiply_grid_region">, 8},

    // Grid cells and statistics
    {"ds_grid_get", NotAvailable<"ds_grid_get">, 3},
    {"ds_grid_get_sum", NotAvailable<"ds_grid_get_sum">, 5},
    {"ds_grid_get_max", NotAvailable<"ds_grid_get_max">, 5},
    {"ds_grid_get_min", NotAvailable<"ds_grid_get_min">, 5},
    {"ds_grid_get_mean", NotAvailable<"ds_grid_get_mean">, 5},
    {"ds_grid_get_disk_sum", NotAvailable<"ds_grid_get_disk_sum">, 4},
    {"ds_grid_get_disk_max", NotAvailable<"ds_grid_get_disk_max">, 4},
    {"ds_grid_get_disk_min", NotAvailable<"ds_grid_get_disk_min">, 4},
    {"ds_grid_get_disk_mean", NotAvailable<"ds_grid_get_disk_mean">, 4},
    {"ds_grid_value_exists", NotAvailable<"ds_grid_value_exists">, 6},
    {"ds_grid_value_x", NotAvailable<"ds_grid_value_x">, 6},
    {"ds_grid_value_y", NotAvailable<"ds_grid_value_y">, 6},
    {"ds_grid_value_disk_exists", NotAvailable<"ds_grid_value_disk_exists">, 5},
    {"ds_grid_value_disk_x", NotAvailable<"ds_grid_value_disk_x">, 5},
    {"ds_grid_value_disk_y", NotAvailable<"ds_grid_value_disk_y">, 5},

    // Grid shuffling and string form
    {"ds_grid_shuffle", NotAvailable<"ds_grid_shuffle">, 1},
    {"ds_grid_write", NotAvailable<"ds_grid_write">, 1},
    {"ds_grid_read", NotAvailable<"ds_grid_read">, 2},
};

}  // namespace

void RegisterDataStructureFunctions() {
  RegisterBuiltinTable(kDataStructuresFunctions);
}

}  // namespace qv
