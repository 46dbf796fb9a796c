// Stacks, queues, lists, maps, priority queues and grids.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Data_Structures.h"

#include <cstdint>

#include "runner/builtins/Support_Data_Structures.h"
#include "runner/core/Support_Number.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

constexpr char kNoStructure[] = "Data structure with index does not exist.";
// A text that the read built-ins cannot take (cut short, a bad digit pair, a record no
// writer produces). The structure is left as it was and the game goes on.
constexpr char kDamagedText[] = "Data structure text is damaged or cut short.";

template <typename T>
CDsTable<T>& TableOf();
template <>
CDsTable<CDS_Stack>& TableOf() { return DsStacks; }
template <>
CDsTable<CDS_Queue>& TableOf() { return DsQueues; }
template <>
CDsTable<CDS_List>& TableOf() { return DsLists; }
template <>
CDsTable<CDS_Map>& TableOf() { return DsMaps; }
template <>
CDsTable<CDS_Priority>& TableOf() { return DsPriorities; }

int32_t ItemCount(const CDS_Stack& s) { return s.count; }
int32_t ItemCount(const CDS_Queue& q) { return q.Size(); }
int32_t ItemCount(const CDS_List& l) { return l.count; }
int32_t ItemCount(const CDS_Map& m) { return m.count; }
int32_t ItemCount(const CDS_Priority& q) { return q.count; }

// The structure that an id argument names, or null after reporting that it does not
// exist.
template <typename T>
T* Lookup(const RValue& id) {
  T* structure = TableOf<T>().Find(RoundToInt(id.real));
  if (structure == nullptr) ShowRuntimeError(kNoStructure, false);
  return structure;
}

// ---- What every kind shares

void ds_set_precision(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetComparePrecision(args[0].real);
}

template <typename T>
void DsCreate(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) {
  result.SetReal(TableOf<T>().Create());
}

template <typename T>
void DsDestroy(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (Lookup<T>(args[0]) != nullptr) TableOf<T>().Destroy(RoundToInt(args[0].real));
}

template <typename T>
void DsClear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (T* s = Lookup<T>(args[0])) s->Clear();
}

template <typename T>
void DsCopy(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  T* target = Lookup<T>(args[0]);
  if (target == nullptr) return;
  const T* source = Lookup<T>(args[1]);
  if (source == nullptr) return;
  target->Assign(source);
}

template <typename T>
void DsSize(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (T* s = Lookup<T>(args[0])) result.SetReal(ItemCount(*s));
}

template <typename T>
void DsEmpty(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (T* s = Lookup<T>(args[0])) result.SetReal(ItemCount(*s) == 0 ? 1 : 0);
}

template <typename T>
void DsWrite(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (T* s = Lookup<T>(args[0])) result.SetString(s->WriteToString());
}

// The result stays real 0 whether or not the text was taken.
template <typename T>
void DsRead(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  T* s = Lookup<T>(args[0]);
  if (s == nullptr) return;
  if (s->ReadFromString(args[1].str) == DsReadResult::Damaged) ShowRuntimeError(kDamagedText, false);
}

// ---- Stacks and queues

void ds_stack_push(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Stack* s = Lookup<CDS_Stack>(args[0])) s->Push(args[1]);
}

void ds_stack_pop(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Stack* s = Lookup<CDS_Stack>(args[0])) s->Pop(result);
}

void ds_stack_top(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Stack* s = Lookup<CDS_Stack>(args[0])) s->Top(result);
}

void ds_queue_enqueue(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Enqueue(args[1]);
}

void ds_queue_dequeue(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Dequeue(result);
}

void ds_queue_head(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Head(result);
}

void ds_queue_tail(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Tail(result);
}

// ---- Lists

void ds_list_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Add(args[1]);
}

void ds_list_insert(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Insert(RoundToInt(args[1].real), args[2]);
}

void ds_list_replace(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Replace(RoundToInt(args[1].real), args[2]);
}

void ds_list_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Delete(RoundToInt(args[1].real));
}

void ds_list_find_index(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) result.SetReal(l->FindIndex(args[1]));
}

void ds_list_find_value(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) result = l->FindValue(RoundToInt(args[1].real));
}

void ds_list_sort(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Sort(RealIsTrue(args[1].real));
}

void ds_list_shuffle(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Shuffle();
}

// ---- Maps

void ds_map_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->Add(args[1], args[2]);
}

void ds_map_replace(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->Replace(args[1], args[2]);
}

void ds_map_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->Delete(args[1]);
}

void ds_map_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result.SetReal(m->Exists(args[1]) ? 1 : 0);
}

void ds_map_find_value(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindValue(args[1]);
}

void ds_map_find_previous(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindPrevious(args[1]);
}

void ds_map_find_next(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindNext(args[1]);
}

void ds_map_find_first(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindFirst();
}

void ds_map_find_last(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindLast();
}

// ---- Priority queues

void ds_priority_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) q->Add(args[1], args[2]);
}

void ds_priority_change_priority(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) q->ChangePriority(args[1], args[2]);
}

void ds_priority_find_priority(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->FindPriority(args[1]);
}

void ds_priority_delete_value(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) q->DeleteValue(args[1]);
}

void ds_priority_delete_min(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->DeleteMin();
}

void ds_priority_find_min(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->FindMin();
}

void ds_priority_delete_max(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->DeleteMax();
}

void ds_priority_find_max(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->FindMax();
}

// name, handler, argument count (-1: any number). The order fixes the ids 1026 to 1135.
constexpr BuiltinTableEntry kDataStructuresFunctions[] = {
    // Comparison precision
    {"ds_set_precision", ds_set_precision, 1},

    // Stacks
    {"ds_stack_create", DsCreate<CDS_Stack>, 0},
    {"ds_stack_destroy", DsDestroy<CDS_Stack>, 1},
    {"ds_stack_clear", DsClear<CDS_Stack>, 1},
    {"ds_stack_copy", DsCopy<CDS_Stack>, 2},
    {"ds_stack_size", DsSize<CDS_Stack>, 1},
    {"ds_stack_empty", DsEmpty<CDS_Stack>, 1},
    {"ds_stack_push", ds_stack_push, 2},
    {"ds_stack_pop", ds_stack_pop, 1},
    {"ds_stack_top", ds_stack_top, 1},
    {"ds_stack_write", DsWrite<CDS_Stack>, 1},
    {"ds_stack_read", DsRead<CDS_Stack>, 2},

    // Queues
    {"ds_queue_create", DsCreate<CDS_Queue>, 0},
    {"ds_queue_destroy", DsDestroy<CDS_Queue>, 1},
    {"ds_queue_clear", DsClear<CDS_Queue>, 1},
    {"ds_queue_copy", DsCopy<CDS_Queue>, 2},
    {"ds_queue_size", DsSize<CDS_Queue>, 1},
    {"ds_queue_empty", DsEmpty<CDS_Queue>, 1},
    {"ds_queue_enqueue", ds_queue_enqueue, 2},
    {"ds_queue_dequeue", ds_queue_dequeue, 1},
    {"ds_queue_head", ds_queue_head, 1},
    {"ds_queue_tail", ds_queue_tail, 1},
    {"ds_queue_write", DsWrite<CDS_Queue>, 1},
    {"ds_queue_read", DsRead<CDS_Queue>, 2},

    // Lists
    {"ds_list_create", DsCreate<CDS_List>, 0},
    {"ds_list_destroy", DsDestroy<CDS_List>, 1},
    {"ds_list_clear", DsClear<CDS_List>, 1},
    {"ds_list_copy", DsCopy<CDS_List>, 2},
    {"ds_list_size", DsSize<CDS_List>, 1},
    {"ds_list_empty", DsEmpty<CDS_List>, 1},
    {"ds_list_add", ds_list_add, 2},
    {"ds_list_insert", ds_list_insert, 3},
    {"ds_list_replace", ds_list_replace, 3},
    {"ds_list_delete", ds_list_delete, 2},
    {"ds_list_find_index", ds_list_find_index, 2},
    {"ds_list_find_value", ds_list_find_value, 2},
    {"ds_list_sort", ds_list_sort, 2},
    {"ds_list_shuffle", ds_list_shuffle, 1},
    {"ds_list_write", DsWrite<CDS_List>, 1},
    {"ds_list_read", DsRead<CDS_List>, 2},

    // Maps
    {"ds_map_create", DsCreate<CDS_Map>, 0},
    {"ds_map_destroy", DsDestroy<CDS_Map>, 1},
    {"ds_map_clear", DsClear<CDS_Map>, 1},
    {"ds_map_copy", DsCopy<CDS_Map>, 2},
    {"ds_map_size", DsSize<CDS_Map>, 1},
    {"ds_map_empty", DsEmpty<CDS_Map>, 1},
    {"ds_map_add", ds_map_add, 3},
    {"ds_map_replace", ds_map_replace, 3},
    {"ds_map_delete", ds_map_delete, 2},
    {"ds_map_exists", ds_map_exists, 2},
    {"ds_map_find_value", ds_map_find_value, 2},
    {"ds_map_find_previous", ds_map_find_previous, 2},
    {"ds_map_find_next", ds_map_find_next, 2},
    {"ds_map_find_first", ds_map_find_first, 1},
    {"ds_map_find_last", ds_map_find_last, 1},
    {"ds_map_write", DsWrite<CDS_Map>, 1},
    {"ds_map_read", DsRead<CDS_Map>, 2},

    // Priority queues
    {"ds_priority_create", DsCreate<CDS_Priority>, 0},
    {"ds_priority_destroy", DsDestroy<CDS_Priority>, 1},
    {"ds_priority_clear", DsClear<CDS_Priority>, 1},
    {"ds_priority_copy", DsCopy<CDS_Priority>, 2},
    {"ds_priority_size", DsSize<CDS_Priority>, 1},
    {"ds_priority_empty", DsEmpty<CDS_Priority>, 1},
    {"ds_priority_add", ds_priority_add, 3},
    {"ds_priority_change_priority", ds_priority_change_priority, 3},
    {"ds_priority_find_priority", ds_priority_find_priority, 2},
    {"ds_priority_delete_value", ds_priority_delete_value, 2},
    {"ds_priority_delete_min", ds_priority_delete_min, 1},
    {"ds_priority_find_min", ds_priority_find_min, 1},
    {"ds_priority_delete_max", ds_priority_delete_max, 1},
    {"ds_priority_find_max", ds_priority_find_max, 1},
    {"ds_priority_write", DsWrite<CDS_Priority>, 1},
    {"ds_priority_read", DsRead<CDS_Priority>, 2},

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
