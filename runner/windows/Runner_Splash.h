// The splash window; its kinds come with the splash issue.
#pragma once

#include <memory>

#include "platform/app/Form.h"

namespace qv {

class TSplashForm : public platform::Form {
 public:
  TSplashForm() : platform::Form("SplashForm") {}
};

extern std::unique_ptr<TSplashForm> SplashForm;

}  // namespace qv
