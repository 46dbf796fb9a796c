// Script values: every datum of the script language.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

enum : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

// A script value. Both fields always exist; only the one named by kind has meaning,
// but a real may carry a stale text (and the stream form keeps it).
struct RValue {
  int32_t kind = VALUE_REAL;
  double real = 0.0;
  std::string str;  // 8-bit text, may hold NUL

  static RValue Real(double v) { RValue r; r.real = v; return r; }
  static RValue String(std::string s) { RValue r; r.kind = VALUE_STRING; r.str = std::move(s); return r; }

  bool IsReal() const { return kind == VALUE_REAL; }
  bool IsString() const { return kind == VALUE_STRING; }
  // Makes this a real, leaving the text as it was.
  void SetReal(double v) { kind = VALUE_REAL; real = v; }
  // Makes this a string, leaving the number as it was.
  void SetString(std::string s) { kind = VALUE_STRING; str = std::move(s); }
};

}  // namespace qv
