#include "runner/multiplayer/DPlay_Main.h"

#include "runner/support/Run_Global.h"
#include "runner/multiplayer/DPlay_Connect.h"
#include "runner/multiplayer/DPlay_Shared.h"

namespace qv {

int32_t ConnectionStatus = 0;
int32_t SessionStatus = 0;
bool SessionMigrateHost = false;
uint32_t LocalPlayerId = 0;
std::string LocalPlayerName;
TMess LastMessage;

namespace {

namespace pn = platform::net;

std::unique_ptr<NetConnection> DirectPlayObject;
std::vector<pn::RSessionEntry> Sessions;
std::vector<pn::RPlayerEntry> Players;

bool InSession() { return ConnectionStatus > 0 && SessionStatus > 0; }

bool CreateDirectPlay() {
  if (!DirectPlayObject) DirectPlayObject = std::make_unique<NetConnection>();
  return true;
}

template <typename Connect>
bool InitConnection(int32_t status, Connect connect) {
  if (ConnectionStatus > 0) return false;
  if (!CreateDirectPlay()) return false;
  if (!connect(DirectPlayObject.get())) return false;
  ConnectionStatus = status;
  return true;
}

bool CreateLocalPlayer(const std::string& name) {
  uint32_t id = 0;
  if (!DirectPlayObject || !DirectPlayObject->CreatePlayer(name, id)) return false;
  LocalPlayerId = id;
  LocalPlayerName = name;
  return true;
}

// The first listed player of that exact name.
bool FindPlayerByName(const std::string& name, uint32_t& id) {
  FindPlayers();
  for (const pn::RPlayerEntry& p : Players) {
    if (p.name == name) {
      id = p.id;
      return true;
    }
  }
  return false;
}

}  // namespace

NetConnection* GetDirectPlayObject() { return DirectPlayObject.get(); }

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
  if (ConnectionStatus == 0) return;
  if (SessionStatus > 0) EndSession();
  DirectPlayObject.reset();
  ConnectionStatus = 0;
}

std::string GetLocalIPAddress() {
  const std::vector<std::string> addresses = pn::LocalIPv4Addresses();
  return addresses.empty() ? std::string() : addresses.front();
}

void SetSessionMode(bool migrate_host) { SessionMigrateHost = migrate_host; }

bool CreateSession(const std::string& session_name, int32_t max_players, const std::string& player_name) {
  if (ConnectionStatus <= 0 || SessionStatus != 0) return false;
  const uint32_t maximum = max_players > 0 ? static_cast<uint32_t>(max_players) : 0;
  pn::Guid application;
  std::copy(GameGuid.begin(), GameGuid.end(), application.begin());
  if (!DirectPlayObject->CreateSession(application, session_name, maximum, SessionMigrateHost)) return false;
  if (!CreateLocalPlayer(player_name)) {
    DirectPlayObject->Close();
    return false;
  }
  SessionStatus = 1;
  return true;
}

int32_t FindSessions() {
  if (ConnectionStatus <= 0) return 0;
  Sessions.clear();
  pn::Guid application;
  std::copy(GameGuid.begin(), GameGuid.end(), application.begin());
  DirectPlayObject->EnumSessions(application, Sessions);
  return static_cast<int32_t>(Sessions.size());
}

std::string GetSessionName(int32_t index) {
  if (ConnectionStatus <= 0 || index < 0 || index >= static_cast<int32_t>(Sessions.size())) return std::string();
  return Sessions[static_cast<size_t>(index)].name;
}

bool JoinSession(int32_t index, const std::string& player_name) {
  if (ConnectionStatus <= 0 || SessionStatus != 0 || index < 0 || index >= static_cast<int32_t>(Sessions.size()))
    return false;
  pn::Guid application;
  std::copy(GameGuid.begin(), GameGuid.end(), application.begin());
  if (!DirectPlayObject->JoinSession(application, Sessions[static_cast<size_t>(index)])) return false;
  if (!CreateLocalPlayer(player_name)) {
    DirectPlayObject->Close();
    return false;
  }
  SessionStatus = 2;
  return true;
}

void EndSession() {
  if (!InSession()) return;
  DirectPlayObject->Close();
  SessionStatus = 0;
}

int32_t FindPlayers() {
  Players.clear();
  if (!InSession()) return 0;
  Players.push_back({LocalPlayerId, LocalPlayerName});
  for (const pn::RPlayerEntry& p : DirectPlayObject->RemotePlayers()) Players.push_back(p);
  return static_cast<int32_t>(Players.size());
}

std::string GetPlayerName(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Players.size())) return std::string();
  return Players[static_cast<size_t>(index)].name;
}

uint32_t GetPlayerId(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Players.size())) return 0;
  return Players[static_cast<size_t>(index)].id;
}

bool SendMessageToPlayer(uint32_t player, int32_t id, const RValue& value, bool guaranteed) {
  if (!InSession()) return false;
  TMess m;
  m.player = player;
  m.kind = 1;
  m.id = id;
  m.value = value;
  return SendMultiplayerMessage(DirectPlayObject.get(), LocalPlayerId, m, guaranteed);
}

bool SendMessageToPlayerName(const std::string& name, int32_t id, const RValue& value, bool guaranteed) {
  if (!InSession()) return false;
  uint32_t player = 0;
  if (!FindPlayerByName(name, player)) return false;
  return SendMessageToPlayer(player, id, value, guaranteed);
}

bool ReceiveMessageFromPlayer(int32_t filter) {
  if (!InSession()) return false;
  TMess m;
  if (!ReceiveMultiplayerMessage(DirectPlayObject.get(), LocalPlayerId, filter, m)) return false;
  LastMessage = m;
  return true;
}

bool ReceiveMessageFromPlayerName(const std::string& name) {
  if (!InSession()) return false;
  uint32_t player = 0;
  if (!FindPlayerByName(name, player)) return false;
  return ReceiveMessageFromPlayer(static_cast<int32_t>(player));
}

std::string GetLastMessagePlayerName() {
  std::string name = "(unknown)";
  FindPlayers();
  for (const pn::RPlayerEntry& p : Players)
    if (p.id == LastMessage.player) name = p.name;
  return name;
}

int32_t CountMessages(int32_t filter) {
  if (!InSession()) return 0;
  return CountMultiplayerMessages(DirectPlayObject.get(), LocalPlayerId, filter);
}

void ClearMessages(int32_t filter) {
  if (InSession()) ClearMultiplayerMessages(DirectPlayObject.get(), LocalPlayerId, filter);
}

bool WriteSharedData(int32_t index, const RValue& value) {
  if (!InSession()) return false;
  return WriteSharedValue(DirectPlayObject.get(), LocalPlayerId, index, value);
}

RValue ReadSharedData(int32_t index) {
  RValue value;
  if (InSession()) ReadSharedValue(DirectPlayObject.get(), LocalPlayerId, index, value);
  return value;
}

void SetSharedDataMode(bool guaranteed) { SetSharedValueMode(guaranteed); }

void ResetMultiplayer() {
  DirectPlayObject.reset();
  ConnectionStatus = 0;
  SessionStatus = 0;
  SessionMigrateHost = false;
  LocalPlayerId = 0;
  LocalPlayerName.clear();
  LastMessage = TMess{};
  Sessions.clear();
  Players.clear();
  ResetMessageQueue();
  ClearSharedValues();
  SharedValuesGuaranteed = true;
}

}  // namespace qv
