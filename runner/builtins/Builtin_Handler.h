// The shape every built-in handler has, and the argument readings every family shares:
// a number is the real field, an integer the real rounded (halves to even), a flag true
// from 0.5, a colour rounded into 64 bits keeping its low 32, a file name the string
// translated for this system. A family whose rule differs keeps its own reader beside
// its handlers and says why.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/FileSystem.h"
#include "runner/support/Support_Number.h"
#include "runner/script/Code_Value.h"

namespace qv {

class CInstance;

#define QV_BUILTIN(name) \
  void name(CInstance* self, CInstance* other, int32_t argc, const RValue* args, RValue& result)

namespace builtin_args {

inline double Num(const RValue* a, int32_t i) { return a[i].real; }
inline int32_t Int(const RValue* a, int32_t i) { return RoundToInt(a[i].real); }
inline bool Flag(const RValue* a, int32_t i) { return RealIsTrue(a[i].real); }
inline int32_t Colour(const RValue* a, int32_t i) {
  return static_cast<int32_t>(static_cast<uint32_t>(RoundToInt64(a[i].real)));
}
// Checks that look at the name as the game wrote it (secure mode) read the string itself.
inline std::string FilePath(const RValue* a, int32_t i) { return platform::TranslatePath(a[i].str); }

}  // namespace builtin_args

}  // namespace qv
