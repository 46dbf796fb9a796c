// A script value as shown to the player (drawn text, debug messages): a string as it
// is, a real as its shown number text.
#pragma once

#include <string>

#include "runner/support/Support_Number_Text.h"
#include "runner/script/Code_Value.h"

namespace qv {

inline std::string ShownValueText(const RValue& value) {
  return value.IsString() ? value.str : ShownNumberText(value.real);
}

}  // namespace qv
