// The high-score table; its contents come with the high-score issue.
#pragma once

#include <memory>

#include "platform/app/Form.h"

namespace qv {

class TScoreForm : public platform::Form {
 public:
  TScoreForm() : platform::Form("ScoreForm") {}
};

extern std::unique_ptr<TScoreForm> ScoreForm;

}  // namespace qv
