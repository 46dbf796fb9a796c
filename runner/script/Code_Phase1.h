// The lexer: the source text of a code object as a list of tokens ending in an end token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class CCode;

enum : int32_t {
  TOKEN_END = -2,
  TOKEN_ERROR = -1,
  TOKEN_IDENTIFIER = 0,
  TOKEN_NUMBER = 1,
  TOKEN_STRING = 2,
  // Keywords
  TOKEN_BEGIN = 11, TOKEN_END_BLOCK = 12, TOKEN_IF = 13, TOKEN_THEN = 14, TOKEN_ELSE = 15,
  TOKEN_WHILE = 16, TOKEN_DO = 17, TOKEN_FOR = 18, TOKEN_UNTIL = 19, TOKEN_REPEAT = 20,
  TOKEN_EXIT = 21, TOKEN_BREAK = 22, TOKEN_CONTINUE = 23, TOKEN_WITH = 24, TOKEN_RETURN = 25,
  TOKEN_SWITCH = 26, TOKEN_CASE = 27, TOKEN_DEFAULT = 28, TOKEN_VAR = 29, TOKEN_GLOBALVAR = 30,
  // Assignment operators and punctuation
  TOKEN_ASSIGN = 101, TOKEN_ADD_ASSIGN = 102, TOKEN_SUB_ASSIGN = 103, TOKEN_MUL_ASSIGN = 104,
  TOKEN_DIV_ASSIGN = 105, TOKEN_OPEN = 106, TOKEN_CLOSE = 107, TOKEN_SEMICOLON = 108,
  TOKEN_COMMA = 109, TOKEN_OPEN_INDEX = 110, TOKEN_CLOSE_INDEX = 111, TOKEN_DOT = 112,
  TOKEN_COLON = 113, TOKEN_OR_ASSIGN = 114, TOKEN_AND_ASSIGN = 115, TOKEN_XOR_ASSIGN = 116,
  // Operators
  OP_AND = 201, OP_OR = 202, OP_NOT = 203, OP_LESS = 204, OP_LESS_EQUAL = 205, OP_EQUAL = 206,
  OP_NOT_EQUAL = 207, OP_GREATER_EQUAL = 208, OP_GREATER = 209, OP_PLUS = 210, OP_MINUS = 211,
  OP_TIMES = 212, OP_DIVIDE = 213, OP_DIV = 214, OP_MOD = 215, OP_XOR = 216, OP_BIT_OR = 217,
  OP_BIT_AND = 218, OP_BIT_XOR = 219, OP_BIT_NOT = 220, OP_SHIFT_LEFT = 221, OP_SHIFT_RIGHT = 222,
};

struct RToken1 {
  int32_t kind = TOKEN_END;
  std::string text;
  int32_t position = 0;  // 1-based
};
using RTokenList1 = std::vector<RToken1>;

// The tokens of code's source; false after "Unexpected symbol." (recorded).
bool Tokenize(CCode& code, RTokenList1& list);
// Reads one token at position (1-based) of text and advances past it.
RToken1 NextToken(const std::string& text, int32_t& position);

}  // namespace qv
