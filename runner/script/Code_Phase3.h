// The parser: the classified tokens of a code object as its tree.
#pragma once

#include "runner/script/Code_Main.h"
#include "runner/script/Code_Phase2.h"

namespace qv {

// A program: statements, optionally wrapped in one block.
bool ParseProgram(CCode& code, const RTokenList2& tokens, RToken& root);
// One expression; an empty text is the constant real 0 and tokens after it are ignored.
bool ParseExpressionRoot(CCode& code, const RTokenList2& tokens, RToken& root);

constexpr const char* NESTING_MESSAGE = "Expression or statement nested too deeply.";

}  // namespace qv
