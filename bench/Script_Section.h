// A scripts section as the game data holds it, for benchmarks that load real scripts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runner/support/Support_Stream.h"
#include "runner/script/Script_Main.h"

namespace bench {

// The section holding the scripts (name, source) in order, read position at its start.
inline qv::CStream ScriptSection(const std::vector<std::pair<std::string, std::string>>& scripts) {
  qv::CStream section;
  section.WriteInteger(qv::SCRIPT_SECTION_VERSION);
  section.WriteInteger(static_cast<int32_t>(scripts.size()));
  for (const auto& [name, source] : scripts) {
    qv::CStream block;
    block.WriteBoolean(true);
    block.WriteString(name);
    block.WriteInteger(qv::SCRIPT_RECORD_VERSION);
    block.WriteString(source);
    section.WriteCompressedStream(block.Bytes());
  }
  section.Seek(0);
  return section;
}

}  // namespace bench
