/*
 * Builds the tree from the classified tokens by recursive descent, choosing each step by the
 * current token. ParseProgram runs the statement routines, which call the expression routines;
 * ParseExpressionRoot starts at the expression level directly. Both clear the shared error flag
 * first, and that flag, not a returned index, tells whether parsing failed, so routines test it
 * after a nested call before going on. Two limits bound the result: counters for the nesting of
 * the recursion, and node heights for trees that loops make deep.
 */
#include "runner/script/Code_Phase3.h"

#include <algorithm>

#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Phase1.h"

namespace qv {

namespace {

// Recursive descent over the classified tokens. Every routine fills the node it is given,
// starting at token index, and returns the index of the first token after what it
// consumed; once an error is recorded every routine returns at once.
class Parser {
 public:
  Parser(CCode& code, const RTokenList2& tokens) : code_(code), t_(tokens) {}

  int32_t ParseExpression(int32_t index, RToken& node) { return ParseLevel(1, index, node); }
  int32_t ParseStatement(int32_t index, RToken& node);
  int32_t ParseBlock(int32_t index, RToken& node);
  int32_t ParseProgramBody(RToken& root);

 private:
  // One more level of a nesting counter while a routine runs.
  struct Nest {
    // Undoing the count in the destructor restores it on every early return.
    explicit Nest(int32_t& depth) : depth(depth) { ++depth; }
    ~Nest() { --depth; }
    int32_t& depth;
  };

  // index must not be negative and the list must not be empty, or size() - 1 would wrap around.
  const RToken2& Tok(int32_t index) const {
    // The list always ends with the end token; nothing reads past it.
    return t_[std::min<size_t>(static_cast<size_t>(index), t_.size() - 1)];
  }
  int32_t Kind(int32_t index) const { return Tok(index).kind; }
  bool Failed() const { return ErrorChannel.ErrorRecorded; }
  // Returns index so that a routine can record and leave in one statement; callers see the failure
  // through the flag.
  int32_t Error(int32_t index, const char* message) {
    RecordCodeError(code_, Tok(index).position, message);
    return index;
  }
  // The node's height from its children; false (with the error) when it is too tall.
  bool Measure(RToken& node, int32_t index) {
    // Only direct children are looked at, so they must be measured first. Children of heights 3
    // and 5 give 6, and no children give 1.
    int32_t h = 0;
    for (const RToken& child : node.children) h = std::max(h, child.height);
    node.height = h + 1;
    if (node.height > MAX_TREE_HEIGHT) {
      Error(index, NESTING_MESSAGE);
      return false;
    }
    return true;
  }
  // Nest has already counted the current level, so a depth equal to limit is still allowed.
  bool Enter(int32_t index, int32_t depth, int32_t limit) {
    if (depth > limit) {
      Error(index, NESTING_MESSAGE);
      return false;
    }
    return true;
  }
  // The reference holds only until the next AddChild on the same node, which may move the
  // children. Callers finish with one child before adding another.
  RToken& AddChild(RToken& node) {
    node.children.emplace_back();
    return node.children.back();
  }
  // Makes a token optional: then, do and the commas of a declaration can be left out.
  int32_t SkipIf(int32_t index, int32_t kind) { return Kind(index) == kind ? index + 1 : index; }

  static bool IsLevelOperator(int32_t level, int32_t kind);
  int32_t ParseLevel(int32_t level, int32_t index, RToken& node);
  int32_t ParseDotted(int32_t index, RToken& node);
  int32_t ParsePrimary(int32_t index, RToken& node);
  int32_t ParseFunctionCall(int32_t index, RToken& node);
  int32_t ParseVariable(int32_t index, RToken& node);
  int32_t ParseAssignment(int32_t index, RToken& node);
  int32_t ParseDeclaration(int32_t index, RToken& node, int32_t kind);
  int32_t ParseBlockBody(int32_t index, RToken& node);

  CCode& code_;
  const RTokenList2& t_;
  int32_t expression_nesting_ = 0;  // parentheses and unary operators
  int32_t statement_nesting_ = 0;
};

// The precedence table, loosest first. Operators of one level have equal rank, so a or b and c is
// (a or b) and c. TOKEN_ASSIGN stands among the comparisons, so the = in if a = 1 becomes a binary
// node rather than an assignment.
bool Parser::IsLevelOperator(int32_t level, int32_t kind) {
  switch (level) {
    case 1: return kind == OP_AND || kind == OP_OR || kind == OP_XOR;
    case 2:
      return kind == TOKEN_ASSIGN || kind == OP_LESS || kind == OP_LESS_EQUAL || kind == OP_EQUAL ||
             kind == OP_NOT_EQUAL || kind == OP_GREATER_EQUAL || kind == OP_GREATER;
    case 3: return kind == OP_BIT_OR || kind == OP_BIT_AND || kind == OP_BIT_XOR;
    case 4: return kind == OP_SHIFT_LEFT || kind == OP_SHIFT_RIGHT;
    case 5: return kind == OP_PLUS || kind == OP_MINUS;
    case 6: return kind == OP_TIMES || kind == OP_DIVIDE || kind == OP_DIV || kind == OP_MOD;
    default: return false;
  }
}

// Levels 1 (loosest) to 6; level 7 is the dotted selection.
int32_t Parser::ParseLevel(int32_t level, int32_t index, RToken& node) {
  InitToken(node, Tok(index).position);
  // The next tighter level reads each operand, so in a + b * c level 5 gets b * c whole as the
  // right side of +.
  auto operand = [&](int32_t i, RToken& n) {
    return level == 6 ? ParseDotted(i, n) : ParseLevel(level + 1, i, n);
  };
  index = operand(index, node);
  if (Failed()) return index;
  // Each round wraps what has been read so far as the left child, so 10 - 4 - 3 becomes (10 - 4) -
  // 3. A long chain adds height with every operator but no deeper recursion, so the nesting
  // counter does not notice it and Measure has to stop it.
  while (IsLevelOperator(level, Kind(index))) {
    RToken binary;
    binary.kind = NODE_BINARY;
    binary.id = Kind(index);
    binary.position = node.position;
    binary.children.reserve(2);
    binary.children.push_back(std::move(node));
    // Kept so that a height error is reported at the operator, not at the token after its right
    // operand.
    const int32_t at = index;
    index = operand(index + 1, AddChild(binary));
    node = std::move(binary);
    if (Failed() || !Measure(node, at)) return index;
  }
  return index;
}

// The last name ends up outermost: a.b.c is c with target b, whose own target is a.
int32_t Parser::ParseDotted(int32_t index, RToken& node) {
  index = ParsePrimary(index, node);
  if (Failed()) return index;
  while (Kind(index) == TOKEN_DOT) {
    RToken variable;
    const int32_t at = index + 1;
    index = ParseVariable(at, variable);
    if (Failed()) return index;
    // ParseVariable has put the default target in child 0. What stood before the dot replaces it,
    // and the height is measured again because the new child may be taller.
    variable.children[0] = std::move(node);
    node = std::move(variable);
    if (!Measure(node, at)) return index;
  }
  return index;
}

int32_t Parser::ParsePrimary(int32_t index, RToken& node) {
  // Parentheses, unary operators, and the arguments and indexes inside an operand all recurse
  // through here, so counting in this one place bounds them.
  Nest nest(expression_nesting_);
  InitToken(node, Tok(index).position);
  if (!Enter(index, expression_nesting_, MAX_PARSE_NESTING)) return index;
  const RToken2& token = Tok(index);
  switch (token.kind) {
    case TOKEN_OPEN:
      // Parentheses leave no node of their own: the inner expression is parsed straight into node.
      index = ParseExpression(index + 1, node);
      if (Failed()) return index;
      if (Kind(index) != TOKEN_CLOSE) return Error(index, "Symbol ) expected.");
      return index + 1;
    case OP_NOT:
    case OP_MINUS:
    case OP_PLUS:
    case OP_BIT_NOT:
      node.kind = NODE_UNARY;
      node.id = token.kind;
      // The operand is a dotted selection, not a whole expression, so -a.b negates a.b while -a +
      // b is (-a) + b.
      index = ParseDotted(index + 1, AddChild(node));
      if (!Failed()) Measure(node, index);
      return index;
    case TOKEN2_CONSTANT:
      node.kind = NODE_CONSTANT;
      node.value = token.value;
      return index + 1;
    case TOKEN2_FUNCTION:
      return ParseFunctionCall(index, node);
    case TOKEN2_VARIABLE:
      return ParseVariable(index, node);
    default:
      return Error(index, "Unexpected symbol in expression.");
  }
}

// Serves calls inside expressions as well as calls that stand as statements.
int32_t Parser::ParseFunctionCall(int32_t index, RToken& node) {
  InitToken(node, Tok(index).position);
  node.kind = NODE_CALL;
  node.id = Tok(index).id;
  ++index;
  if (Kind(index) != TOKEN_OPEN) return Error(index, "Symbol ( expected.");
  ++index;
  // Arguments are read until the ), so f() has none, and a comma right before the ) adds none.
  for (;;) {
    const int32_t kind = Kind(index);
    if (kind == TOKEN_END) return Error(index, "Symbol ) expected.");
    if (kind == TOKEN_CLOSE) {
      const int32_t count = node.ChildCount();
      const int32_t wanted = GetFunctionArgCount(node.id);
      // A negative wanted accepts any count up to BUILTIN_ARG_SLOTS.
      if (count <= BUILTIN_ARG_SLOTS && (wanted < 0 || wanted == count)) {
        Measure(node, index);
        return index + 1;
      }
      return Error(index, "Wrong number of arguments to function or script.");
    }
    // More than 16 arguments can never be accepted; stop collecting them rather than
    // growing the node without bound.
    if (node.ChildCount() > BUILTIN_ARG_SLOTS) {
      node.children.pop_back();
    }
    index = ParseExpression(index, AddChild(node));
    if (Failed()) return index;
    if (Kind(index) == TOKEN_COMMA) {
      ++index;
    } else if (Kind(index) != TOKEN_CLOSE) {
      return Error(index, "Symbol , or ) expected.");
    }
  }
}

// Child 0 is the target and the indexes follow it, so a[1, 2] has three children. ParseDotted and
// FinishTree both depend on this order.
int32_t Parser::ParseVariable(int32_t index, RToken& node) {
  InitToken(node, Tok(index).position);
  if (Kind(index) != TOKEN2_VARIABLE) return Error(index, "Variable name expected.");
  node.kind = NODE_VARIABLE;
  node.id = Tok(index).id;
  RToken& target = AddChild(node);
  InitToken(target, node.position);
  target.kind = NODE_CONSTANT;
  // Marks a name with nothing before it. ParseDotted overwrites it when a dot came first, and
  // FinishTree changes it when the name was declared with var.
  target.value = RValue::Real(static_cast<double>(TARGET_UNQUALIFIED));
  ++index;
  if (Kind(index) == TOKEN_OPEN_INDEX) {
    ++index;
    // An empty a[] adds no index and gives the same node as plain a.
    while (Kind(index) != TOKEN_END && Kind(index) != TOKEN_CLOSE_INDEX) {
      // Three indexes are refused after the "]"; keep no more than that many.
      if (node.ChildCount() > 3) node.children.pop_back();
      index = ParseExpression(index, AddChild(node));
      if (Failed()) return index;
      if (Kind(index) == TOKEN_COMMA) {
        ++index;
      } else if (Kind(index) != TOKEN_CLOSE_INDEX) {
        return Error(index, "Symbol , or ] expected.");
      }
    }
    if (Kind(index) == TOKEN_END) return Error(index, "Symbol ] expected.");
    ++index;
    // Four children are the target and three indexes.
    if (node.ChildCount() >= 4) return Error(index, "Only 1- and 2-dimensional arrays are supported.");
  }
  Measure(node, index);
  return index;
}

int32_t Parser::ParseAssignment(int32_t index, RToken& node) {
  node.kind = NODE_ASSIGN;
  RToken& left = AddChild(node);
  // Reads only a dotted selection, because a whole expression would take the = as a comparison.
  // The right side is a whole expression, so a = b = c assigns the result of b = c to a.
  index = ParseDotted(index, left);
  if (Failed()) return index;
  // left must not be used once the second child is added below, since that may move it.
  if (left.kind != NODE_VARIABLE) return Error(index, "Variable name expected.");
  switch (Kind(index)) {
    case TOKEN_ASSIGN:
    case TOKEN_ADD_ASSIGN:
    case TOKEN_SUB_ASSIGN:
    case TOKEN_MUL_ASSIGN:
    case TOKEN_DIV_ASSIGN:
    case TOKEN_OR_ASSIGN:
    case TOKEN_AND_ASSIGN:
    case TOKEN_XOR_ASSIGN:
      node.id = Kind(index);
      break;
    default:
      return Error(index, "Assignment operator expected.");
  }
  index = ParseExpression(index + 1, AddChild(node));
  if (!Failed()) Measure(node, index);
  return index;
}

// Each name becomes a child that carries the variable id, which FinishTree reads for var. Commas
// are optional, so var a b declares the same as var a, b, and the list ends at the first token
// that is not a variable.
int32_t Parser::ParseDeclaration(int32_t index, RToken& node, int32_t kind) {
  node.kind = kind;
  ++index;
  while (Kind(index) == TOKEN2_VARIABLE) {
    const RToken2& token = Tok(index);
    if (token.id < USER_VARIABLE_ID_BASE) return Error(index, "Cannot redeclare a builtin variable.");
    RToken& name = AddChild(node);
    InitToken(name, token.position);
    name.kind = NODE_CONSTANT;
    name.id = token.id;
    ++index;
    index = SkipIf(index, TOKEN_COMMA);
  }
  Measure(node, index);
  return index;
}

// The statements of a block or switch after its "{" up to and including its "}".
int32_t Parser::ParseBlockBody(int32_t index, RToken& node) {
  // For a switch, child 0 already holds the tested expression, so its statements start at child 1.
  for (;;) {
    const int32_t kind = Kind(index);
    if (kind == TOKEN_END_BLOCK) {
      Measure(node, index);
      return index + 1;
    }
    if (kind == TOKEN_END) return Error(index, "Symbol } expected.");
    index = ParseStatement(index, AddChild(node));
    if (Failed()) return index;
  }
}

int32_t Parser::ParseBlock(int32_t index, RToken& node) {
  node.kind = NODE_BLOCK;
  return ParseBlockBody(index + 1, node);
}

// Reads one statement and the semicolons after it. The first token picks the form, parts become
// children in source order, and a token that starts no other form is tried as an assignment.
int32_t Parser::ParseStatement(int32_t index, RToken& node) {
  Nest nest(statement_nesting_);
  InitToken(node, Tok(index).position);
  if (!Enter(index, statement_nesting_, MAX_STATEMENT_NESTING)) return index;
  const int32_t kind = Kind(index);
  switch (kind) {
    case TOKEN_END:
      return Error(index, "Unexpected end of code reached.");
    case TOKEN2_FUNCTION:
      index = ParseFunctionCall(index, node);
      break;
    case TOKEN_BEGIN:
      index = ParseBlock(index, node);
      break;
    case TOKEN_IF:
      node.kind = NODE_IF;
      index = ParseExpression(index + 1, AddChild(node));
      if (Failed()) return index;
      index = SkipIf(index, TOKEN_THEN);
      index = ParseStatement(index, AddChild(node));
      if (Failed()) return index;
      // The body has taken its own semicolons, so an else after a ; is still found. With nested
      // ifs the inner one sees the else first and keeps it.
      if (Kind(index) == TOKEN_ELSE) index = ParseStatement(index + 1, AddChild(node));
      break;
    case TOKEN_WHILE:
      node.kind = NODE_WHILE;
      index = ParseExpression(index + 1, AddChild(node));
      if (Failed()) return index;
      index = ParseStatement(SkipIf(index, TOKEN_DO), AddChild(node));
      break;
    case TOKEN_DO:
      node.kind = NODE_DO;
      index = ParseStatement(index + 1, AddChild(node));
      if (Failed()) return index;
      if (Kind(index) != TOKEN_UNTIL) return Error(index, "Keyword until expected.");
      index = ParseExpression(index + 1, AddChild(node));
      break;
    case TOKEN_FOR:
      node.kind = NODE_FOR;
      ++index;
      if (Kind(index) != TOKEN_OPEN) return Error(index, "Symbol ( expected.");
      // The first part is a statement and takes its semicolon itself; the condition is an
      // expression and does not, so the SkipIf after it matters. The children are start,
      // condition, step and body.
      index = ParseStatement(index + 1, AddChild(node));
      if (Failed()) return index;
      index = ParseExpression(SkipIf(index, TOKEN_SEMICOLON), AddChild(node));
      if (Failed()) return index;
      index = ParseStatement(SkipIf(index, TOKEN_SEMICOLON), AddChild(node));
      if (Failed()) return index;
      if (Kind(index) != TOKEN_CLOSE) return Error(index, "Symbol ) expected.");
      index = ParseStatement(index + 1, AddChild(node));
      break;
    case TOKEN_REPEAT:
      node.kind = NODE_REPEAT;
      index = ParseExpression(index + 1, AddChild(node));
      if (Failed()) return index;
      index = ParseStatement(index, AddChild(node));
      break;
    // These have no children, and their token kinds double as node kinds.
    case TOKEN_EXIT:
    case TOKEN_BREAK:
    case TOKEN_CONTINUE:
      node.kind = kind;
      ++index;
      break;
    case TOKEN_WITH:
      node.kind = NODE_WITH;
      index = ParseExpression(index + 1, AddChild(node));
      if (Failed()) return index;
      index = ParseStatement(SkipIf(index, TOKEN_DO), AddChild(node));
      break;
    case TOKEN_RETURN:
      node.kind = NODE_RETURN;
      index = ParseExpression(index + 1, AddChild(node));
      break;
    case TOKEN_SWITCH:
      node.kind = NODE_SWITCH;
      index = ParseExpression(index + 1, AddChild(node));
      if (Failed()) return index;
      if (Kind(index) != TOKEN_BEGIN) return Error(index, "Symbol { expected.");
      index = ParseBlockBody(index + 1, node);
      break;
    // A label is a statement of its own that holds just its value. The statements it leads to are
    // its siblings in the enclosing body, not its children.
    case TOKEN_CASE:
      node.kind = NODE_CASE;
      index = ParseExpression(index + 1, AddChild(node));
      if (Failed()) return index;
      if (Kind(index) != TOKEN_COLON) return Error(index, "Symbol : expected.");
      ++index;
      break;
    case TOKEN_DEFAULT:
      node.kind = NODE_DEFAULT;
      ++index;
      if (Kind(index) != TOKEN_COLON) return Error(index, "Symbol : expected.");
      ++index;
      break;
    case TOKEN_VAR:
      index = ParseDeclaration(index, node, NODE_VAR);
      break;
    case TOKEN_GLOBALVAR:
      index = ParseDeclaration(index, node, NODE_GLOBALVAR);
      break;
    case TOKEN_SEMICOLON:
      break;  // the empty statement keeps kind -1; the ";" goes with the skipping below
    default:
      index = ParseAssignment(index, node);
      break;
  }
  // Testing the flag first keeps Measure from recording a second error on top of the first.
  if (Failed()) return index;
  if (!Measure(node, index)) return index;
  while (Kind(index) == TOKEN_SEMICOLON) ++index;
  return index;
}

// Code that opens with { must end at the matching }, and anything after it is an error. Other code
// is gathered into a block made here, so the root is a NODE_BLOCK either way unless there are no
// tokens but the end.
int32_t Parser::ParseProgramBody(RToken& root) {
  InitToken(root, Tok(0).position);
  if (Kind(0) == TOKEN_END) {
    root.kind = NODE_EMPTY_PROGRAM;
    return 0;
  }
  if (Kind(0) == TOKEN_BEGIN) {
    int32_t index = ParseBlock(0, root);
    if (Failed()) return index;
    if (Kind(index) != TOKEN_END) return Error(index, "Program ends before end of the code.");
    return index;
  }
  root.kind = NODE_BLOCK;
  int32_t index = 0;
  while (Kind(index) != TOKEN_END) {
    index = ParseStatement(index, AddChild(root));
    if (Failed()) return index;
  }
  Measure(root, index);
  return index;
}

}  // namespace

// tokens must hold at least the end token, because the parser reads the first one unchecked. On
// failure root may hold a partly built tree.
bool ParseProgram(CCode& code, const RTokenList2& tokens, RToken& root) {
  ErrorChannel.ErrorRecorded = false;
  Parser parser(code, tokens);
  parser.ParseProgramBody(root);
  return !ErrorChannel.ErrorRecorded;
}

bool ParseExpressionRoot(CCode& code, const RTokenList2& tokens, RToken& root) {
  ErrorChannel.ErrorRecorded = false;
  InitToken(root, tokens.empty() ? 0 : tokens[0].position);
  // An empty list has to be caught here, before a Parser reads its first token.
  if (tokens.empty() || tokens[0].kind == TOKEN_END) {
    root.kind = NODE_CONSTANT;
    root.value = RValue::Real(0);
    return true;
  }
  Parser parser(code, tokens);
  parser.ParseExpression(0, root);
  return !ErrorChannel.ErrorRecorded;
}

}  // namespace qv
