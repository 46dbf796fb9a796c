#include "runner/windows/Support_Message.h"

namespace qv {

std::unique_ptr<TMessageForm> MessageForm;

}  // namespace qv
