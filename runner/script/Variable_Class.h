// User variables and the lists that hold them: every instance owns one, the global scope
// one, and an execution one for its var names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/script/Code_Main.h"

namespace qv {

class CStream;

// Arrays index element k as rows[k div 32000][k mod 32000]; k = 0 is the plain value.
constexpr int32_t ARRAY_ROW_LENGTH = 32000;

struct RVariable {
  int32_t id = 0;
  RValue value;  // the plain value, also element 0
  std::vector<std::vector<RValue>> rows;
};

class CVariableList {
 public:
  std::vector<RVariable> variables;  // in order of creation; size() is the count

  int32_t Count() const { return static_cast<int32_t>(variables.size()); }
  void Clear();
  // A deep copy of source.
  void Assign(const CVariableList& source);

  // Stores value at index (0 or more; a negative index stores nothing).
  void SetValue(int32_t id, int32_t index, const RValue& value);
  // Reads index of variable id. A missing variable or element gives false and leaves value
  // untouched, or, with UnsetVariablesAsZero, makes value real 0 and gives true.
  bool GetValue(int32_t id, int32_t index, RValue& value) const;
  // globalvar: adds the variable holding real 0 unless it exists.
  void AddVariable(int32_t id);

  // The position of variable id, searching from the last; -1 when there is none. hint is
  // a position tried first (and updated), so that a lookup repeated from one place of
  // the code costs one comparison.
  int32_t Find(int32_t id, int32_t& hint) const {
    // Bounds in bytes: no division by the record size on this hot path (and no pointer
    // formed beyond the list for a hint from another list).
    if (hint >= 0 &&
        static_cast<uintptr_t>(hint) * sizeof(RVariable) <
            reinterpret_cast<uintptr_t>(std::to_address(variables.end())) -
                reinterpret_cast<uintptr_t>(std::to_address(variables.begin())) &&
        variables[static_cast<size_t>(hint)].id == id) {
      return hint;
    }
    return Search(id, hint);
  }
  int32_t Find(int32_t id) const {
    int32_t hint = -1;
    return Find(id, hint);
  }
  // Find without the hint's shortcut.
  int32_t Search(int32_t id, int32_t& hint) const;
  // The stored element, or null when the variable or element does not exist.
  const RValue* Element(int32_t position, int32_t index) const {
    const RVariable& v = variables[static_cast<size_t>(position)];
    if (index == 0) return &v.value;
    if (index < 0) return nullptr;
    return ElementAt(v, static_cast<size_t>(index / ARRAY_ROW_LENGTH), static_cast<size_t>(index % ARRAY_ROW_LENGTH));
  }
  RValue* Element(int32_t position, int32_t index) {
    return const_cast<RValue*>(static_cast<const CVariableList*>(this)->Element(position, index));
  }
  // The element of a variable at its row and column (index div and mod 32000; row 0,
  // column 0 is the plain value), or null when it does not exist. The interpreter's
  // indexes come as these parts already, so it needs no division.
  static const RValue* ElementAt(const RVariable& v, size_t row, size_t column) {
    if ((row | column) == 0) return &v.value;
    if (row >= v.rows.size() || column >= v.rows[row].size()) return nullptr;
    return &v.rows[row][column];
  }
  static RValue* ElementAt(RVariable& v, size_t row, size_t column) {
    return const_cast<RValue*>(ElementAt(static_cast<const RVariable&>(v), row, column));
  }
  // The variable, appended (holding real 0) when missing.
  RVariable& VariableForWrite(int32_t id, int32_t& hint) {
    const int32_t position = Find(id, hint);
    return position >= 0 ? variables[static_cast<size_t>(position)] : Append(id, hint);
  }
  // The element, made (with the variable and rows it needs) when missing.
  RValue& ElementForWrite(int32_t id, int32_t index, int32_t& hint);
  // The same for a variable at hand, by row and column.
  static RValue& ElementForWrite(RVariable& v, size_t row, size_t column) {
    if (RValue* element = ElementAt(v, row, column)) return *element;
    // A row filled in order grows by one, without a call while it has room.
    if (row < v.rows.size()) {
      std::vector<RValue>& r = v.rows[row];
      if (column == r.size() && r.size() < r.capacity()) return r.emplace_back();
    }
    return Grow(v, row, column);
  }

  // The stream form, version 440. Loading first clears the list; another version reads
  // nothing more and leaves the list empty. A damaged record (a count larger than what
  // remains, a stream cut short) throws the stream's read error for the saved-game
  // reader to catch.
  void SaveToStream(CStream& stream) const;
  void LoadFromStream(CStream& stream);

 private:
  // A new variable id at the end (hint: its position).
  RVariable& Append(int32_t id, int32_t& hint);
  // Element row, column of v made, with the rows it needs.
  static RValue& Grow(RVariable& v, size_t row, size_t column);
};

// int32 kind, real, string, always all three. ReadRValue throws the stream's read error
// when the stream is cut short.
void WriteRValue(CStream& stream, const RValue& value);
RValue ReadRValue(CStream& stream);

}  // namespace qv
