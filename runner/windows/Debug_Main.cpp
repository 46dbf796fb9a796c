#include "runner/windows/Debug_Main.h"

namespace qv {

std::unique_ptr<TDebugForm> DebugForm;

}  // namespace qv
