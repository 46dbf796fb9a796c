// The multiplayer built-ins: connections, sessions, players, shared data and messages.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/multiplayer/Function_DPlay.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 661 to 689.
constexpr BuiltinTableEntry kDPlayFunctions[] = {
    // Connections
    {"mplay_init_ipx", NotAvailable<"mplay_init_ipx">, 0},
    {"mplay_init_tcpip", NotAvailable<"mplay_init_tcpip">, 1},
    {"mplay_init_modem", NotAvailable<"mplay_init_modem">, 2},
    {"mplay_init_serial", NotAvailable<"mplay_init_serial">, 5},
    {"mplay_connect_status", NotAvailable<"mplay_connect_status">, 0},
    {"mplay_end", NotAvailable<"mplay_end">, 0},

    // Sessions
    {"mplay_session_mode", NotAvailable<"mplay_session_mode">, 1},
    {"mplay_session_create", NotAvailable<"mplay_session_create">, 3},
    {"mplay_session_find", NotAvailable<"mplay_session_find">, 0},
    {"mplay_session_name", NotAvailable<"mplay_session_name">, 1},
    {"mplay_session_join", NotAvailable<"mplay_session_join">, 2},
    {"mplay_session_status", NotAvailable<"mplay_session_status">, 0},
    {"mplay_session_end", NotAvailable<"mplay_session_end">, 0},

    // Players
    {"mplay_player_find", NotAvailable<"mplay_player_find">, 0},
    {"mplay_player_name", NotAvailable<"mplay_player_name">, 1},
    {"mplay_player_id", NotAvailable<"mplay_player_id">, 1},

    // Shared data
    {"mplay_data_write", NotAvailable<"mplay_data_write">, 2},
    {"mplay_data_read", NotAvailable<"mplay_data_read">, 1},
    {"mplay_data_mode", NotAvailable<"mplay_data_mode">, 1},

    // Messages
    {"mplay_message_send", NotAvailable<"mplay_message_send">, 3},
    {"mplay_message_send_guaranteed", NotAvailable<"mplay_message_send_guaranteed">, 3},
    {"mplay_message_receive", NotAvailable<"mplay_message_receive">, 1},
    {"mplay_message_id", NotAvailable<"mplay_message_id">, 0},
    {"mplay_message_value", NotAvailable<"mplay_message_value">, 0},
    {"mplay_message_player", NotAvailable<"mplay_message_player">, 0},
    {"mplay_message_name", NotAvailable<"mplay_message_name">, 0},
    {"mplay_message_count", NotAvailable<"mplay_message_count">, 1},
    {"mplay_message_clear", NotAvailable<"mplay_message_clear">, 1},

    // Local address
    {"mplay_ipaddress", NotAvailable<"mplay_ipaddress">, 0},
};

}  // namespace

void RegisterDPlayFunctions() {
  RegisterBuiltinTable(kDPlayFunctions);
}

}  // namespace qv
