/*
 * Turns the stored record of an action into a form that is ready to run. LoadFromStream fills the
 * fields from the game data, or CreateCode sets up a code action from a text; Compile then
 * rewrites those same fields. Variable and code actions become normal ones that carry source code,
 * and each argument ends up as a constant value or a compiled expression. Compile empties the
 * texts it has used, so it is meant to run once after a load.
 */
#include "runner/model/Action_Class.h"

#include "platform/app/Dialog.h"
#include "runner/model/Event_Type.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"

namespace qv {

void ShowActionFunctionMissing(const std::string& name) {
  platform::ShowMessage("Failed to locate action function " + name);
}

// The text goes into the first argument and not into code, because Compile overwrites code from
// there for this kind. Nothing is compiled yet.
std::unique_ptr<CAction> CAction::CreateCode(const std::string& text) {
  auto action = std::make_unique<CAction>(ACTION_CODE);
  action->execution_type = EXECUTE_CODE;
  action->argument_texts[0] = text;
  return action;
}

void CAction::Clear() {
  library_id = 0;
  action_id = 0;
  kind = ACTION_NORMAL;
  may_be_relative = is_question = uses_applies_to = false;
  execution_type = EXECUTE_NOTHING;
  function_id = -1;
  function_name.clear();
  code.clear();
  compiled_code.reset();
  argument_count = 0;
  // 0 is ARGUMENT_EXPRESSION, so an argument for which the record holds no kind is compiled as an
  // expression.
  argument_kinds.fill(0);
  applies_to = -1;
  relative = false;
  for (auto& t : argument_texts) t.clear();
  for (auto& v : argument_values) v = RValue();
  for (auto& c : argument_codes) c.reset();
  not_flag = false;
}

namespace {

bool ValidCount(int32_t n) { return n >= 0 && n <= ACTION_MAX_ARGUMENTS; }

// Compiles text; on failure reports prefix + CR + the compiler's message as a fatal
// error and gives null. An action of a time-line moment is reported with its place (the
// action number, the step and the time line), since the text alone would not say which
// of the time lines' many moments failed.
std::unique_ptr<CCode> CompileOrReport(const std::string& text, bool isExpression, const std::string& prefix) {
  auto code = CCode::Create(text, isExpression);
  if (CompileReportingError(*code, prefix, true,
                            GameState.CurrentEventType == EVENT_TIMELINE ? ShowRuntimeError : ReportError))
    return code;
  return nullptr;
}

}  // namespace

bool CAction::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != ACTION_VERSION) return true;
  library_id = stream.ReadInteger();
  action_id = stream.ReadInteger();
  kind = stream.ReadInteger();
  may_be_relative = stream.ReadBoolean();
  is_question = stream.ReadBoolean();
  uses_applies_to = stream.ReadBoolean();
  execution_type = stream.ReadInteger();
  function_name = stream.ReadString();
  code = stream.ReadString();
  argument_count = stream.ReadInteger();
  const int32_t kinds = stream.ReadInteger();
  // Checked before the loops, since the counts index arrays of 8 slots: 8 passes, 9 and -1 fail.
  // The fields read so far keep their values.
  if (!ValidCount(argument_count) || !ValidCount(kinds)) return false;
  for (int32_t k = 0; k < kinds; ++k) argument_kinds[static_cast<size_t>(k)] = stream.ReadInteger();
  applies_to = stream.ReadInteger();
  relative = stream.ReadBoolean();
  const int32_t texts = stream.ReadInteger();
  if (!ValidCount(texts)) return false;
  for (int32_t k = 0; k < texts; ++k) argument_texts[static_cast<size_t>(k)] = stream.ReadString();
  not_flag = stream.ReadBoolean();
  // The name is resolved once, here; when it is not found, function_id keeps the -1 that Clear
  // gave it.
  if (execution_type == EXECUTE_FUNCTION) {
    int32_t id = -1;
    if (FindFunctionId(function_name, id))
      function_id = id;
    else
      ShowActionFunctionMissing(function_name);
  }
  return true;
}

bool CAction::Compile() {
  if (kind == ACTION_VARIABLE) {
    // With the texts "x" and "5" this gives "x = 5", or "x += 5" when relative. The count becomes
    // 0 so that the loop below does not compile the two texts as arguments as well.
    code = argument_texts[0] + (relative ? " += " : " = ") + argument_texts[1];
    kind = ACTION_NORMAL;
    argument_count = 0;
  } else if (kind == ACTION_CODE) {
    code = argument_texts[0];
    kind = ACTION_NORMAL;
    argument_count = 0;
  }
  if (execution_type == EXECUTE_CODE) {
    compiled_code = CompileOrReport(code, false, "COMPILATION ERROR in code action");
    if (!compiled_code) return false;
    code.clear();
  }
  for (int32_t k = 0; k < argument_count; ++k) {
    const size_t i = static_cast<size_t>(k);
    std::string& text = argument_texts[i];
    int32_t& argKind = argument_kinds[i];
    // The first character decides: a text that starts with a quote is compiled as an expression,
    // while hello without quotes, or an empty text, is taken literally.
    if (argKind == ARGUMENT_BOTH)
      argKind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? ARGUMENT_EXPRESSION : ARGUMENT_STRING;
    if (argKind == ARGUMENT_STRING || argKind == ARGUMENT_TEXT) {
      argument_values[i] = RValue::String(text);
      argKind = ARGUMENT_CONSTANT;
    } else {
      auto expression = CompileOrReport(text, true, "COMPILATION ERROR in argument " + std::to_string(k));
      if (!expression) return false;
      // An expression that compiled to a constant keeps only its value; the compiled object is
      // dropped at the end of this pass.
      if (expression->mode == CODE_CONSTANT) {
        argument_values[i] = expression->constant;
        argKind = ARGUMENT_CONSTANT;
      } else {
        argKind = ARGUMENT_EXPRESSION;
        argument_codes[i] = std::move(expression);
      }
    }
    text.clear();
  }
  return true;
}

}  // namespace qv
