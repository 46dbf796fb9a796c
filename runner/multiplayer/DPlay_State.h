// The multiplayer state, one object: the connection and the session (DPlay_Main), the
// queue of received script messages (DPlay_Low) and the shared values (DPlay_Shared).
// Reset gives back the state at program start.
#pragma once

#include <cstdint>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetProtocol.h"
#include "runner/multiplayer/DPlay_Low.h"

namespace qv {

struct RQueueEntry {
  TMess message;
  bool read = false;
};

struct RMultiplayerState {
  // Gone first on Reset, before the state it fed.
  std::unique_ptr<NetConnection> DirectPlayObject;
  // 0 not connected, 1 IPX, 2 TCP/IP, 3 modem, 4 serial.
  int32_t ConnectionStatus = 0;
  // 0 no session, 1 created here, 2 joined.
  int32_t SessionStatus = 0;
  bool SessionMigrateHost = false;
  uint32_t LocalPlayerId = 0;
  std::string LocalPlayerName;
  TMess LastMessage;
  std::vector<platform::net::RSessionEntry> Sessions;  // found by FindSessions
  std::vector<platform::net::RPlayerEntry> Players;    // found by FindPlayers

  std::vector<RQueueEntry> Queue;  // at most MESSAGE_QUEUE_SIZE entries
  size_t FirstUnread = 0;
  // What one pump takes from the connection, its buffers kept from pump to pump.
  std::vector<platform::net::RReceived> Received;
  // The time spent filling the queue from the network in the step PumpStep, since
  // PumpSince; the game's last call on the queue, and how long before it the one ahead.
  int32_t PumpStep = -1;
  std::chrono::steady_clock::time_point PumpSince;
  std::chrono::steady_clock::duration PumpSpent{};
  int32_t PumpsHeld = 0;  // the calls that did not pump since the step's time ran out
  std::chrono::steady_clock::time_point LastCall;
  std::chrono::steady_clock::duration CallGap{};

  bool SharedValuesGuaranteed = true;
  std::vector<RValue> SharedValues;

  void Reset() { *this = RMultiplayerState(); }
};
extern RMultiplayerState MultiplayerState;

}  // namespace qv
