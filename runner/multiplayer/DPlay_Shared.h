// Shared values: one array of script values common to the players of a session. A write
// is broadcast to every other player; each reads its own copy, refreshed from the
// incoming messages at the moment of reading. Indexes 0 to 1000000.
#pragma once

#include <cstdint>

#include "runner/multiplayer/DPlay_Low.h"

namespace qv {

constexpr int32_t SHARED_VALUE_MAX_INDEX = 1000000;


void EnsureSharedValues(int32_t count);
void ClearSharedValues();
int32_t SharedValueCount();
// An index outside 0..1000000 leaves the value as the caller preset it.
void ReadSharedValue(NetConnection* connection, uint32_t local_player, int32_t index, RValue& value);
// Sent first; stored here only when the send succeeded.
bool WriteSharedValue(NetConnection* connection, uint32_t local_player, int32_t index, const RValue& value);
void StoreSharedValue(int32_t index, const RValue& value);
void SetSharedValueMode(bool guaranteed);

}  // namespace qv
