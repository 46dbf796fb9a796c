#include "runner/core/Option_Main.h"
#include "runner/script/Variable_Class.h"

namespace qv {

void CVariableList::Clear() { std::vector<RVariable>().swap(variables); }

void CVariableList::Assign(const CVariableList& source) {
  Clear();
  variables = source.variables;
}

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

RVariable& CVariableList::Append(int32_t id, int32_t& hint) {
  variables.emplace_back();
  variables.back().id = id;
  hint = Count() - 1;
  return variables.back();
}

RValue& CVariableList::ElementForWrite(int32_t id, int32_t index, int32_t& hint) {
  RVariable& v = VariableForWrite(id, hint);
  if (index <= 0) return v.value;
  return ElementForWrite(v, static_cast<size_t>(index / ARRAY_ROW_LENGTH),
                         static_cast<size_t>(index % ARRAY_ROW_LENGTH));
}

RValue& CVariableList::Grow(RVariable& v, size_t row, size_t column) {
  if (row >= v.rows.size()) v.rows.resize(row + 1);
  std::vector<RValue>& r = v.rows[row];
  if (column == r.size()) return r.emplace_back();  // a row filled in order grows by one
  if (column > r.size()) r.resize(column + 1);
  return r[column];
}

void CVariableList::SetValue(int32_t id, int32_t index, const RValue& value) {
  // A negative index (possible only from the variable built-ins) stores nothing.
  if (index < 0) return;
  int32_t hint = -1;
  ElementForWrite(id, index, hint) = value;
}

bool CVariableList::GetValue(int32_t id, int32_t index, RValue& value) const {
  const int32_t position = Find(id);
  if (position >= 0) {
    if (const RValue* element = Element(position, index)) {
      value = *element;
      return true;
    }
  }
  if (GameSettings.UnsetVariablesAsZero) {
    value.kind = VALUE_REAL;
    value.real = 0.0;
    return true;
  }
  return false;
}

void CVariableList::AddVariable(int32_t id) {
  if (Find(id) >= 0) return;
  variables.emplace_back();
  variables.back().id = id;
}

}  // namespace qv

// The stream form of a list (saved games): version 440, the count, then per variable
// its id, plain value and rows. Counts are checked against what the stream still holds
// before anything is sized from them.
#include "runner/core/Support_Stream.h"

namespace qv {

namespace {
constexpr int32_t VARIABLE_LIST_VERSION = 440;
constexpr int64_t VALUE_BYTES = 16;  // kind, real and an empty string's length

int32_t ReadCount(CStream& stream, int64_t minBytes) {
  const int32_t n = stream.ReadInteger();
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
    for (const auto& row : v.rows) {
      stream.WriteInteger(static_cast<int32_t>(row.size()));
      for (const RValue& e : row) WriteRValue(stream, e);
    }
  }
}

void CVariableList::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != VARIABLE_LIST_VERSION) return;
  const int32_t count = ReadCount(stream, 4 + VALUE_BYTES + 4);
  variables.resize(static_cast<size_t>(count));
  for (RVariable& v : variables) {
    v.id = stream.ReadInteger();
    v.value = ReadRValue(stream);
    v.rows.resize(static_cast<size_t>(ReadCount(stream, 4)));
    for (auto& row : v.rows) {
      row.resize(static_cast<size_t>(ReadCount(stream, VALUE_BYTES)));
      for (RValue& e : row) e = ReadRValue(stream);
    }
  }
}

}  // namespace qv
