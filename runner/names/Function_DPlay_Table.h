// The multiplayer family's built-ins in id order, a line each: QV_FUNCTION(name, handler,
// argument count), or QV_SELF_CONTAINED_FUNCTION for one that needs nothing of the
// running game. No include guard: the family's unit reads the list into its table with
// the handlers (runner/names/Builtin_Table.h), the built-in names
// (runner/names/Builtin_Names) read it without them.
// Connections
QV_FUNCTION("mplay_init_ipx", mplay_init_ipx, 0)
QV_FUNCTION("mplay_init_tcpip", mplay_init_tcpip, 1)
QV_FUNCTION("mplay_init_modem", mplay_init_modem, 2)
QV_FUNCTION("mplay_init_serial", mplay_init_serial, 5)
QV_FUNCTION("mplay_connect_status", mplay_connect_status, 0)
QV_FUNCTION("mplay_end", mplay_end, 0)

// MultiplayerState.Sessions
QV_FUNCTION("mplay_session_mode", mplay_session_mode, 1)
QV_FUNCTION("mplay_session_create", mplay_session_create, 3)
QV_FUNCTION("mplay_session_find", mplay_session_find, 0)
QV_FUNCTION("mplay_session_name", mplay_session_name, 1)
QV_FUNCTION("mplay_session_join", mplay_session_join, 2)
QV_FUNCTION("mplay_session_status", mplay_session_status, 0)
QV_FUNCTION("mplay_session_end", mplay_session_end, 0)

// MultiplayerState.Players
QV_FUNCTION("mplay_player_find", mplay_player_find, 0)
QV_FUNCTION("mplay_player_name", mplay_player_name, 1)
QV_FUNCTION("mplay_player_id", mplay_player_id, 1)

// Shared data
QV_FUNCTION("mplay_data_write", mplay_data_write, 2)
QV_FUNCTION("mplay_data_read", mplay_data_read, 1)
QV_FUNCTION("mplay_data_mode", mplay_data_mode, 1)

// Messages
QV_FUNCTION("mplay_message_send", mplay_message_send, 3)
QV_FUNCTION("mplay_message_send_guaranteed", mplay_message_send_guaranteed, 3)
QV_FUNCTION("mplay_message_receive", mplay_message_receive, 1)
QV_FUNCTION("mplay_message_id", mplay_message_id, 0)
QV_FUNCTION("mplay_message_value", mplay_message_value, 0)
QV_FUNCTION("mplay_message_player", mplay_message_player, 0)
QV_FUNCTION("mplay_message_name", mplay_message_name, 0)
QV_FUNCTION("mplay_message_count", mplay_message_count, 1)
QV_FUNCTION("mplay_message_clear", mplay_message_clear, 1)

// Local address
QV_FUNCTION("mplay_ipaddress", mplay_ipaddress, 0)
