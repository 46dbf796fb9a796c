// A modem on a serial line, spoken to with Hayes commands until it has a call, after
// which the line carries the session's frames as a cable does (SerialLink).
//
// Dialling: "ATZ", then "ATDT" and the number; the call is made when the modem says
// CONNECT, and fails on NO CARRIER, BUSY, NO DIALTONE, NO ANSWER or ERROR, or when no
// answer comes in time. Answering (no number): "ATZ", then "ATS0=1", after which the
// modem takes the first call on its own; what it says then (RING, CONNECT) reaches the
// frame reader, which passes over anything that is not a frame.
#pragma once

#include <cstdint>
#include <string>

namespace platform::net {

struct RModemTimes {
  uint32_t reply_ms = 3000;     // for OK to a command
  uint32_t connect_ms = 60000;  // for the call to be made
};

// The device of a modem as the game names it: a path (with a "/") as it is, another
// name under /dev; with no name, the first of /dev/modem, /dev/ttyACM0..9 and
// /dev/ttyUSB0..9 that exists (empty when none does).
std::string ModemDevice(const std::string& name);

// Whether every character of the number is one a modem dials (digits, * # + , W P T !
// @, and the spaces, dashes and brackets people write): nothing else is ever sent, so
// a number cannot carry further commands.
bool PhoneNumberDialable(const std::string& phone);

// Over an open line (a non-blocking descriptor): dials the number, or with an empty
// number makes the modem answer; true once the call is made or the modem answers.
bool StartModem(int fd, const std::string& phone, const RModemTimes& times);

}  // namespace platform::net
