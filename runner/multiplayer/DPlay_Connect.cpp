/*
 * Turns the settings for each kind of link into one initialise call on the connection. A null
 * connection fails before anything is parsed or looked up, and the initialise call's own result is
 * passed back.
 */
#include "runner/multiplayer/DPlay_Connect.h"

namespace qv {

RTCPIPAddress MakeTCPIPAddress(const std::string& text) {
  RTCPIPAddress a;
  const size_t colon = text.find(':');
  a.host = text.substr(0, colon);
  if (colon == std::string::npos) return a;
  a.port_given = true;
  uint32_t port = 0;
  // Stops at the first character that is not a digit, and the mask wraps large numbers to 16 bits:
  // "host:70000" gives 4464, "host:12ab" gives 12 and "host:" gives 0.
  for (size_t i = colon + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    port = (port * 10 + static_cast<uint32_t>(text[i] - '0')) & 0xFFFFu;
  a.port = static_cast<uint16_t>(port);
  return a;
}

bool ConnectIPX(platform::net::NetConnection*) { return false; }

bool ConnectTCPIP(platform::net::NetConnection* connection, const std::string& host_text) {
  if (!connection) return false;
  const RTCPIPAddress a = MakeTCPIPAddress(host_text);
  return connection->InitializeTCPIP(a.host, a.port);
}

bool ConnectModem(platform::net::NetConnection* connection, const std::string& modem, const std::string& phone) {
  if (!connection) return false;
  const std::string device = platform::net::ModemDevice(modem);
  // An empty device name means no usable modem, so the initialise call is skipped and the
  // connection stays untouched.
  return !device.empty() && connection->InitializeModem(device, phone);
}

bool ConnectSerial(platform::net::NetConnection* connection, int32_t port, int32_t baud, int32_t stop_bits,
                   int32_t parity, int32_t flow) {
  if (!connection) return false;
  platform::net::RSerialSettings settings;
  settings.baud = static_cast<uint32_t>(baud);
  settings.stop_bits = static_cast<uint32_t>(stop_bits);
  settings.parity = static_cast<uint32_t>(parity);
  settings.flow = static_cast<uint32_t>(flow);
  return connection->InitializeSerial(platform::net::SerialDeviceForPort(port), settings);
}

}  // namespace qv
