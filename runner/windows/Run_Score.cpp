#include "runner/windows/Run_Score.h"

namespace qv {

std::unique_ptr<TScoreForm> ScoreForm;

}  // namespace qv
