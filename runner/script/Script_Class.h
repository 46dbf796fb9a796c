// One script of the game: its source text as stored in the game data and, once the
// preparation has compiled it, its code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/script/Code_Main.h"

namespace qv {

class CStream;

constexpr int32_t SCRIPT_RECORD_VERSION = 800;

class CScript {
 public:
  CScript() = default;
  ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Frees the compiled code and empties the source.
  void Clear();
  // The record: int32 version 800, then the source. Another version gives false having
  // read nothing more. A record cut short throws EStreamReadError.
  bool LoadFromStream(CStream& stream);
  // Compiles the source as statements, keeping the code whatever the outcome; false
  // leaves the message in ErrorChannel.ErrorText for the caller to report.
  bool Compile();

  const std::string& Source() const { return source_; }
  // Null until compiled.
  const CCode* Code() const { return code_.get(); }

 private:
  std::string source_;
  std::unique_ptr<CCode> code_;
};

}  // namespace qv
