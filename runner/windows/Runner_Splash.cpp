#include "runner/windows/Runner_Splash.h"

namespace qv {

std::unique_ptr<TSplashForm> SplashForm;

}  // namespace qv
