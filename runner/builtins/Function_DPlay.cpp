// The multiplayer built-ins: connections, sessions, players, shared data and messages.
// Each converts its arguments and calls one operation of the connection or the session;
// none reports an error: failures come back as 0, an empty text or real 0.
#include "runner/builtins/Function_DPlay.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>

#include "runner/builtins/Builtin_Handler.h"
#include "runner/support/Support_Number.h"
#include "runner/multiplayer/DPlay_Main.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using builtin_args::Int;

// The two mode flags are true when the argument, rounded as a 64-bit integer, is above 0
// (0.5 gives false, 0.6 true), where any other flag is true from 0.5.
bool ModeFlag(const RValue* args, int32_t i) { return RoundToInt64(args[i].real) > 0; }
double Flag(bool b) { return b ? 1 : 0; }
// Player ids reach scripts as signed 32-bit numbers.
double IdValue(uint32_t id) { return static_cast<int32_t>(id); }

QV_BUILTIN(mplay_init_ipx) { result.SetReal(Flag(InitMultiplayerIPX())); }
QV_BUILTIN(mplay_init_tcpip) { result.SetReal(Flag(InitMultiplayerTCPIP(args[0].str))); }
QV_BUILTIN(mplay_init_modem) { result.SetReal(Flag(InitMultiplayerModem(args[0].str, args[1].str))); }
QV_BUILTIN(mplay_init_serial) {
  result.SetReal(Flag(InitMultiplayerSerial(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4))));
}
QV_BUILTIN(mplay_connect_status) { result.SetReal(MultiplayerState.ConnectionStatus); }
QV_BUILTIN(mplay_end) { EndMultiplayer(); }

QV_BUILTIN(mplay_session_mode) { SetSessionMode(ModeFlag(args, 0)); }
QV_BUILTIN(mplay_session_create) { result.SetReal(Flag(CreateSession(args[0].str, Int(args, 1), args[2].str))); }
QV_BUILTIN(mplay_session_find) { result.SetReal(FindSessions()); }
QV_BUILTIN(mplay_session_name) { result.SetString(GetSessionName(Int(args, 0))); }
QV_BUILTIN(mplay_session_join) { result.SetReal(Flag(JoinSession(Int(args, 0), args[1].str))); }
QV_BUILTIN(mplay_session_status) { result.SetReal(MultiplayerState.SessionStatus); }
QV_BUILTIN(mplay_session_end) { EndSession(); }

QV_BUILTIN(mplay_player_find) { result.SetReal(FindPlayers()); }
QV_BUILTIN(mplay_player_name) { result.SetString(GetPlayerName(Int(args, 0))); }
QV_BUILTIN(mplay_player_id) { result.SetReal(IdValue(GetPlayerId(Int(args, 0)))); }

QV_BUILTIN(mplay_data_write) { result.SetReal(Flag(WriteSharedData(Int(args, 0), args[1]))); }
QV_BUILTIN(mplay_data_read) { result = ReadSharedData(Int(args, 0)); }
QV_BUILTIN(mplay_data_mode) { SetSharedDataMode(ModeFlag(args, 0)); }

// A player given as a string is a name; otherwise an id (0: every player).
bool Send(const RValue* args, bool guaranteed) {
  if (args[0].IsString()) return SendMessageToPlayerName(args[0].str, Int(args, 1), args[2], guaranteed);
  return SendMessageToPlayer(static_cast<uint32_t>(Int(args, 0)), Int(args, 1), args[2], guaranteed);
}

QV_BUILTIN(mplay_message_send) { result.SetReal(Flag(Send(args, false))); }
QV_BUILTIN(mplay_message_send_guaranteed) { result.SetReal(Flag(Send(args, true))); }
QV_BUILTIN(mplay_message_receive) {
  result.SetReal(Flag(args[0].IsString() ? ReceiveMessageFromPlayerName(args[0].str) : ReceiveMessageFromPlayer(Int(args, 0))));
}
QV_BUILTIN(mplay_message_id) { result.SetReal(MultiplayerState.LastMessage.id); }
QV_BUILTIN(mplay_message_value) { result = MultiplayerState.LastMessage.value; }
QV_BUILTIN(mplay_message_player) { result.SetReal(IdValue(MultiplayerState.LastMessage.player)); }
QV_BUILTIN(mplay_message_name) { result.SetString(GetLastMessagePlayerName()); }
QV_BUILTIN(mplay_message_count) { result.SetReal(CountMessages(Int(args, 0))); }
QV_BUILTIN(mplay_message_clear) { ClearMessages(Int(args, 0)); }

QV_BUILTIN(mplay_ipaddress) { result.SetString(GetLocalIPAddress()); }

// name, handler, argument count (-1: any number). The order fixes the ids 661 to 689.
constexpr BuiltinTableEntry kDPlayFunctions[] = {
#include "runner/names/Function_DPlay_Table.h"
};

}  // namespace

void RegisterDPlayFunctions() {
  RegisterBuiltinTable(kDPlayFunctions);
}

}  // namespace qv
