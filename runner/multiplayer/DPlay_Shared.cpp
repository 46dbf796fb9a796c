/*
 * Keeps this player's copy of the shared values in MultiplayerState and grows it on demand. Writes
 * go out as messages of kind 0; PumpMessages hands incoming ones to StoreSharedValue, so a read
 * pumps first and then looks at the copy.
 */
#include "runner/multiplayer/DPlay_Shared.h"

#include <vector>

#include "runner/multiplayer/DPlay_State.h"

namespace qv {

namespace {

bool ValidIndex(int32_t index) { return index >= 0 && index <= SHARED_VALUE_MAX_INDEX; }

}  // namespace

// Only grows the array: a count at or below the present size, even a negative one, changes
// nothing.
void EnsureSharedValues(int32_t count) {
  std::vector<RValue>& values = MultiplayerState.SharedValues;
  if (count > static_cast<int32_t>(values.size())) values.resize(static_cast<size_t>(count));
}

void ClearSharedValues() { MultiplayerState.SharedValues.clear(); }

int32_t SharedValueCount() { return static_cast<int32_t>(MultiplayerState.SharedValues.size()); }

void ReadSharedValue(NetConnection* connection, uint32_t local_player, int32_t index, RValue& value) {
  if (!ValidIndex(index)) return;
  EnsureSharedValues(index + 1);
  PumpMessages(connection, local_player);
  // Indexed only after the pump, since an update stored during it may resize the array and move
  // its elements.
  value = MultiplayerState.SharedValues[static_cast<size_t>(index)];
}

bool WriteSharedValue(NetConnection* connection, uint32_t local_player, int32_t index, const RValue& value) {
  if (!ValidIndex(index)) return false;
  EnsureSharedValues(index + 1);
  TMess update;
  update.player = 0;
  update.kind = 0;
  update.id = index;
  update.value = value;
  // A failed send keeps the old value, though the array may already have grown.
  if (!SendMultiplayerMessage(connection, local_player, update, MultiplayerState.SharedValuesGuaranteed)) return false;
  MultiplayerState.SharedValues[static_cast<size_t>(index)] = value;
  return true;
}

void StoreSharedValue(int32_t index, const RValue& value) {
  if (!ValidIndex(index)) return;
  EnsureSharedValues(index + 1);
  MultiplayerState.SharedValues[static_cast<size_t>(index)] = value;
}

void SetSharedValueMode(bool guaranteed) { MultiplayerState.SharedValuesGuaranteed = guaranteed; }

}  // namespace qv
