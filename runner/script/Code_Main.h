// The compiled tree (its nodes and their kinds), compiled code and the error channel
// shared by the compiler phases and the interpreter; the values are in Code_Value.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/Code_Value.h"

namespace qv {

// Node kinds of the compiled tree. Where they coincide they are the token kinds of the
// lexer and of the identifier classes.
enum : int32_t {
  NODE_EMPTY_PROGRAM = -2,
  NODE_EMPTY = -1,  // the empty statement, and a node not yet filled
  NODE_CONSTANT = 5,
  NODE_CALL = 6,
  NODE_VARIABLE = 7,
  NODE_FIXED_VARIABLE = 8,  // constant target, no index: the target is in extra
  NODE_IF = 13,
  NODE_WHILE = 16,
  NODE_DO = 17,
  NODE_FOR = 18,
  NODE_REPEAT = 20,
  NODE_EXIT = 21,
  NODE_BREAK = 22,
  NODE_CONTINUE = 23,
  NODE_WITH = 24,
  NODE_RETURN = 25,
  NODE_SWITCH = 26,
  NODE_CASE = 27,
  NODE_DEFAULT = 28,
  NODE_VAR = 29,
  NODE_GLOBALVAR = 30,
  NODE_ASSIGN = 101,
  NODE_BLOCK = 1000,
  NODE_UNARY = 1010,
  NODE_BINARY = 1011,
};

struct RToken;
using RTokenList = std::vector<RToken>;

// One node of a compiled tree. A node owns its children.
struct RToken {
  int32_t kind = NODE_EMPTY;
  int32_t id = 0;        // operator code, function id or variable id, by kind
  int32_t extra = 0;     // the fixed target of a NODE_FIXED_VARIABLE
  int32_t position = 0;  // 1-based index in the source of the token that began the node
  RValue value;          // the value of a constant node
  RTokenList children;
  int32_t height = 1;  // levels of the tree below and including this node (the parser's)

  int32_t ChildCount() const { return static_cast<int32_t>(children.size()); }
};

// Clears a node for (re)use: kind -1, no children, the given position.
void InitToken(RToken& node, int32_t position);
// Releases a tree bottom-up and leaves the node empty (kind -1).
void FreeTokenTree(RToken& node);

enum : int32_t { CODE_PROGRAM = 1, CODE_EXPRESSION = 2, CODE_CONSTANT = 3 };

// The form the interpreter runs, made from a compiled tree (Code_Exec).
struct RRunForm;
struct RRunFormRelease {
  void operator()(RRunForm* form) const;
};

// Limits that keep hostile or broken text from exhausting the stack. Real game code
// nests expressions a few dozen levels at most, but a long chain of else-if branches
// nests one statement in the next for every branch.
// - The parser follows at most MAX_PARSE_NESTING nested parentheses and unary
//   operators, and at most MAX_STATEMENT_NESTING nested statements (each costs a frame
//   or two of the parser, where a parenthesis costs one for every precedence level).
// - No tree is taller than MAX_TREE_HEIGHT nodes (long chains of binary operators and of
//   dotted selections count one level each); the interpreter, the folder and the tree's
//   release recurse over the tree, so this bounds their stack use per execution.
constexpr int32_t MAX_PARSE_NESTING = 200;
constexpr int32_t MAX_STATEMENT_NESTING = 1000;
constexpr int32_t MAX_TREE_HEIGHT = 1000;

// One piece of script text (a program or an expression) in compiled form.
class CCode {
 public:
  CCode(const std::string& text, bool isExpression);
  ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  static std::unique_ptr<CCode> Create(const std::string& text, bool isExpression);

  // Runs the four phases; false leaves the message in ErrorChannel.ErrorText.
  bool Compile();
  // A fresh plain copy of the source text.
  std::string GetSource() const;

  int32_t mode = CODE_PROGRAM;
  bool compiled = false;
  std::string source;  // scrambled
  RToken root;
  RValue constant;  // the value of a CODE_CONSTANT object
  // Made from root by the interpreter at the first execution; root stays the source of
  // every error position and text.
  mutable std::unique_ptr<RRunForm, RRunFormRelease> run_form;
};

// The error channel: the first error of the compilation or execution under way (its
// text, and whether one is recorded), and the last error reported to the player (what
// error_occurred and error_last read). One object, so that it is cleared, kept and
// given back whole (CErrorCapture, Code_Error.h).
struct RErrorChannel {
  std::string ErrorText;
  bool ErrorRecorded = false;
  bool ErrorOccurred = false;  // error_occurred
  std::string ErrorLast;       // error_last: the last reported message
};
// Hidden as ArgumentValues is: every script call clears ErrorChannel.ErrorRecorded.
extern RErrorChannel ErrorChannel __attribute__((visibility("hidden")));
// Records an error against code at a 1-based source position, composing the text with
// the line, the line's text and a caret (programs) or the expression and the column.
// Does nothing while an error is already recorded.
void RecordCodeError(const CCode& code, int32_t position, const std::string& message);

// The in-memory scrambling of stored source texts (never written to a file).
void BuildScrambleTables(uint32_t seed);
std::string ScrambleText(const std::string& text);
std::string UnscrambleText(const std::string& text);

}  // namespace qv
