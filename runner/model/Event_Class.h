// An event of an object (or a time-line moment): its list of actions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Action_Class.h"

namespace qv {

class CStream;

constexpr int32_t EVENT_VERSION = 400;

class CEvent {
 public:
  std::vector<std::unique_ptr<CAction>> actions;

  int32_t ActionCount() const { return static_cast<int32_t>(actions.size()); }
  void Clear() { actions.clear(); }
  // The action at position, or null.
  CAction* GetAction(int32_t position) const {
    if (position < 0 || position >= ActionCount()) return nullptr;
    return actions[static_cast<size_t>(position)].get();
  }
  void AddCodeAction(const std::string& text);
  // Another version leaves the event empty and succeeds; false for a damaged record.
  bool LoadFromStream(CStream& stream);
  // Compiles each action in order with CurrentEventAction at its position.
  bool CompileActions();
};

}  // namespace qv
