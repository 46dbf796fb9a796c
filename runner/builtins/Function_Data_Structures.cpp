// Stacks, queues, lists, maps, priority queues and grids: thin handlers over the
// structures of Support_Data_Structures, each checking its id first.
#include "runner/builtins/Function_Data_Structures.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "runner/builtins/Builtin_Handler.h"
#include "runner/builtins/Support_Data_Structures.h"
#include "runner/support/Support_Number.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using builtin_args::Flag;
using builtin_args::Int;
using builtin_args::Num;

constexpr char kNoStructure[] = "Data structure with index does not exist.";
// A text that the read built-ins cannot take (cut short, a bad digit pair, a record no
// writer produces). The structure is left as it was and the game goes on.
constexpr char kDamagedText[] = "Data structure text is damaged or cut short.";
// A grid size that no grid can have; no grid is made or changed.
constexpr char kBadGridSize[] = "Grid size is negative or too large.";

template <typename T>
CDsTable<T>& TableOf();
template <>
CDsTable<CDS_Stack>& TableOf() { return DataStructures.DsStacks; }
template <>
CDsTable<CDS_Queue>& TableOf() { return DataStructures.DsQueues; }
template <>
CDsTable<CDS_List>& TableOf() { return DataStructures.DsLists; }
template <>
CDsTable<CDS_Map>& TableOf() { return DataStructures.DsMaps; }
template <>
CDsTable<CDS_Priority>& TableOf() { return DataStructures.DsPriorities; }
template <>
CDsTable<CDS_Grid>& TableOf() { return DataStructures.DsGrids; }

int32_t ItemCount(const CDS_Stack& s) { return s.count; }
int32_t ItemCount(const CDS_Queue& q) { return q.Size(); }
int32_t ItemCount(const CDS_List& l) { return l.count; }
int32_t ItemCount(const CDS_Map& m) { return m.Count(); }
int32_t ItemCount(const CDS_Priority& q) { return q.count; }

[[gnu::noinline, gnu::cold]] void ReportNoStructure() { ShowRuntimeError(kNoStructure, false); }

// Lookup past an id that does not round quickly to a valid one: rounded the general way
// (a NaN names structure 0), and reported when it names none.
template <typename T>
[[gnu::noinline, gnu::cold]] T* LookupRounded(double id) {
  T* structure = TableOf<T>().Find(RoundToInt(id));
  if (structure == nullptr) ReportNoStructure();
  return structure;
}

// The structure that an id argument names, or null after reporting that it does not
// exist. Inline, with the general rounding and the report out of the way: every ds_ call
// starts here.
template <typename T>
[[gnu::always_inline]] inline T* Lookup(const RValue& id) {
  T* structure = TableOf<T>().Find(RoundToIntQuick(id.real));
  if (structure == nullptr) [[unlikely]] structure = LookupRounded<T>(id.real);
  return structure;
}

// ---- Handlers that also read their arguments in place
//
// The handlers that a game calls most, on items, also come in the form that reads the
// arguments where they are (BuiltinInPlaceHandler): none of them runs code or changes a
// variable. One body serves both forms, reading its arguments as args[i] (and Int) of
// the argument array or of the pointers to each.
struct RInPlaceArgs {
  const RValue* const* at;
  const RValue& operator[](int32_t i) const { return *at[i]; }
};
// The reader of builtin_args on the one value an argument points at.
int32_t Int(RInPlaceArgs a, int32_t i) { return Int(&a[i], 0); }

// Defines handler name and name_in_place, both running the body that follows on args
// and result. name_in_place stays a function of its own, so that a quick form (below)
// that leaves a call to it jumps there instead of taking its body in.
#define QV_BUILTIN_IN_PLACE(name)                                                       \
  template <class Args>                                                                 \
  void name##_body(Args args, RValue& result);                                          \
  QV_BUILTIN(name) { name##_body(args, result); }                                       \
  [[gnu::noinline]] void name##_in_place(const RValue* const* args, RValue& result) {   \
    name##_body(RInPlaceArgs{args}, result);                                            \
  }                                                                                     \
  template <class Args>                                                                 \
  [[gnu::always_inline]] inline void name##_body([[maybe_unused]] Args args,            \
                                                 [[maybe_unused]] RValue& result)

// The same for a handler whose result is always a real with an empty text: the body
// gives the real, and a third form, name_in_place_real, gives it too
// (BuiltinInPlaceReal).
#define QV_BUILTIN_IN_PLACE_REAL(name)                                                  \
  template <class Args>                                                                 \
  double name##_body(Args args);                                                        \
  QV_BUILTIN(name) { result.SetReal(name##_body(args)); }                               \
  [[gnu::noinline]] void name##_in_place(const RValue* const* args, RValue& result) {   \
    result.SetReal(name##_body(RInPlaceArgs{args}));                                    \
  }                                                                                     \
  [[gnu::noinline]] double name##_in_place_real(const RValue* const* args) {            \
    return name##_body(RInPlaceArgs{args});                                             \
  }                                                                                     \
  template <class Args>                                                                 \
  [[gnu::always_inline]] inline double name##_body([[maybe_unused]] Args args)

// ---- What every kind shares

QV_BUILTIN(ds_set_precision) {
  SetComparePrecision(Num(args, 0));
}

template <typename T>
QV_BUILTIN(DsCreate) {
  result.SetReal(TableOf<T>().Create());
}

template <typename T>
QV_BUILTIN(DsDestroy) {
  if (Lookup<T>(args[0]) != nullptr) TableOf<T>().Destroy(Int(args, 0));
}

template <typename T>
QV_BUILTIN(DsClear) {
  if (T* s = Lookup<T>(args[0])) s->Clear();
}

template <typename T>
QV_BUILTIN(DsCopy) {
  T* target = Lookup<T>(args[0]);
  if (target == nullptr) return;
  const T* source = Lookup<T>(args[1]);
  if (source == nullptr) return;
  target->Assign(source);
}

template <typename T>
QV_BUILTIN(DsSize) {
  if (T* s = Lookup<T>(args[0])) result.SetReal(ItemCount(*s));
}

template <typename T>
QV_BUILTIN(DsEmpty) {
  if (T* s = Lookup<T>(args[0])) result.SetReal(ItemCount(*s) == 0 ? 1 : 0);
}

template <typename T>
QV_BUILTIN(DsWrite) {
  if (T* s = Lookup<T>(args[0])) result.SetString(s->WriteToString());
}

// The result stays real 0 whether or not the text was taken.
template <typename T>
QV_BUILTIN(DsRead) {
  T* s = Lookup<T>(args[0]);
  if (s == nullptr) return;
  if (s->ReadFromString(args[1].str) == DsReadResult::Damaged) ShowRuntimeError(kDamagedText, false);
}

// ---- Stacks and queues

QV_BUILTIN_IN_PLACE(ds_stack_push) {
  if (CDS_Stack* s = Lookup<CDS_Stack>(args[0])) s->Push(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_stack_pop) {
  if (CDS_Stack* s = Lookup<CDS_Stack>(args[0])) s->Pop(result);
}

QV_BUILTIN_IN_PLACE(ds_stack_top) {
  if (CDS_Stack* s = Lookup<CDS_Stack>(args[0])) s->Top(result);
}

QV_BUILTIN_IN_PLACE(ds_queue_enqueue) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Enqueue(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_queue_dequeue) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Dequeue(result);
}

QV_BUILTIN_IN_PLACE(ds_queue_head) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Head(result);
}

QV_BUILTIN_IN_PLACE(ds_queue_tail) {
  if (CDS_Queue* q = Lookup<CDS_Queue>(args[0])) q->Tail(result);
}

// ---- Lists

QV_BUILTIN_IN_PLACE(ds_list_add) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Add(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_list_insert) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Insert(Int(args, 1), args[2]);
}

QV_BUILTIN_IN_PLACE(ds_list_replace) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Replace(Int(args, 1), args[2]);
}

QV_BUILTIN_IN_PLACE(ds_list_delete) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Delete(Int(args, 1));
}

QV_BUILTIN_IN_PLACE_REAL(ds_list_find_index) {
  const CDS_List* l = Lookup<CDS_List>(args[0]);
  return l != nullptr ? l->FindIndex(args[1]) : 0;
}

QV_BUILTIN_IN_PLACE(ds_list_find_value) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) {
    if (const RValue* value = l->At(Int(args, 1))) GiveStored(*value, result);
  }
}

QV_BUILTIN(ds_list_sort) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Sort(Flag(args, 1));
}

QV_BUILTIN(ds_list_shuffle) {
  if (CDS_List* l = Lookup<CDS_List>(args[0])) l->Shuffle();
}

// ---- Maps

QV_BUILTIN_IN_PLACE(ds_map_add) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->Add(args[1], args[2]);
}

QV_BUILTIN_IN_PLACE(ds_map_replace) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->Replace(args[1], args[2]);
}

QV_BUILTIN_IN_PLACE(ds_map_delete) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->Delete(args[1]);
}

QV_BUILTIN_IN_PLACE_REAL(ds_map_exists) {
  const CDS_Map* m = Lookup<CDS_Map>(args[0]);
  return m != nullptr && m->Exists(args[1]) ? 1 : 0;
}

QV_BUILTIN_IN_PLACE(ds_map_find_value) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) m->ValueInto(args[1], result);
}

QV_BUILTIN_IN_PLACE(ds_map_find_previous) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindPrevious(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_map_find_next) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindNext(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_map_find_first) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindFirst();
}

QV_BUILTIN_IN_PLACE(ds_map_find_last) {
  if (CDS_Map* m = Lookup<CDS_Map>(args[0])) result = m->FindLast();
}

// ---- Quick forms of the calls that games make most in their loops
//
// The in-place forms of these first try the common case without calling anything, and so
// without saving a register: an id (and a position) that the processor rounds to a valid
// one (RoundToIntQuick), a short text key. Anything else goes to the general in-place
// form, which starts again from the arguments (the quick path changed nothing) and
// reports what is wrong.

template <typename T>
[[gnu::always_inline]] inline T* QuickLookup(const RValue& id) {
  return TableOf<T>().Find(RoundToIntQuick(id.real));
}

void ds_list_find_value_quick(const RValue* const* args, RValue& result) {
  const CDS_List* l = QuickLookup<CDS_List>(*args[0]);
  const RValue* item = l != nullptr ? l->At(RoundToIntQuick(args[1]->real)) : nullptr;
  if (item == nullptr) [[unlikely]] return ds_list_find_value_in_place(args, result);
  GiveStored(*item, result);
}

// For a call whose value is only tested (the form that gives its real).
double ds_map_exists_quick_real(const RValue* const* args) {
  const CDS_Map* m = QuickLookup<CDS_Map>(*args[0]);
  if (m == nullptr || !m->IndexAnswers(*args[1])) [[unlikely]] return ds_map_exists_in_place_real(args);
  return m->IndexedExists<double>(*args[1]);
}

// A key other than the one given last goes on to the map's search from here.
void ds_map_find_value_quick(const RValue* const* args, RValue& result) {
  const CDS_Map* m = QuickLookup<CDS_Map>(*args[0]);
  if (m == nullptr) [[unlikely]] return ds_map_find_value_in_place(args, result);
  m->ValueInto(*args[1], result);
}

void ds_map_replace_quick(const RValue* const* args, RValue& result) {
  CDS_Map* m = QuickLookup<CDS_Map>(*args[0]);
  if (m == nullptr) [[unlikely]] return ds_map_replace_in_place(args, result);
  m->Replace(*args[1], *args[2]);
}

// ---- Priority queues

QV_BUILTIN_IN_PLACE(ds_priority_add) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) q->Add(args[1], args[2]);
}

QV_BUILTIN_IN_PLACE(ds_priority_change_priority) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) q->ChangePriority(args[1], args[2]);
}

QV_BUILTIN_IN_PLACE(ds_priority_find_priority) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->FindPriority(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_priority_delete_value) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) q->DeleteValue(args[1]);
}

QV_BUILTIN_IN_PLACE(ds_priority_delete_min) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->DeleteMin();
}

QV_BUILTIN_IN_PLACE(ds_priority_find_min) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->FindMin();
}

QV_BUILTIN_IN_PLACE(ds_priority_delete_max) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->DeleteMax();
}

QV_BUILTIN_IN_PLACE(ds_priority_find_max) {
  if (CDS_Priority* q = Lookup<CDS_Priority>(args[0])) result = q->FindMax();
}

// ---- Grids

QV_BUILTIN(ds_grid_create) {
  auto grid = std::make_unique<CDS_Grid>();
  if (!grid->SetSize(Int(args, 0), Int(args, 1))) {
    ShowRuntimeError(kBadGridSize, false);
    result.SetReal(-1);
    return;
  }
  result.SetReal(DataStructures.DsGrids.Insert(std::move(grid)));
}

QV_BUILTIN(ds_grid_resize) {
  CDS_Grid* g = Lookup<CDS_Grid>(args[0]);
  if (g != nullptr && !g->Resize(Int(args, 1), Int(args, 2))) ShowRuntimeError(kBadGridSize, false);
}

QV_BUILTIN(ds_grid_width) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) result.SetReal(g->Width());
}

QV_BUILTIN(ds_grid_height) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) result.SetReal(g->Height());
}

QV_BUILTIN(ds_grid_clear) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) g->Clear(args[1]);
}

template <ValueOperation Op>
QV_BUILTIN(GridCell) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) g->ApplyToCell(Op, Int(args, 1), Int(args, 2), args[3]);
}

template <ValueOperation Op>
QV_BUILTIN(GridRegion) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0]))
    g->ApplyToRegion(Op, Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), args[5]);
}

template <ValueOperation Op>
QV_BUILTIN(GridDisk) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) g->ApplyToDisk(Op, args[4], Num(args, 1), Num(args, 2), Num(args, 3));
}

template <ValueOperation Op>
QV_BUILTIN(GridFromGrid) {
  CDS_Grid* g = Lookup<CDS_Grid>(args[0]);
  if (g == nullptr) return;
  const CDS_Grid* source = Lookup<CDS_Grid>(args[1]);
  if (source == nullptr) return;
  g->ApplyGridRegion(Op, *source, Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5), Int(args, 6),
                     Int(args, 7));
}

QV_BUILTIN_IN_PLACE(ds_grid_get) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) result = g->GetCell(Int(args, 1), Int(args, 2));
}

template <CDS_Grid::Statistic St>
QV_BUILTIN(GridRegionStatistic) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0]))
    result.SetReal(g->RegionStatistic(St, Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4)));
}

template <CDS_Grid::Statistic St>
QV_BUILTIN(GridDiskStatistic) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0]))
    result.SetReal(g->DiskStatistic(St, Num(args, 1), Num(args, 2), Num(args, 3)));
}

// What a search answers: 0 exists, 1 x, 2 y; x and y are 0 when nothing was found.
template <int Answer>
QV_BUILTIN(GridRegionSearch) {
  CDS_Grid* g = Lookup<CDS_Grid>(args[0]);
  if (g == nullptr) return;
  int32_t x = 0, y = 0;
  const bool found = g->FindInRegion(args[5], Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), x, y);
  result.SetReal(Answer == 0 ? (found ? 1 : 0) : (Answer == 1 ? x : y));
}

template <int Answer>
QV_BUILTIN(GridDiskSearch) {
  CDS_Grid* g = Lookup<CDS_Grid>(args[0]);
  if (g == nullptr) return;
  int32_t x = 0, y = 0;
  const bool found = g->FindInDisk(args[4], Num(args, 1), Num(args, 2), Num(args, 3), x, y);
  result.SetReal(Answer == 0 ? (found ? 1 : 0) : (Answer == 1 ? x : y));
}

QV_BUILTIN(ds_grid_shuffle) {
  if (CDS_Grid* g = Lookup<CDS_Grid>(args[0])) g->Shuffle();
}

// name, handler, argument count (-1: any number). The order fixes the ids 1026 to 1135.
constexpr BuiltinTableEntry kDataStructuresFunctions[] = {
#include "runner/names/Function_Data_Structures_Table.h"
};

constexpr BuiltinInPlaceEntry kInPlaceForms[] = {
    {ds_stack_push, ds_stack_push_in_place},
    {ds_stack_pop, ds_stack_pop_in_place},
    {ds_stack_top, ds_stack_top_in_place},
    {ds_queue_enqueue, ds_queue_enqueue_in_place},
    {ds_queue_dequeue, ds_queue_dequeue_in_place},
    {ds_queue_head, ds_queue_head_in_place},
    {ds_queue_tail, ds_queue_tail_in_place},
    {ds_list_add, ds_list_add_in_place},
    {ds_list_insert, ds_list_insert_in_place},
    {ds_list_replace, ds_list_replace_in_place},
    {ds_list_delete, ds_list_delete_in_place},
    {ds_list_find_index, ds_list_find_index_in_place, ds_list_find_index_in_place_real},
    {ds_list_find_value, ds_list_find_value_quick},
    {ds_map_add, ds_map_add_in_place},
    {ds_map_replace, ds_map_replace_quick},
    {ds_map_delete, ds_map_delete_in_place},
    {ds_map_exists, ds_map_exists_in_place, ds_map_exists_quick_real},
    {ds_map_find_value, ds_map_find_value_quick},
    {ds_map_find_previous, ds_map_find_previous_in_place},
    {ds_map_find_next, ds_map_find_next_in_place},
    {ds_map_find_first, ds_map_find_first_in_place},
    {ds_map_find_last, ds_map_find_last_in_place},
    {ds_priority_add, ds_priority_add_in_place},
    {ds_priority_change_priority, ds_priority_change_priority_in_place},
    {ds_priority_find_priority, ds_priority_find_priority_in_place},
    {ds_priority_delete_value, ds_priority_delete_value_in_place},
    {ds_priority_delete_min, ds_priority_delete_min_in_place},
    {ds_priority_find_min, ds_priority_find_min_in_place},
    {ds_priority_delete_max, ds_priority_delete_max_in_place},
    {ds_priority_find_max, ds_priority_find_max_in_place},
    {ds_grid_get, ds_grid_get_in_place},
};

}  // namespace

void RegisterDataStructureFunctions() {
  RegisterBuiltinTable(kDataStructuresFunctions);
  RegisterInPlaceHandlers(kInPlaceForms);
}

}  // namespace qv
