/*
 * Cuts source text into tokens in one pass from left to right. Tokenize calls NextToken until it
 * gives an end or error token; NextToken skips blanks and comments, then picks a reader by the
 * first character. The word, number and string readers move the shared 1-based position just past
 * what they took, and NextToken does so itself for symbols, so the next call resumes there. The
 * only failure raised here is a character that begins no token.
 */
#include "runner/script/Code_Phase1.h"

#include <cstring>

#include "runner/script/Code_Main.h"

namespace qv {

namespace {

struct Keyword {
  const char* word;
  int32_t kind;
};

// Word operators get the same kinds as their symbols (and is &&, begin is {), so the parser sees
// no difference. The match is exact, so Begin is an identifier.
constexpr Keyword KEYWORDS[] = {
    {"begin", TOKEN_BEGIN},   {"end", TOKEN_END_BLOCK},    {"if", TOKEN_IF},
    {"then", TOKEN_THEN},     {"else", TOKEN_ELSE},        {"while", TOKEN_WHILE},
    {"do", TOKEN_DO},         {"for", TOKEN_FOR},          {"with", TOKEN_WITH},
    {"until", TOKEN_UNTIL},   {"repeat", TOKEN_REPEAT},    {"var", TOKEN_VAR},
    {"globalvar", TOKEN_GLOBALVAR}, {"exit", TOKEN_EXIT},  {"return", TOKEN_RETURN},
    {"break", TOKEN_BREAK},   {"continue", TOKEN_CONTINUE}, {"switch", TOKEN_SWITCH},
    {"case", TOKEN_CASE},     {"default", TOKEN_DEFAULT},  {"and", OP_AND},
    {"or", OP_OR},            {"not", OP_NOT},             {"div", OP_DIV},
    {"mod", OP_MOD},          {"xor", OP_XOR},
};

struct Symbol {
  const char* text;
  int32_t kind;
};

// Both := and the single = give TOKEN_ASSIGN, and <> is a second spelling of !=. Only the first
// two characters of each text are compared.
constexpr Symbol DOUBLE_SYMBOLS[] = {
    {":=", TOKEN_ASSIGN},   {"+=", TOKEN_ADD_ASSIGN}, {"-=", TOKEN_SUB_ASSIGN}, {"*=", TOKEN_MUL_ASSIGN},
    {"/=", TOKEN_DIV_ASSIGN}, {"&&", OP_AND},         {"||", OP_OR},            {"<=", OP_LESS_EQUAL},
    {"==", OP_EQUAL},       {"!=", OP_NOT_EQUAL},     {"<>", OP_NOT_EQUAL},     {">=", OP_GREATER_EQUAL},
    {"|=", TOKEN_OR_ASSIGN}, {"&=", TOKEN_AND_ASSIGN}, {"^=", TOKEN_XOR_ASSIGN}, {"<<", OP_SHIFT_LEFT},
    {">>", OP_SHIFT_RIGHT}, {"^^", OP_XOR},
};

constexpr Symbol SINGLE_SYMBOLS[] = {
    {"{", TOKEN_BEGIN}, {"}", TOKEN_END_BLOCK}, {"=", TOKEN_ASSIGN},    {"(", TOKEN_OPEN},
    {")", TOKEN_CLOSE}, {"[", TOKEN_OPEN_INDEX}, {"]", TOKEN_CLOSE_INDEX}, {";", TOKEN_SEMICOLON},
    {":", TOKEN_COLON}, {",", TOKEN_COMMA},     {"<", OP_LESS},         {">", OP_GREATER},
    {"+", OP_PLUS},     {"-", OP_MINUS},        {"*", OP_TIMES},        {"/", OP_DIVIDE},
    {"!", OP_NOT},      {".", TOKEN_DOT},       {"|", OP_BIT_OR},       {"&", OP_BIT_AND},
    {"^", OP_BIT_XOR},  {"~", OP_BIT_NOT},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// 1-based access; 0 past either end.
char At(const std::string& text, int32_t position) {
  // The 0 matches no letter, digit or symbol, so the readers can look one character ahead without
  // a bounds check of their own.
  if (position < 1 || position > static_cast<int32_t>(text.size())) return 0;
  return text[static_cast<size_t>(position - 1)];
}

// Needs a letter or underscore at position, since the first character is taken unchecked. Digits
// are accepted after it, so x2 is one token.
RToken1 ReadWordToken(const std::string& text, int32_t& position) {
  RToken1 token;
  token.position = position;
  token.text += At(text, position++);
  while (IsLetter(At(text, position)) || IsDigit(At(text, position))) token.text += At(text, position++);
  token.kind = TOKEN_IDENTIFIER;
  for (const Keyword& k : KEYWORDS) {
    if (token.text == k.word) {
      token.kind = k.kind;
      break;
    }
  }
  return token;
}

// Takes the longest run that fits without judging its form, so $ alone is a token and so is 1.2.3.
// After a $ hex letters are taken and dots are not.
RToken1 ReadNumberToken(const std::string& text, int32_t& position) {
  RToken1 token;
  token.kind = TOKEN_NUMBER;
  token.position = position;
  const bool hex = At(text, position) == '$';
  if (hex) token.text += At(text, position++);
  for (;;) {
    char c = At(text, position);
    if (IsDigit(c) || (hex && IsHexLetter(c)) || (!hex && c == '.')) {
      token.text += c;
      ++position;
    } else {
      break;
    }
  }
  return token;
}

// There are no escapes: the text ends at the next quote of the same kind, so the other kind can
// stand inside it. Without a closing quote it runs to the end and no error is recorded.
RToken1 ReadStringToken(const std::string& text, int32_t& position) {
  RToken1 token;
  token.kind = TOKEN_STRING;
  token.position = position;
  const char quote = At(text, position++);
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t start = position;
  while (position <= length && At(text, position) != quote) ++position;
  // For 'ab' at position 1, start is 2 and the loop stops at 4, so this takes 2 characters from
  // offset 1 and position then moves to 5.
  token.text = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(position - start));
  if (position <= length) ++position;  // the closing quote
  return token;
}

int32_t ReadDoubleSymbol(const std::string& text, int32_t position) {
  if (position >= static_cast<int32_t>(text.size())) return TOKEN_ERROR;
  const char a = At(text, position), b = At(text, position + 1);
  for (const Symbol& s : DOUBLE_SYMBOLS) {
    if (s.text[0] == a && s.text[1] == b) return s.kind;
  }
  return TOKEN_ERROR;
}

int32_t ReadSingleSymbol(const std::string& text, int32_t position) {
  const char a = At(text, position);
  for (const Symbol& s : SINGLE_SYMBOLS) {
    if (s.text[0] == a) return s.kind;
  }
  return TOKEN_ERROR;
}

}  // namespace

RToken1 NextToken(const std::string& text, int32_t& position) {
  const int32_t length = static_cast<int32_t>(text.size());
  // Loops because blanks or another comment can follow a comment. Bytes below 33 count as blank,
  // and the unsigned cast keeps bytes of 128 and up from looking negative and being skipped.
  for (;;) {
    while (position <= length && static_cast<unsigned char>(At(text, position)) < 33) ++position;
    if (position > length) {
      RToken1 end;
      end.kind = TOKEN_END;
      end.position = position;
      return end;
    }
    const char c = At(text, position);
    if (c == '/' && At(text, position + 1) == '/') {
      while (position <= length && At(text, position) != '\r' && At(text, position) != '\n') ++position;
      ++position;
      continue;
    }
    if (c == '/' && At(text, position + 1) == '*') {
      while (position < length && !(At(text, position) == '*' && At(text, position + 1) == '/')) ++position;
      // For an unclosed comment the loop stops on the last character, so this step goes past the
      // end and the next round gives the end token.
      position += 2;
      continue;
    }
    break;
  }
  const char c = At(text, position);
  if (IsLetter(c)) return ReadWordToken(text, position);
  // A dot starts a number only when a digit follows, so .5 is a number while the dot in a.b is a
  // symbol.
  if (IsDigit(c) || c == '$' || (c == '.' && IsDigit(At(text, position + 1)))) {
    return ReadNumberToken(text, position);
  }
  if (c == '\'' || c == '"') return ReadStringToken(text, position);
  RToken1 token;
  token.position = position;
  // Pairs are tried first; otherwise <= would come out as < and then =.
  token.kind = ReadDoubleSymbol(text, position);
  if (token.kind != TOKEN_ERROR) {
    position += 2;
    return token;
  }
  token.kind = ReadSingleSymbol(text, position);
  ++position;  // past the symbol, or past the character that begins no token
  return token;
}

bool Tokenize(CCode& code, RTokenList1& list) {
  ErrorChannel.ErrorRecorded = false;
  list.clear();
  std::string text = code.GetSource() + "   ";
  int32_t position = 1;
  for (;;) {
    list.push_back(NextToken(text, position));
    const RToken1& token = list.back();
    if (token.kind == TOKEN_ERROR) {
      text.clear();
      RecordCodeError(code, token.position, "Unexpected symbol.");
      return false;
    }
    if (token.kind == TOKEN_END) {
      text.clear();
      return true;
    }
  }
}

}  // namespace qv
