#include "runner/support/Run_Global.h"

namespace qv {

RGameState GameState;

}  // namespace qv
