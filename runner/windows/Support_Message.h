// The picture message dialogs; their looks come with the dialogs issue.
#pragma once

#include <memory>

#include "platform/app/Form.h"

namespace qv {

class TMessageForm : public platform::Form {
 public:
  TMessageForm() : platform::Form("MessageForm") {}
};

extern std::unique_ptr<TMessageForm> MessageForm;

}  // namespace qv
