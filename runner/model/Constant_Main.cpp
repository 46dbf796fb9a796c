#include "runner/model/Constant_Main.h"

#include "runner/support/Resource_Section.h"

namespace qv {

std::vector<std::string> UserConstantNames;
std::vector<std::string> UserConstantValues;
int32_t UserConstantCount = 0;

void ClearUserConstants() {
  UserConstantNames.clear();
  UserConstantValues.clear();
  UserConstantCount = 0;
}

bool LoadUserConstants(CStream& stream) {
  ClearUserConstants();
  if (stream.ReadInteger() != 800) return false;
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, 8);  // two string lengths at least
  UserConstantNames.resize(static_cast<size_t>(count));
  UserConstantValues.resize(static_cast<size_t>(count));
  UserConstantCount = count;
  for (int32_t i = 0; i < count; ++i) {
    UserConstantNames[static_cast<size_t>(i)] = stream.ReadString();
    UserConstantValues[static_cast<size_t>(i)] = stream.ReadString();
  }
  return true;
}

}  // namespace qv
