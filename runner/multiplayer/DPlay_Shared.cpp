#include "runner/multiplayer/DPlay_Shared.h"

#include <vector>

namespace qv {

bool SharedValuesGuaranteed = true;

namespace {

std::vector<RValue> SharedValues;

bool ValidIndex(int32_t index) { return index >= 0 && index <= SHARED_VALUE_MAX_INDEX; }

}  // namespace

void EnsureSharedValues(int32_t count) {
  if (count > static_cast<int32_t>(SharedValues.size())) SharedValues.resize(static_cast<size_t>(count));
}

void ClearSharedValues() { SharedValues.clear(); }

int32_t SharedValueCount() { return static_cast<int32_t>(SharedValues.size()); }

void ReadSharedValue(NetConnection* connection, uint32_t local_player, int32_t index, RValue& value) {
  if (!ValidIndex(index)) return;
  EnsureSharedValues(index + 1);
  PumpMessages(connection, local_player);
  value = SharedValues[static_cast<size_t>(index)];
}

bool WriteSharedValue(NetConnection* connection, uint32_t local_player, int32_t index, const RValue& value) {
  if (!ValidIndex(index)) return false;
  EnsureSharedValues(index + 1);
  TMess update;
  update.player = 0;
  update.kind = 0;
  update.id = index;
  update.value = value;
  if (!SendMultiplayerMessage(connection, local_player, update, SharedValuesGuaranteed)) return false;
  SharedValues[static_cast<size_t>(index)] = value;
  return true;
}

void StoreSharedValue(int32_t index, const RValue& value) {
  if (!ValidIndex(index)) return;
  EnsureSharedValues(index + 1);
  SharedValues[static_cast<size_t>(index)] = value;
}

void SetSharedValueMode(bool guaranteed) { SharedValuesGuaranteed = guaranteed; }

}  // namespace qv
