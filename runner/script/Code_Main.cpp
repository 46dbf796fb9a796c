/*
 * Serves the compiler and the interpreter with a reversible byte substitution for stored source
 * texts, the clearing and release of tree nodes, and the composing of error messages. A CCode
 * holds its text scrambled from construction on, and recording an error unscrambles a copy to find
 * the line and column. Once an error is recorded, later ones are dropped until ErrorRecorded is
 * cleared.
 */
#include "runner/script/Code_Main.h"

#include <algorithm>

namespace qv {

RErrorChannel ErrorChannel;

namespace {

constexpr uint32_t SCRAMBLE_SEED = 0x51A7C0DEu;

struct ScrambleTables {
  uint8_t scramble[256];
  uint8_t unscramble[256];
};

ScrambleTables& Tables() {
  static ScrambleTables tables = [] {
    ScrambleTables t{};
    for (int i = 0; i < 256; ++i) t.scramble[i] = t.unscramble[i] = static_cast<uint8_t>(i);
    return t;
  }();
  return tables;
}

// Built on first use so that no other unit's initialisation order matters.
struct ScrambleInit {
  ScrambleInit() { BuildScrambleTables(SCRAMBLE_SEED); }
};
const ScrambleInit scramble_init;

}  // namespace

// Shuffles the identity table by swapping neighbours, so it stays a permutation and can be
// inverted. With seed 0 the steps are 6 and 7, and n = 1 gives pos = 13 % 254 + 1 = 14, which
// swaps entries 14 and 15. A text must be unscrambled under the seed it was scrambled with, so a
// rebuild with another seed must not happen while CCode objects hold sources.
void BuildScrambleTables(uint32_t seed) {
  ScrambleTables& t = Tables();
  for (int i = 0; i < 256; ++i) t.scramble[i] = static_cast<uint8_t>(i);
  uint32_t step1 = seed % 250 + 6;
  uint32_t step2 = seed / 250 % 1000 + 7;
  for (uint32_t n = 1; n <= 10000; ++n) {
    uint32_t pos = (n * step1 + step2) % 254 + 1;  // 1 .. 254: entry 0 never moves
    uint8_t tmp = t.scramble[pos];
    t.scramble[pos] = t.scramble[pos + 1];
    t.scramble[pos + 1] = tmp;
  }
  t.unscramble[0] = 0;
  for (int i = 1; i < 256; ++i) t.unscramble[t.scramble[i]] = static_cast<uint8_t>(i);
}

std::string ScrambleText(const std::string& text) {
  std::string out(text);
  const ScrambleTables& t = Tables();
  for (char& c : out) c = static_cast<char>(t.scramble[static_cast<uint8_t>(c)]);
  return out;
}

std::string UnscrambleText(const std::string& text) {
  std::string out(text);
  const ScrambleTables& t = Tables();
  for (char& c : out) c = static_cast<char>(t.unscramble[static_cast<uint8_t>(c)]);
  return out;
}

void InitToken(RToken& node, int32_t position) {
  node.kind = NODE_EMPTY;
  node.children.clear();
  node.position = position;
}

void FreeTokenTree(RToken& node) {
  for (RToken& child : node.children) FreeTokenTree(child);
  // Swapping with an empty temporary gives the vector's memory back; clear() would keep its
  // capacity.
  RTokenList().swap(node.children);
  node.kind = NODE_EMPTY;
  node.value.kind = VALUE_REAL;
  node.value.str.clear();
}

CCode::CCode(const std::string& text, bool isExpression)
    : mode(isExpression ? CODE_EXPRESSION : CODE_PROGRAM), source(ScrambleText(text)) {}

CCode::~CCode() { FreeTokenTree(root); }

std::unique_ptr<CCode> CCode::Create(const std::string& text, bool isExpression) {
  return std::make_unique<CCode>(text, isExpression);
}

std::string CCode::GetSource() const { return UnscrambleText(source); }

void RecordCodeError(const CCode& code, int32_t position, const std::string& message) {
  if (ErrorChannel.ErrorRecorded) return;
  ErrorChannel.ErrorRecorded = true;
  ErrorChannel.ErrorText.clear();
  std::string src = code.GetSource();
  const int32_t length = static_cast<int32_t>(src.size());
  int32_t p = position;
  // A position past the end becomes the last character, and one below 1 becomes 1. An empty source
  // also ends at 1, so the loops below test against length before they read.
  if (p > length) p = length;
  if (p < 1) p = 1;
  int32_t line = 1;
  int32_t column = 0;
  for (int32_t i = 1; i <= p && i <= length; ++i) {
    char c = src[i - 1];
    if (c == '\r') {
      ++line;
      column = 0;
    } else if (c == '\n' && (i == 1 || src[i - 2] != '\r')) {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  // The line's text: back from p to just after a CR (or the start), then up to the next CR.
  int32_t start = p;
  while (start > 1 && start - 1 <= length && src[start - 2] != '\r') --start;
  std::string lineText;
  for (int32_t i = start; i <= length && src[i - 1] != '\r'; ++i) lineText += src[i - 1];
  if (code.mode == CODE_PROGRAM) {
    ErrorChannel.ErrorText = "Error in code at line " + std::to_string(line) + ":\r   " + lineText + "\r" +
                std::string(static_cast<size_t>(column + 1), ' ') + "^\rat position " +
                std::to_string(column) + ": " + message;
  } else {
    ErrorChannel.ErrorText = "Error in expression:" + src + "\r position " + std::to_string(column) + ": " + message;
  }
  src.clear();
}

}  // namespace qv
