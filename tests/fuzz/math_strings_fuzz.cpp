// Any bytes as the arguments of the number texts and of the string and number
// built-ins: nothing may crash, and the texts of reals must read back close to them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/builtins/Function_Library.h"
#include "runner/support/Support_Number_Text.h"
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  double Real() {
    double v = 0;
    if (size >= sizeof v) {
      std::memcpy(&v, data, sizeof v);
      data += sizeof v;
      size -= sizeof v;
    }
    return v;
  }
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Text() {
    size_t n = Byte() % 24;
    if (n > size) n = size;
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
};

void CheckReadsBack(double x, const std::string& text, double tolerance) {
  if (text == "ERROR") return;
  double back = std::strtod(text.c_str(), nullptr);
  if (!(std::fabs(back - x) <= tolerance)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    qv::RegisterAllBuiltinFunctions();
    qv::ScriptSettings().DisplayErrors = false;
    qv::ScriptSettings().WriteErrorLog = false;
    return true;
  }();
  (void)ready;
  Reader in{data, size};
  double x = in.Real();
  int32_t dec = in.Byte() % 24 - 2;
  int32_t tot = in.Byte() % 40;

  std::string s = qv::RealToString(x);
  std::string f = qv::RealToFormattedString(x, tot, dec);
  qv::ShownNumberText(x, ',');
  qv::GeneralNumberText(x, 15, '.');
  qv::WrittenNumberText(x);
  if (static_cast<int32_t>(f.size()) < tot) std::abort();
  if (std::isfinite(x) && std::fabs(x) < 1e9) {
    CheckReadsBack(x, s, 0.005 + std::fabs(x) * 1e-9);
    int32_t d = dec < 0 ? 0 : (dec > 18 ? 18 : dec);
    CheckReadsBack(x, f, 0.5 * std::pow(10.0, -d) + std::fabs(x) * 3e-16);
  }

  // One call of a string or number built-in with fuzzed arguments.
  static const char* names[] = {"string_copy", "string_char_at", "string_delete", "string_insert",
                                "string_pos", "string_count", "string_replace", "string_replace_all",
                                "string_repeat", "real", "chr", "ord", "string_format", "power",
                                "median", "min", "max", "choose", "irandom_range", "logn"};
  const char* name = names[in.Byte() % (sizeof names / sizeof names[0])];
  int32_t id = -1;
  if (!qv::FindFunctionId(name, id)) std::abort();
  int32_t count = qv::GetFunctionArgCount(id);
  int32_t argc = count >= 0 ? count : in.Byte() % 17;
  qv::RValue args[qv::BUILTIN_ARG_SLOTS];
  for (int32_t i = 0; i < argc; ++i) {
    if (in.Byte() & 1) {
      args[i] = qv::RValue::String(in.Text());
    } else {
      // Small whole numbers most of the time, so that positions land inside the texts.
      args[i] = qv::RValue::Real((in.Byte() & 1) ? static_cast<int8_t>(in.Byte()) / 4.0 : in.Real());
    }
  }
  // Lengths the game asks for are made, however long; keep them small here.
  if (std::string(name) == "string_repeat" || std::string(name) == "string_format") {
    args[1].real = std::fmod(args[1].real, 64);
  }
  qv::RValue result;
  qv::BuiltinFunctions()[static_cast<size_t>(id)].handler(nullptr, nullptr, argc, args, result);
  return 0;
}
