// The connection and the session: the connection object and its status, the session
// created here or joined, the sessions found and the players present, the local player
// and the last message received; and the session-level operations of the multiplayer
// built-ins. Sessions are found and joined only for the same game (its GameGuid).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/multiplayer/DPlay_Low.h"
#include "runner/multiplayer/DPlay_State.h"

namespace qv {

NetConnection* GetDirectPlayObject();

// ---- Connections: one at a time.
bool InitMultiplayerIPX();
bool InitMultiplayerTCPIP(const std::string& host_text);
bool InitMultiplayerModem(const std::string& modem, const std::string& phone);
bool InitMultiplayerSerial(int32_t port, int32_t baud, int32_t stop_bits, int32_t parity, int32_t flow);
void EndMultiplayer();
// The first address of this machine's interfaces (a loopback one only when there is no
// other); empty when there is none.
std::string GetLocalIPAddress();

// ---- Sessions and players
void SetSessionMode(bool migrate_host);
bool CreateSession(const std::string& session_name, int32_t max_players, const std::string& player_name);
int32_t FindSessions();
std::string GetSessionName(int32_t index);
bool JoinSession(int32_t index, const std::string& player_name);
void EndSession();
int32_t FindPlayers();
std::string GetPlayerName(int32_t index);
uint32_t GetPlayerId(int32_t index);

bool SendMessageToPlayer(uint32_t player, int32_t id, const RValue& value, bool guaranteed);
bool SendMessageToPlayerName(const std::string& name, int32_t id, const RValue& value, bool guaranteed);
bool ReceiveMessageFromPlayer(int32_t filter);
bool ReceiveMessageFromPlayerName(const std::string& name);
std::string GetLastMessagePlayerName();
int32_t CountMessages(int32_t filter);
void ClearMessages(int32_t filter);
bool WriteSharedData(int32_t index, const RValue& value);
RValue ReadSharedData(int32_t index);
void SetSharedDataMode(bool guaranteed);

// Everything back as at program start (tests): MultiplayerState.Reset().
void ResetMultiplayer();

}  // namespace qv
