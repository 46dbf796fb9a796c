/*
 * Gives each lexer token its meaning before parsing. ClassifyTokens writes one output token for
 * each input token at the same index, turning names into calls, constants or variables and
 * literals into values, while keywords and symbols keep their lexer kind. It stops at the first
 * error, and the entries after that keep their default kind, TOKEN_END.
 */
#include "runner/script/Code_Phase2.h"

#include "runner/script/Code_Constant.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Variable.h"

namespace qv {

// Builds the value digit by digit and relies on the lexer for valid characters. $1F gives 1, then
// 1 * 16 + 15 = 31; 12.34 gives 12, then adds 3 * 0.1 and 4 * 0.01.
double ConvertNumber(const std::string& text) {
  double value = 0.0;
  double scale = 1.0;
  bool hex = false;
  bool fraction = false;
  for (char ch : text) {
    const int c = static_cast<unsigned char>(ch);
    if (ch == '$') {
      hex = true;
    } else if (hex) {
      if (c >= 'A' && c <= 'F') value = value * 16 + (10 + c - 65);
      else if (c >= 'a' && c <= 'f') value = value * 16 + (10 + c - 97);
      else value = value * 16 + (c - 48);
    } else if (ch == '.') {
      fraction = true;
    } else if (!fraction) {
      value = value * 10 + (c - 48);
    } else {
      scale = scale / 10;
      value = value + (c - 48) * scale;
    }
  }
  return value;
}

bool ClassifyTokens(CCode& code, const RTokenList1& tokens, RTokenList2& list) {
  ErrorChannel.ErrorRecorded = false;
  list.assign(tokens.size(), RToken2());
  for (size_t i = 0; i < tokens.size(); ++i) {
    const RToken1& token = tokens[i];
    RToken2& out = list[i];
    out.position = token.position;
    out.kind = token.kind;
    switch (token.kind) {
      case TOKEN_IDENTIFIER:
        // The order decides the meaning: a name before ( is looked up as a function only, even if
        // a constant shares it; next come constants, and the remaining names are variables.
        if (i + 1 < tokens.size() && tokens[i + 1].kind == TOKEN_OPEN) {
          int32_t id = -1;
          if (FindFunctionId(token.text, id)) {
            out.kind = TOKEN2_FUNCTION;
            out.id = id;
          } else {
            RecordCodeError(code, token.position, "Unknown function or script: " + token.text);
            out.kind = TOKEN_ERROR;
          }
        } else if (FindConstantValue(token.text, out.value)) {
          out.kind = TOKEN2_CONSTANT;
          out.id = 0;
        } else {
          out.kind = TOKEN2_VARIABLE;
          out.id = FindVariableId(token.text);
        }
        break;
      case TOKEN_NUMBER:
        out.kind = TOKEN2_CONSTANT;
        out.value = RValue::Real(ConvertNumber(token.text));
        break;
      case TOKEN_STRING:
        out.kind = TOKEN2_CONSTANT;
        out.value = RValue::String(token.text);
        break;
      default:
        break;
    }
    if (ErrorChannel.ErrorRecorded) return false;
  }
  return true;
}

}  // namespace qv

