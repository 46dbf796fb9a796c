// Extension packages: their functions as callables of the script language.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The id of the first function of that name over the packages in order; -1 when none.
int32_t FindExtensionFunctionId(const std::string& name);
// The declared argument count of the extension function with that id; -100 when none.
int32_t GetExtensionFunctionArgCount(int32_t id);

}  // namespace qv
