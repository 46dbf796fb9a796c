/*
 * Keeps the built-in functions in one growing table in which a function's id is its index, so the
 * order of registration decides the ids. Families add their records first; in-place forms are then
 * attached by matching handler pointers, and lookups read the same table.
 */
#include "runner/script/Code_Function.h"

#include <utility>

#include "runner/script/Code_Error.h"
#include "runner/script/Code_Operator.h"

namespace qv {

namespace {

std::vector<RBuiltinFunction>& Table() {
  // Made at the first call, so even a static initialiser of another unit can register functions.
  static std::vector<RBuiltinFunction> table;
  return table;
}

}  // namespace

void RegisterBuiltinFunction(const std::string& name, BuiltinHandler handler, int32_t argument_count,
                             bool self_contained) {
  std::vector<RBuiltinFunction>& table = Table();
  if (table.size() == table.capacity()) table.reserve(table.capacity() + BUILTIN_TABLE_GROWTH);
  table.push_back({name.substr(0, BUILTIN_NAME_MAX), handler, argument_count, self_contained});
}

void RegisterBuiltinTable(std::span<const BuiltinTableEntry> table, bool self_contained) {
  for (const BuiltinTableEntry& entry : table) {
    RegisterBuiltinFunction(entry.name, entry.handler, entry.argument_count, self_contained || entry.self_contained);
  }
}

// Reaches only records already in the table, so it must run after the families have registered.
// Names sharing one handler all receive its forms; a record with argument count -1 is skipped, as
// an in-place form is handed no count.
void RegisterInPlaceHandlers(std::span<const BuiltinInPlaceEntry> entries) {
  for (RBuiltinFunction& record : Table()) {
    if (record.argument_count < 0) continue;
    for (const BuiltinInPlaceEntry& entry : entries) {
      if (record.handler != entry.handler) continue;
      record.in_place = entry.in_place;
      record.in_place_real = entry.in_place_real;
    }
  }
}

bool IsSelfContainedBuiltin(int32_t id) {
  const std::vector<RBuiltinFunction>& table = Table();
  return id >= 0 && id < static_cast<int32_t>(table.size()) && table[static_cast<size_t>(id)].self_contained;
}

const std::vector<RBuiltinFunction>& BuiltinFunctions() { return Table(); }

bool BuiltinTextFits(uint64_t length) {
  if (length <= MAX_STRING_LENGTH) return true;
  ShowRuntimeError(STRING_TOO_LONG, false);
  return false;
}

}  // namespace qv
