/*
 * Loads the action libraries' initialization texts into LibraryInitCode, emptying the list first,
 * so a section of another version leaves no texts from an earlier load.
 */
#include "runner/core/Event_Main.h"

#include "runner/core/Resource_Section.h"

namespace qv {

std::vector<std::string> LibraryInitCode;

bool LoadLibraryInitCode(CStream& stream) {
  LibraryInitCode.clear();
  if (stream.ReadInteger() != 500) return false;
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, 4);
  LibraryInitCode.resize(static_cast<size_t>(count));
  for (std::string& text : LibraryInitCode) text = stream.ReadString();
  return true;
}

}  // namespace qv
