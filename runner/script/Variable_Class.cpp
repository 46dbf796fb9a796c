/*
 * Holds script variables and their array elements, and turns them into and out of a stream.
 * Element 0 lives in the variable's own value, and higher indexes live in rows that hold bare
 * doubles until a string or a real with text arrives. A store finds or appends the variable, grows
 * its row, then writes, while a read creates nothing. Saving and loading must go through the
 * fields in the same order.
 */
#include "runner/support/Option_Main.h"
#include "runner/script/Variable_Class.h"

namespace qv {

// Swapping with a temporary releases the memory, which clear() would keep as capacity.
void CVariableList::Clear() { std::vector<RVariable>().swap(variables); }

// The source must be another list, since this one is emptied before the copy.
void CVariableList::Assign(const CVariableList& source) {
  Clear();
  variables = source.variables;
}

// On a miss the hint keeps its old value.
int32_t CVariableList::Search(int32_t id, int32_t& hint) const {
  const int32_t count = Count();
  for (int32_t i = count - 1; i >= 0; --i) {
    if (variables[i].id == id) {
      hint = i;
      return i;
    }
  }
  return -1;
}

// The caller must know the id is absent. Growing the vector can move every variable, so references
// taken earlier must not be used afterwards.
RVariable& CVariableList::Append(int32_t id, int32_t& hint) {
  variables.emplace_back();
  variables.back().id = id;
  hint = Count() - 1;
  return variables.back();
}

bool RArrayRow::FullReal(size_t column, double& out) const {
  if (column >= values_.size()) return false;
  const RValue& element = values_[column];
  if (element.kind != VALUE_REAL || !element.str.empty()) return false;
  out = element.real;
  return true;
}

std::vector<RValue>& RArrayRow::Expand() {
  if (Compact()) {
    values_.reserve(reals_.size());
    for (double x : reals_) values_.push_back(RValue::Real(x));
    // Length adds both arrays and Real looks at the numbers first, so they must be gone once the
    // full values exist.
    std::vector<double>().swap(reals_);
  }
  return values_;
}

RArrayRow RArrayRow::Of(std::vector<RValue> values) {
  RArrayRow row;
  for (const RValue& v : values) {
    if (v.kind != VALUE_REAL || !v.str.empty()) {
      row.values_ = std::move(values);
      return row;
    }
  }
  row.reals_.reserve(values.size());
  for (const RValue& v : values) row.reals_.push_back(v.real);
  return row;
}

// Index 64005 is row 2, column 5: the list grows to 3 rows and row 2 to 6 elements, while missing
// rows before it are added empty.
RArrayRow& CVariableList::RowFor(RVariable& v, size_t row, size_t column) {
  if (row >= v.rows.size()) v.rows.resize(row + 1);
  RArrayRow& r = v.rows[row];
  r.Grow(column + 1);
  return r;
}

void CVariableList::StoreAt(RVariable& v, size_t row, size_t column, const RValue& value) {
  if ((row | column) == 0) {
    v.value = value;
    return;
  }
  RowFor(v, row, column).Store(column, value);
}

void CVariableList::StoreRealGrowing(RVariable& v, size_t row, size_t column, double value) {
  if ((row | column) == 0) {
    v.value.kind = VALUE_REAL;
    v.value.real = value;
    // A leftover text would make RealAt refuse this value as a plain number.
    v.value.str.clear();
    return;
  }
  RowFor(v, row, column).StoreReal(column, value);
}

void CVariableList::SetValue(int32_t id, int32_t index, const RValue& value) {
  // A negative index (possible only from the variable built-ins) stores nothing.
  int32_t hint = -1;
  Store(id, index, value, hint);
}

bool CVariableList::GetValue(int32_t id, int32_t index, RValue& value) const {
  const int32_t position = Find(id);
  if (position >= 0) {
    if (ReadElement(position, index, value)) return true;
  }
  // Reached for a missing variable, a missing element and a negative index alike.
  if (GameSettings.UnsetVariablesAsZero) {
    value.kind = VALUE_REAL;
    value.real = 0.0;
    return true;
  }
  return false;
}

void CVariableList::AddVariable(int32_t id) {
  // An existing variable keeps its value and rows when declared again.
  if (Find(id) >= 0) return;
  variables.emplace_back();
  variables.back().id = id;
}

}  // namespace qv

// The stream form of a list (saved games): version 440, the count, then per variable
// its id, plain value and rows. Counts are checked against what the stream still holds
// before anything is sized from them.
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {
constexpr int32_t VARIABLE_LIST_VERSION = 440;
constexpr int64_t VALUE_BYTES = 16;  // kind, real and an empty string's length

int32_t ReadCount(CStream& stream, int64_t minBytes) {
  const int32_t n = stream.ReadInteger();
  // Dividing what remains avoids an overflowing product: with 100 bytes left and 24 per record, at
  // most 4 pass.
  if (n < 0 || n > stream.Remaining() / minBytes) throw EStreamReadError("Stored count out of range");
  return n;
}
}  // namespace

void WriteRValue(CStream& stream, const RValue& value) {
  stream.WriteInteger(value.kind);
  stream.WriteReal(value.real);
  stream.WriteString(value.str);
}

RValue ReadRValue(CStream& stream) {
  RValue value;
  value.kind = stream.ReadInteger();
  value.real = stream.ReadReal();
  value.str = stream.ReadString();
  return value;
}

void CVariableList::SaveToStream(CStream& stream) const {
  stream.WriteInteger(VARIABLE_LIST_VERSION);
  stream.WriteInteger(Count());
  for (const RVariable& v : variables) {
    stream.WriteInteger(v.id);
    WriteRValue(stream, v.value);
    stream.WriteInteger(static_cast<int32_t>(v.rows.size()));
    for (const RArrayRow& row : v.rows) {
      stream.WriteInteger(static_cast<int32_t>(row.Length()));
      // The stream does not tell compact rows from full ones; loading decides again through Of.
      row.ForEach([&](const RValue& e) { WriteRValue(stream, e); });
    }
  }
}

// A read error midway leaves the list partly filled. ReadGlobalVariables loads into a separate
// scope, and only a complete one is installed.
void CVariableList::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != VARIABLE_LIST_VERSION) return;
  const int32_t count = ReadCount(stream, 4 + VALUE_BYTES + 4);
  variables.resize(static_cast<size_t>(count));
  for (RVariable& v : variables) {
    v.id = stream.ReadInteger();
    v.value = ReadRValue(stream);
    v.rows.resize(static_cast<size_t>(ReadCount(stream, 4)));
    for (RArrayRow& row : v.rows) {
      std::vector<RValue> elements(static_cast<size_t>(ReadCount(stream, VALUE_BYTES)));
      for (RValue& e : elements) e = ReadRValue(stream);
      row = RArrayRow::Of(std::move(elements));
    }
  }
}

}  // namespace qv
