// One action of an event's list: a plain action that calls a function, a code action,
// or a structure action (block, else, repeat, exit) that steers the list. Read from the
// game data, compiled once at preparation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "runner/script/Code_Main.h"

namespace qv {

class CStream;

enum : int32_t {
  ACTION_NORMAL = 0,
  ACTION_BEGIN_BLOCK = 1,
  ACTION_END_BLOCK = 2,
  ACTION_ELSE = 3,
  ACTION_EXIT = 4,
  ACTION_REPEAT = 5,
  ACTION_VARIABLE = 6,
  ACTION_CODE = 7,
};

enum : int32_t { EXECUTE_NOTHING = 0, EXECUTE_FUNCTION = 1, EXECUTE_CODE = 2 };

enum : int32_t {
  ARGUMENT_CONSTANT = -1,
  ARGUMENT_EXPRESSION = 0,
  ARGUMENT_STRING = 1,
  ARGUMENT_BOTH = 2,
  ARGUMENT_TEXT = 15,
};

// The most arguments an action has; the runner's argument array holds this many.
constexpr int32_t ACTION_MAX_ARGUMENTS = 8;
constexpr int32_t ACTION_VERSION = 440;

class CAction {
 public:
  CAction() = default;
  explicit CAction(int32_t kind) : kind(kind) {}
  // A code action holding text (the engine side of object_event_add).
  static std::unique_ptr<CAction> CreateCode(const std::string& text);

  void Clear();
  // Reads the record; another version leaves the action cleared and still succeeds.
  // False only for a damaged record (a count outside 0..8). A function name that names
  // no function is shown in a message box and the action then does nothing.
  bool LoadFromStream(CStream& stream);
  // Compiles the code and the arguments; a failure is reported as a fatal error.
  bool Compile();

  int32_t library_id = 0;
  int32_t action_id = 0;
  int32_t kind = ACTION_NORMAL;
  bool may_be_relative = false;
  bool is_question = false;
  bool uses_applies_to = false;
  int32_t execution_type = EXECUTE_NOTHING;
  int32_t function_id = -1;
  std::string function_name;  // as stored; kept for messages
  std::string code;
  std::unique_ptr<CCode> compiled_code;
  int32_t argument_count = 0;
  std::array<int32_t, ACTION_MAX_ARGUMENTS> argument_kinds{};
  int32_t applies_to = -1;
  bool relative = false;
  std::array<std::string, ACTION_MAX_ARGUMENTS> argument_texts;
  std::array<RValue, ACTION_MAX_ARGUMENTS> argument_values;
  std::array<std::unique_ptr<CCode>, ACTION_MAX_ARGUMENTS> argument_codes;
  bool not_flag = false;  // a question's answer is inverted
};

// Tells the player in a message box that an action names no function.
void ShowActionFunctionMissing(const std::string& name);

}  // namespace qv
