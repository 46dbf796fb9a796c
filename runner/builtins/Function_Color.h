// The colour built-ins: colours made from channels and read back, mixed. They only
// compute, so they run when a game is packed too (the graphics family lists them among
// its own, runner/names/Function_Graphics_Table.h).
#pragma once

#include "runner/builtins/Builtin_Handler.h"

namespace qv::color_builtins {

QV_BUILTIN(make_color);
QV_BUILTIN(make_color_hsv);
QV_BUILTIN(color_get_red);
QV_BUILTIN(color_get_green);
QV_BUILTIN(color_get_blue);
QV_BUILTIN(color_get_hue);
QV_BUILTIN(color_get_saturation);
QV_BUILTIN(color_get_value);
QV_BUILTIN(merge_color);

}  // namespace qv::color_builtins
