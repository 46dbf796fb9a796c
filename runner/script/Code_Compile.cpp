// The compiler's pipeline: the one place that knows the four phases and their order
// (lexer, identifier classes, parser, tree finishing). Everything else compiles through
// CCode::Compile and sees the phases no more.
#include "runner/script/Code_Main.h"
#include "runner/script/Code_Phase1.h"
#include "runner/script/Code_Phase2.h"
#include "runner/script/Code_Phase3.h"
#include "runner/script/Code_Phase4.h"

namespace qv {

bool CCode::Compile() {
  if (compiled) {
    RecordCodeError(*this, 0, "Internal Error: Recompiling compiled code.");
    return false;
  }
  RTokenList1 tokens1;
  if (!Tokenize(*this, tokens1)) return false;
  RTokenList2 tokens2;
  if (!ClassifyTokens(*this, tokens1, tokens2)) return false;
  tokens1 = RTokenList1();
  bool parsed = mode == CODE_PROGRAM ? ParseProgram(*this, tokens2, root)
                                     : ParseExpressionRoot(*this, tokens2, root);
  if (!parsed) return false;
  tokens2 = RTokenList2();
  if (!FinishTree(*this, root)) return false;
  if (mode == CODE_EXPRESSION && root.kind == NODE_CONSTANT) {
    constant = root.value;
    mode = CODE_CONSTANT;
  }
  compiled = true;
  return true;
}

}  // namespace qv
