// Multiplayer messages: the script message or shared-value update that players
// exchange, its wire form, the program's own queue of received script messages, and the
// pump that empties the connection's incoming payloads into it. Nothing arrives in the
// background: messages are collected when the game asks for messages or shared values.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/net/NetSession.h"
#include "runner/script/Code_Value.h"

namespace qv {

using platform::net::NetConnection;

// One message: on a received one the sender, on one to send the receiver (0 = every
// player); kind 1 a script message, 0 a shared-value update (whose id is the index).
struct TMess {
  uint32_t player = 0;
  uint8_t kind = 0;
  int32_t id = 0;
  RValue value;
};

constexpr int32_t MESSAGE_QUEUE_SIZE = 4000;
constexpr int32_t MESSAGE_TEXT_MAX = 32000;

// Wire form: kind (1), id (4), is text (1), then the length (4) and bytes of a text (at
// most 32000, a longer one cut) or the real (8). Little endian, no padding.
std::vector<uint8_t> EncodeMessage(const TMess& message);
// Reads as far as the bytes allow: a text's length is held to 32000 and to what arrived,
// fields missing at the end read as zero. The player is left for the caller.
TMess DecodeMessage(const uint8_t* data, size_t size);

// The queue of received script messages. A filter of 0 matches every message; any other
// matches the messages whose sender id, read as unsigned, equals it (so a negative filter
// matches none).
void AddMessage(TMess message);  // dropped when 4000 stay unread after compaction
void CompactMessageQueue();
bool TakeMessage(int32_t filter, TMess& message);  // the oldest unread match, marked read
int32_t CountQueuedMessages(int32_t filter);
void ClearQueuedMessages(int32_t filter);
void ResetMessageQueue();  // empty, as at program start (tests)

bool PumpMessages(NetConnection* connection, uint32_t local_player);
bool SendMultiplayerMessage(NetConnection* connection, uint32_t local_player, const TMess& message, bool guaranteed);
bool ReceiveMultiplayerMessage(NetConnection* connection, uint32_t local_player, int32_t filter, TMess& message);
int32_t CountMultiplayerMessages(NetConnection* connection, uint32_t local_player, int32_t filter);
void ClearMultiplayerMessages(NetConnection* connection, uint32_t local_player, int32_t filter);

}  // namespace qv
