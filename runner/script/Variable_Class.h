// User variables and the lists that hold them: every instance owns one, the global scope
// one, and an execution one for its var names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/script/Code_Value.h"

namespace qv {

class CStream;

// Arrays index element k as rows[k div 32000][k mod 32000]; k = 0 is the plain value.
constexpr int32_t ARRAY_ROW_LENGTH = 32000;

// One row of an array. While every element is a real with an empty text (as numbers
// computed by code are), the row holds only their numbers, a sixth of the room full
// values take; the first element of any other form (a string, or a real that kept its
// text) turns the whole row into full values for good. Either form reads, copies and
// saves the same, so no one outside sees which one a row has. Exactly one of the two
// arrays is in use: the other is empty.
class RArrayRow {
 public:
  size_t Length() const { return reals_.size() + values_.size(); }
  bool Empty() const { return Length() == 0; }
  // True while the row holds numbers only.
  bool Compact() const { return values_.empty(); }

  // Element column (below Length) as a full value.
  RValue Value(size_t column) const {
    return Compact() ? RValue::Real(reals_[column]) : values_[column];
  }
  // Copies element column (below Length) into out, as assigning the element would.
  void Read(size_t column, RValue& out) const {
    if (Compact()) {
      out.kind = VALUE_REAL;
      out.real = reals_[column];
      out.str.clear();
    } else {
      out = values_[column];
    }
  }
  // Calls visit(element) for every element in order, each as a full value.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    if (!Compact()) {
      for (const RValue& element : values_) visit(element);
      return;
    }
    RValue element;
    for (double x : reals_) {
      element.real = x;
      visit(element);
    }
  }
  // The number of element column when it is a real with an empty text; false when it
  // is not, or when column is not below Length.
  bool Real(size_t column, double& out) const {
    if (column < reals_.size()) {
      out = reals_[column];
      return true;
    }
    return FullReal(column, out);
  }
  // The number of element column when the row is compact, to be changed in place; null
  // for a full row or a column not below Length.
  double* Number(size_t column) { return column < reals_.size() ? &reals_[column] : nullptr; }
  // Element column of a full row, to be changed in place; null for a compact row or a
  // column not below Length.
  RValue* Full(size_t column) { return column < values_.size() ? &values_[column] : nullptr; }

  // Stores value at column (below Length), keeping the row compact when it can.
  void Store(size_t column, const RValue& value) {
    if (Compact() && value.kind == VALUE_REAL && value.str.empty()) {
      reals_[column] = value.real;
    } else {
      Expand()[column] = value;
    }
  }
  // Stores a real with an empty text at column (below Length).
  void StoreReal(size_t column, double value) {
    if (column < reals_.size()) {
      reals_[column] = value;
    } else {
      RValue& element = values_[column];
      element.kind = VALUE_REAL;
      element.real = value;
      element.str.clear();
    }
  }
  // The row grown to length elements (never shrunk); new elements are real 0.
  void Grow(size_t length) {
    if (length <= Length()) return;
    if (Compact()) reals_.resize(length, 0.0);
    else values_.resize(length);
  }
  // Stores a real with an empty text at column of a compact row, when column is below
  // Length or at its end with room for one more; false, with nothing changed, otherwise.
  // (A full row has no room for numbers: Expand releases them.)
  __attribute__((always_inline)) bool StoreRealInPlace(size_t column, double value) {
    if (column < reals_.size()) {
      reals_[column] = value;
      return true;
    }
    if (column != reals_.size() || reals_.size() == reals_.capacity()) return false;
    reals_.push_back(value);
    return true;
  }
  // A row of these values, compact when they allow it.
  static RArrayRow Of(std::vector<RValue> values);

 private:
  bool FullReal(size_t column, double& out) const;
  // The row turned into full values; its elements.
  std::vector<RValue>& Expand();

  std::vector<double> reals_;   // the elements while the row is compact
  std::vector<RValue> values_;  // the elements once it is not
};

struct RVariable {
  int32_t id = 0;
  RValue value;  // the plain value, also element 0
  std::vector<RArrayRow> rows;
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
  // An element's place by index: row index div 32000, column index mod 32000 (row 0,
  // column 0 being the plain value). The interpreter's indexes come as these parts
  // already, so it needs no division.
  static size_t RowOf(int32_t index) { return static_cast<size_t>(index / ARRAY_ROW_LENGTH); }
  static size_t ColumnOf(int32_t index) { return static_cast<size_t>(index % ARRAY_ROW_LENGTH); }
  // Copies element index of the variable at position into out (as assigning it would);
  // false, with out untouched, when the element does not exist or index is negative.
  bool ReadElement(int32_t position, int32_t index, RValue& out) const {
    const RVariable& v = variables[static_cast<size_t>(position)];
    if (index == 0) {
      out = v.value;  // the plain value, without the division
      return true;
    }
    if (index < 0) return false;
    return ReadAt(v, RowOf(index), ColumnOf(index), out);
  }
  // Whether the variable has row row, which is below 2^32 as every row an index gives
  // (counted in bytes: no division by a row's size on the paths to elements).
  static bool HasRow(const RVariable& v, size_t row) {
    const auto bytes = reinterpret_cast<uintptr_t>(std::to_address(v.rows.end())) -
                       reinterpret_cast<uintptr_t>(std::to_address(v.rows.begin()));
    return row * sizeof(RArrayRow) < bytes;
  }
  static bool ReadAt(const RVariable& v, size_t row, size_t column, RValue& out) {
    if ((row | column) == 0) {
      out = v.value;
      return true;
    }
    if (!HasRow(v, row) || column >= v.rows[row].Length()) return false;
    v.rows[row].Read(column, out);
    return true;
  }
  // The number of an element that is a real with an empty text; false when it is not or
  // does not exist.
  static bool RealAt(const RVariable& v, size_t row, size_t column, double& out) {
    if ((row | column) == 0) {
      if (v.value.kind != VALUE_REAL || !v.value.str.empty()) return false;
      out = v.value.real;
      return true;
    }
    return HasRow(v, row) && v.rows[row].Real(column, out);
  }
  // An element to be changed in place, in whichever of two forms it is held: the
  // number of an element of a compact row (NumberAt), or the full value of the plain
  // value or of an element of a full row (FullAt). Each is null where the other applies
  // or the element does not exist.
  static double* NumberAt(RVariable& v, size_t row, size_t column) {
    if ((row | column) == 0 || !HasRow(v, row)) return nullptr;
    return v.rows[row].Number(column);
  }
  static RValue* FullAt(RVariable& v, size_t row, size_t column) {
    if ((row | column) == 0) return &v.value;
    return HasRow(v, row) ? v.rows[row].Full(column) : nullptr;
  }
  double* NumberElement(int32_t position, int32_t index) {
    if (index <= 0) return nullptr;
    return NumberAt(variables[static_cast<size_t>(position)], RowOf(index), ColumnOf(index));
  }
  RValue* FullElement(int32_t position, int32_t index) {
    RVariable& v = variables[static_cast<size_t>(position)];
    if (index == 0) return &v.value;  // the plain value, without the division
    if (index < 0) return nullptr;
    return FullAt(v, RowOf(index), ColumnOf(index));
  }
  // The variable, appended (holding real 0) when missing.
  RVariable& VariableForWrite(int32_t id, int32_t& hint) {
    const int32_t position = Find(id, hint);
    return position >= 0 ? variables[static_cast<size_t>(position)] : Append(id, hint);
  }
  // Stores value at index of variable id, made (with the rows it needs) when missing;
  // a negative index stores nothing.
  void Store(int32_t id, int32_t index, const RValue& value, int32_t& hint) {
    if (index < 0) return;
    StoreAt(VariableForWrite(id, hint), RowOf(index), ColumnOf(index), value);
  }
  // The same for a variable at hand, by row and column.
  static void StoreAt(RVariable& v, size_t row, size_t column, const RValue& value);
  // Stores a real with an empty text. A row filled in order grows by one without a
  // call while it has room.
  // Inline: the interpreter's stores of numbers into arrays come here.
  __attribute__((always_inline)) static void StoreRealAt(RVariable& v, size_t row, size_t column, double value) {
    if ((row | column) != 0 && HasRow(v, row) && v.rows[row].StoreRealInPlace(column, value)) return;
    StoreRealGrowing(v, row, column, value);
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
  // The row of element row, column (not 0, 0), made with the rows and elements it needs.
  static RArrayRow& RowFor(RVariable& v, size_t row, size_t column);
  // StoreRealAt where the element is the plain value or the row must grow first.
  static void StoreRealGrowing(RVariable& v, size_t row, size_t column, double value);
};

// int32 kind, real, string, always all three. ReadRValue throws the stream's read error
// when the stream is cut short.
void WriteRValue(CStream& stream, const RValue& value);
RValue ReadRValue(CStream& stream);

}  // namespace qv
