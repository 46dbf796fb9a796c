#include "runner/core/Run_Global.h"

namespace qv {

RGameState GameState;

}  // namespace qv
