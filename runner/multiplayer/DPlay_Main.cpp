/*
 * Runs the multiplayer life cycle on the one MultiplayerState object. An Init call makes the
 * connection and sets ConnectionStatus; creating or joining a session then sets SessionStatus, and
 * the calls for messages and shared data do their work only while both are above 0. Those calls
 * add the connection object and the local player id, then hand over to the message queue and the
 * shared values. Lookups by index read the lists left by the last FindSessions or FindPlayers.
 */
#include "runner/multiplayer/DPlay_Main.h"

#include "runner/support/Run_Global.h"
#include "runner/multiplayer/DPlay_Connect.h"
#include "runner/multiplayer/DPlay_Shared.h"

namespace qv {

RMultiplayerState MultiplayerState;

namespace {

namespace pn = platform::net;

// Both statuses are above 0 only after an Init call and a create or join have succeeded, so
// callers may use DirectPlayObject without a null check once this holds.
bool InSession() { return MultiplayerState.ConnectionStatus > 0 && MultiplayerState.SessionStatus > 0; }

bool CreateDirectPlay() {
  if (!MultiplayerState.DirectPlayObject) MultiplayerState.DirectPlayObject = std::make_unique<NetConnection>();
  return true;
}

// Runs one way of connecting and records its status only on success. A failed try leaves
// ConnectionStatus at 0, so another way can be tried, and the connection object already created is
// used again. While a connection exists, a further call returns false and leaves it alone.
template <typename Connect>
bool InitConnection(int32_t status, Connect connect) {
  if (MultiplayerState.ConnectionStatus > 0) return false;
  if (!CreateDirectPlay()) return false;
  if (!connect(MultiplayerState.DirectPlayObject.get())) return false;
  MultiplayerState.ConnectionStatus = status;
  return true;
}

// Registers the player with the connection and keeps the id and name only if that worked.
// FindPlayers lists the local player from these two fields.
bool CreateLocalPlayer(const std::string& name) {
  uint32_t id = 0;
  if (!MultiplayerState.DirectPlayObject || !MultiplayerState.DirectPlayObject->CreatePlayer(name, id)) return false;
  MultiplayerState.LocalPlayerId = id;
  MultiplayerState.LocalPlayerName = name;
  return true;
}

// The first listed player of that exact name.
bool FindPlayerByName(const std::string& name, uint32_t& id) {
  // Refreshes the list first, so a lookup by name also replaces the entries that GetPlayerName and
  // GetPlayerId index. The local player comes first in it and wins over a remote one of the same
  // name.
  FindPlayers();
  for (const pn::RPlayerEntry& p : MultiplayerState.Players) {
    if (p.name == name) {
      id = p.id;
      return true;
    }
  }
  return false;
}

}  // namespace

NetConnection* GetDirectPlayObject() { return MultiplayerState.DirectPlayObject.get(); }

// ConnectIPX always returns false, so this fails and status 1 is not set here.
bool InitMultiplayerIPX() { return InitConnection(1, [](NetConnection* c) { return ConnectIPX(c); }); }

bool InitMultiplayerTCPIP(const std::string& host_text) {
  return InitConnection(2, [&](NetConnection* c) { return ConnectTCPIP(c, host_text); });
}

bool InitMultiplayerModem(const std::string& modem, const std::string& phone) {
  return InitConnection(3, [&](NetConnection* c) { return ConnectModem(c, modem, phone); });
}

bool InitMultiplayerSerial(int32_t port, int32_t baud, int32_t stop_bits, int32_t parity, int32_t flow) {
  return InitConnection(4, [&](NetConnection* c) { return ConnectSerial(c, port, baud, stop_bits, parity, flow); });
}

void EndMultiplayer() {
  if (MultiplayerState.ConnectionStatus == 0) return;
  // The session must end while ConnectionStatus is still above 0 and the object still exists,
  // because EndSession does nothing outside a session and closes through that object.
  if (MultiplayerState.SessionStatus > 0) EndSession();
  MultiplayerState.DirectPlayObject.reset();
  MultiplayerState.ConnectionStatus = 0;
}

std::string GetLocalIPAddress() {
  const std::vector<std::string> addresses = pn::LocalIPv4Addresses();
  return addresses.empty() ? std::string() : addresses.front();
}

void SetSessionMode(bool migrate_host) { MultiplayerState.SessionMigrateHost = migrate_host; }

bool CreateSession(const std::string& session_name, int32_t max_players, const std::string& player_name) {
  if (MultiplayerState.ConnectionStatus <= 0 || MultiplayerState.SessionStatus != 0) return false;
  // Zero or a negative count is passed on as 0; a positive one goes through unchanged.
  const uint32_t maximum = max_players > 0 ? static_cast<uint32_t>(max_players) : 0;
  pn::Guid application;
  std::copy(GameState.GameGuid.begin(), GameState.GameGuid.end(), application.begin());
  if (!MultiplayerState.DirectPlayObject->CreateSession(application, session_name, maximum,
                                                        MultiplayerState.SessionMigrateHost))
    return false;
  if (!CreateLocalPlayer(player_name)) {
    // The session is already open here, so it is closed again when the player cannot be made.
    // SessionStatus is still 0, which lets the caller try again.
    MultiplayerState.DirectPlayObject->Close();
    return false;
  }
  MultiplayerState.SessionStatus = 1;
  return true;
}

// Replaces the list of found sessions and returns its size. Indexes given to GetSessionName and
// JoinSession refer to this latest search; without a connection the old list stays and the result
// is 0.
int32_t FindSessions() {
  if (MultiplayerState.ConnectionStatus <= 0) return 0;
  MultiplayerState.Sessions.clear();
  pn::Guid application;
  std::copy(GameState.GameGuid.begin(), GameState.GameGuid.end(), application.begin());
  MultiplayerState.DirectPlayObject->EnumSessions(application, MultiplayerState.Sessions);
  return static_cast<int32_t>(MultiplayerState.Sessions.size());
}

std::string GetSessionName(int32_t index) {
  if (MultiplayerState.ConnectionStatus <= 0 || index < 0 ||
      index >= static_cast<int32_t>(MultiplayerState.Sessions.size()))
    return std::string();
  return MultiplayerState.Sessions[static_cast<size_t>(index)].name;
}

// Joins an entry of the last FindSessions, so a search must come first: with an empty list every
// index is refused. As in CreateSession, a failure to make the player closes the session again and
// leaves SessionStatus at 0.
bool JoinSession(int32_t index, const std::string& player_name) {
  if (MultiplayerState.ConnectionStatus <= 0 || MultiplayerState.SessionStatus != 0 || index < 0 ||
      index >= static_cast<int32_t>(MultiplayerState.Sessions.size()))
    return false;
  pn::Guid application;
  std::copy(GameState.GameGuid.begin(), GameState.GameGuid.end(), application.begin());
  if (!MultiplayerState.DirectPlayObject->JoinSession(application,
                                                      MultiplayerState.Sessions[static_cast<size_t>(index)]))
    return false;
  if (!CreateLocalPlayer(player_name)) {
    MultiplayerState.DirectPlayObject->Close();
    return false;
  }
  MultiplayerState.SessionStatus = 2;
  return true;
}

// Leaves ConnectionStatus as it is, so a new session can be created or joined without another Init
// call. The queue and the shared values are not emptied here.
void EndSession() {
  if (!InSession()) return;
  MultiplayerState.DirectPlayObject->Close();
  MultiplayerState.SessionStatus = 0;
}

// Rebuilds the list with the local player at index 0 and the remote ones after it: with two remote
// players it returns 3. Outside a session the list is left empty.
int32_t FindPlayers() {
  MultiplayerState.Players.clear();
  if (!InSession()) return 0;
  MultiplayerState.Players.push_back({MultiplayerState.LocalPlayerId, MultiplayerState.LocalPlayerName});
  for (const pn::RPlayerEntry& p : MultiplayerState.DirectPlayObject->RemotePlayers())
    MultiplayerState.Players.push_back(p);
  return static_cast<int32_t>(MultiplayerState.Players.size());
}

std::string GetPlayerName(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(MultiplayerState.Players.size())) return std::string();
  return MultiplayerState.Players[static_cast<size_t>(index)].name;
}

uint32_t GetPlayerId(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(MultiplayerState.Players.size())) return 0;
  return MultiplayerState.Players[static_cast<size_t>(index)].id;
}

bool SendMessageToPlayer(uint32_t player, int32_t id, const RValue& value, bool guaranteed) {
  if (!InSession()) return false;
  TMess m;
  m.player = player;
  m.kind = 1;
  m.id = id;
  m.value = value;
  return SendMultiplayerMessage(MultiplayerState.DirectPlayObject.get(), MultiplayerState.LocalPlayerId, m, guaranteed);
}

bool SendMessageToPlayerName(const std::string& name, int32_t id, const RValue& value, bool guaranteed) {
  if (!InSession()) return false;
  uint32_t player = 0;
  // An unknown name fails here; going on with the initial 0 would address every player.
  if (!FindPlayerByName(name, player)) return false;
  return SendMessageToPlayer(player, id, value, guaranteed);
}

bool ReceiveMessageFromPlayer(int32_t filter) {
  if (!InSession()) return false;
  TMess m;
  if (!ReceiveMultiplayerMessage(MultiplayerState.DirectPlayObject.get(), MultiplayerState.LocalPlayerId, filter, m))
    return false;
  // Replaced only when a message was taken, so after a failed receive the previous message can
  // still be read.
  MultiplayerState.LastMessage = m;
  return true;
}

bool ReceiveMessageFromPlayerName(const std::string& name) {
  if (!InSession()) return false;
  uint32_t player = 0;
  if (!FindPlayerByName(name, player)) return false;
  return ReceiveMessageFromPlayer(static_cast<int32_t>(player));
}

// Looks the sender up among the players present now, so one who has left, or a call outside a
// session, gives "(unknown)".
std::string GetLastMessagePlayerName() {
  std::string name = "(unknown)";
  FindPlayers();
  for (const pn::RPlayerEntry& p : MultiplayerState.Players)
    if (p.id == MultiplayerState.LastMessage.player) name = p.name;
  return name;
}

int32_t CountMessages(int32_t filter) {
  if (!InSession()) return 0;
  return CountMultiplayerMessages(MultiplayerState.DirectPlayObject.get(), MultiplayerState.LocalPlayerId, filter);
}

// The network is pumped before the queue is cleared, so messages that pump collects go too if they
// match the filter, while shared-value updates it brings in are still stored.
void ClearMessages(int32_t filter) {
  if (InSession())
    ClearMultiplayerMessages(MultiplayerState.DirectPlayObject.get(), MultiplayerState.LocalPlayerId, filter);
}

bool WriteSharedData(int32_t index, const RValue& value) {
  if (!InSession()) return false;
  return WriteSharedValue(MultiplayerState.DirectPlayObject.get(), MultiplayerState.LocalPlayerId, index, value);
}

// Outside a session, or with an index out of range, the default RValue is returned.
RValue ReadSharedData(int32_t index) {
  RValue value;
  if (InSession())
    ReadSharedValue(MultiplayerState.DirectPlayObject.get(), MultiplayerState.LocalPlayerId, index, value);
  return value;
}

void SetSharedDataMode(bool guaranteed) { SetSharedValueMode(guaranteed); }

void ResetMultiplayer() { MultiplayerState.Reset(); }

}  // namespace qv
