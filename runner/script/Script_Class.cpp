/*
 * Reads a script's source from its record and compiles it on request; loading clears both first,
 * so old code cannot outlive its source.
 */
#include "runner/script/Script_Class.h"

#include "runner/support/Support_Stream.h"

namespace qv {

CScript::~CScript() = default;

void CScript::Clear() {
  code_.reset();
  source_.clear();
}

bool CScript::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != SCRIPT_RECORD_VERSION) return false;
  source_ = stream.ReadString();
  return true;
}

bool CScript::Compile() {
  code_ = CCode::Create(source_, false);
  return code_->Compile();
}

}  // namespace qv
