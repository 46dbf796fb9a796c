// The ways a connection reaches other computers, as game code names them: TCP/IP with a
// host text ("address", "address:port" or ":port"), IPX, a modem and a serial line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/NetSession.h"

namespace qv {

// The host text split at its first ":": the host before, the port after (its leading
// decimal digits as a 16-bit number; 0 when there are none, meaning the default).
struct RTCPIPAddress {
  std::string host;
  uint16_t port = 0;
  bool port_given = false;
};
RTCPIPAddress MakeTCPIPAddress(const std::string& text);

// Each binds the connection to its way; false when it cannot be made. IPX cannot be
// reached from this system: it fails. A serial line is the device of its com port
// (SerialDeviceForPort); a modem is the device its name names (ModemDevice), dialling
// the number or, with none, answering.
bool ConnectIPX(platform::net::NetConnection* connection);
bool ConnectTCPIP(platform::net::NetConnection* connection, const std::string& host_text);
bool ConnectModem(platform::net::NetConnection* connection, const std::string& modem, const std::string& phone);
bool ConnectSerial(platform::net::NetConnection* connection, int32_t port, int32_t baud, int32_t stop_bits,
                   int32_t parity, int32_t flow);

}  // namespace qv
