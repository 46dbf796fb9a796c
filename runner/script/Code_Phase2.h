// Identifier classes: fixes at compile time what every name means (a call, a constant or
// a variable) and turns literals into values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/Code_Main.h"
#include "runner/script/Code_Phase1.h"

namespace qv {

enum : int32_t { TOKEN2_CONSTANT = 5, TOKEN2_FUNCTION = 6, TOKEN2_VARIABLE = 7 };

struct RToken2 {
  int32_t kind = TOKEN_END;  // the lexer kind for symbols, keywords and operators
  int32_t id = 0;            // function id or variable id
  RValue value;              // the value of a constant
  int32_t position = 0;
};
using RTokenList2 = std::vector<RToken2>;

bool ClassifyTokens(CCode& code, const RTokenList1& tokens, RTokenList2& list);
// The value of a number literal's text ("$" switches to hexadecimal).
double ConvertNumber(const std::string& text);

}  // namespace qv
