// The colour built-ins: colours made from channels and read back, mixed. They only
// compute, so they run when a game is packed too (the graphics family lists them among
// its own, runner/names/Function_Graphics_Table.h).
#pragma once

#include <cstdint>

#include "runner/script/Code_Value.h"

namespace qv {

class CInstance;

namespace color_builtins {

void make_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void make_color_hsv(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void color_get_red(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void color_get_green(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void color_get_blue(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void color_get_hue(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void color_get_saturation(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void color_get_value(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);
void merge_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result);

}  // namespace color_builtins
}  // namespace qv
