// Arithmetic, random numbers, strings and conversions, plane geometry.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Math.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 135 to 197.
constexpr BuiltinTableEntry kMathFunctions[] = {
    // Kinds and random numbers
    {"is_real", NotAvailable<"is_real">, 1},
    {"is_string", NotAvailable<"is_string">, 1},
    {"random", NotAvailable<"random">, 1},
    {"random_range", NotAvailable<"random_range">, 2},
    {"irandom", NotAvailable<"irandom">, 1},
    {"irandom_range", NotAvailable<"irandom_range">, 2},
    {"random_set_seed", NotAvailable<"random_set_seed">, 1},
    {"random_get_seed", NotAvailable<"random_get_seed">, 0},
    {"randomize", NotAvailable<"randomize">, 0},

    // Numeric functions
    {"abs", NotAvailable<"abs">, 1},
    {"round", NotAvailable<"round">, 1},
    {"floor", NotAvailable<"floor">, 1},
    {"ceil", NotAvailable<"ceil">, 1},
    {"sign", NotAvailable<"sign">, 1},
    {"frac", NotAvailable<"frac">, 1},
    {"sqrt", NotAvailable<"sqrt">, 1},
    {"sqr", NotAvailable<"sqr">, 1},
    {"exp", NotAvailable<"exp">, 1},
    {"ln", NotAvailable<"ln">, 1},
    {"log2", NotAvailable<"log2">, 1},
    {"log10", NotAvailable<"log10">, 1},
    {"sin", NotAvailable<"sin">, 1},
    {"cos", NotAvailable<"cos">, 1},
    {"tan", NotAvailable<"tan">, 1},
    {"arcsin", NotAvailable<"arcsin">, 1},
    {"arccos", NotAvailable<"arccos">, 1},
    {"arctan", NotAvailable<"arctan">, 1},
    {"arctan2", NotAvailable<"arctan2">, 2},
    {"degtorad", NotAvailable<"degtorad">, 1},
    {"radtodeg", NotAvailable<"radtodeg">, 1},
    {"power", NotAvailable<"power">, 2},
    {"logn", NotAvailable<"logn">, 2},

    // Over any number of arguments
    {"min", NotAvailable<"min">, -1},
    {"max", NotAvailable<"max">, -1},
    {"min3", NotAvailable<"min3">, 3},
    {"max3", NotAvailable<"max3">, 3},
    {"mean", NotAvailable<"mean">, -1},
    {"median", NotAvailable<"median">, -1},
    {"choose", NotAvailable<"choose">, -1},

    // Strings and conversions
    {"real", NotAvailable<"real">, 1},
    {"string", NotAvailable<"string">, 1},
    {"string_format", NotAvailable<"string_format">, 3},
    {"chr", NotAvailable<"chr">, 1},
    {"ord", NotAvailable<"ord">, 1},
    {"string_length", NotAvailable<"string_length">, 1},
    {"string_pos", NotAvailable<"string_pos">, 2},
    {"string_copy", NotAvailable<"string_copy">, 3},
    {"string_char_at", NotAvailable<"string_char_at">, 2},
    {"string_delete", NotAvailable<"string_delete">, 3},
    {"string_insert", NotAvailable<"string_insert">, 3},
    {"string_lower", NotAvailable<"string_lower">, 1},
    {"string_upper", NotAvailable<"string_upper">, 1},
    {"string_repeat", NotAvailable<"string_repeat">, 2},
    {"string_letters", NotAvailable<"string_letters">, 1},
    {"string_digits", NotAvailable<"string_digits">, 1},
    {"string_lettersdigits", NotAvailable<"string_lettersdigits">, 1},
    {"string_replace", NotAvailable<"string_replace">, 3},
    {"string_replace_all", NotAvailable<"string_replace_all">, 3},
    {"string_count", NotAvailable<"string_count">, 2},

    // Plane geometry
    {"point_distance", NotAvailable<"point_distance">, 4},
    {"point_direction", NotAvailable<"point_direction">, 4},
    {"lengthdir_x", NotAvailable<"lengthdir_x">, 2},
    {"lengthdir_y", NotAvailable<"lengthdir_y">, 2},
};

}  // namespace

void RegisterMathFunctions() {
  RegisterBuiltinTable(kMathFunctions);
}

}  // namespace qv
