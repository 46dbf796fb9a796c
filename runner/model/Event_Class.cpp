#include "runner/model/Event_Class.h"

#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {
// An action record of another version is its version alone (the action stays cleared
// and the next record follows), so 4 bytes is all a stored count can be held to.
constexpr int64_t MIN_ACTION_BYTES = 4;
}  // namespace

void CEvent::AddCodeAction(const std::string& text) { actions.push_back(CAction::CreateCode(text)); }

bool CEvent::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != EVENT_VERSION) return true;
  const int32_t count = stream.ReadInteger();
  if (count < 0 || count > stream.Remaining() / MIN_ACTION_BYTES) return false;
  actions.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto action = std::make_unique<CAction>();
    if (!action->LoadFromStream(stream)) return false;
    actions.push_back(std::move(action));
  }
  return true;
}

bool CEvent::CompileActions() {
  for (int32_t i = 0; i < ActionCount(); ++i) {
    GameState.CurrentEventAction = i;
    if (!actions[static_cast<size_t>(i)]->Compile()) return false;
  }
  return true;
}

}  // namespace qv
