#include "runner/script/Extension_Main.h"

namespace qv {

// The extension packages come with the extensions issue; until then there are none.
int32_t FindExtensionFunctionId(const std::string&) { return -1; }
int32_t GetExtensionFunctionArgCount(int32_t) { return -100; }

}  // namespace qv
