// The debugger window; its views and commands come with the debugger issue.
#pragma once

#include <memory>

#include "platform/app/Form.h"

namespace qv {

class TDebugForm : public platform::Form {
 public:
  TDebugForm() : platform::Form("DebugForm") {}
};

extern std::unique_ptr<TDebugForm> DebugForm;

}  // namespace qv
