// A trigger: a named condition in the script language, tested once per step at its
// moment for every instance whose object has an event for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class CCode;
class CStream;

constexpr int32_t TRIGGER_VERSION = 800;

// When in the step the condition is tested; the numbers of the step events.
enum TriggerMoment : int32_t {
  TRIGGER_MOMENT_STEP = 0,   // with the normal step events
  TRIGGER_MOMENT_BEGIN = 1,  // at the beginning of the step
  TRIGGER_MOMENT_END = 2,    // at the end of the step
};

class CTrigger {
 public:
  CTrigger();
  ~CTrigger();
  CTrigger(const CTrigger&) = delete;
  CTrigger& operator=(const CTrigger&) = delete;

  std::string name;
  std::string condition;
  std::unique_ptr<CCode> compiled;  // the compiled condition, or null
  std::string constant_name;        // the identifier scripts use for the trigger's index
  int32_t moment = TRIGGER_MOMENT_BEGIN;

  // Frees the compiled condition and empties the texts; moment 1.
  void Clear();
  // Version 800, then name, condition, moment and constant name; false for another
  // version.
  bool LoadFromStream(CStream& stream);
  // Compiles the condition as statement code (its value is what the code returns). A
  // failure is reported as a fatal error naming the trigger, and the result is false.
  bool Compile();
};

}  // namespace qv
