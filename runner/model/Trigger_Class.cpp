/*
 * Resets, reads and compiles a single trigger; reading clears it first, so a rejected version
 * leaves an empty trigger.
 */
#include "runner/model/Trigger_Class.h"

#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"

namespace qv {

CTrigger::CTrigger() { Clear(); }

CTrigger::~CTrigger() = default;

void CTrigger::Clear() {
  compiled.reset();
  name.clear();
  condition.clear();
  constant_name.clear();
  moment = TRIGGER_MOMENT_BEGIN;
}

bool CTrigger::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != TRIGGER_VERSION) return false;
  name = stream.ReadString();
  condition = stream.ReadString();
  moment = stream.ReadInteger();
  constant_name = stream.ReadString();
  return true;
}

bool CTrigger::Compile() {
  // Replaced before the compile runs, so a failure leaves the new code object here, not the one
  // from an earlier condition.
  compiled = CCode::Create(condition, false);
  return CompileReportingError(*compiled, "COMPILATION ERROR in condition of trigger " + name, true);
}

}  // namespace qv
