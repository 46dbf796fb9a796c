// CD audio as a command-string device, the way the runner drives a CD player: the
// device alias "cdaudio" with open, close, status (media present, number of tracks,
// mode, position, length, length track N), set (time format tmsf / ms /
// milliseconds, door open / closed), play (from, to), stop, pause and seek. The disc is
// the CD drive's (libcdio), or the CD image (CUE/BIN, TOC, NRG) that QV_CD_IMAGE names.
// Its audio is read sector by sector and played through the performance given to
// SetCdPerformance, on a device path (Performance::CreateDevicePath) that the master
// volume does not reach. It also answers info (product) and capability. Commands for other
// devices are refused here (MediaCommands.h routes them).
#pragma once

#include <cstddef>
#include <string>

namespace platform::audio {

class Performance;

// The performance CD audio plays through; null: the disc is read but nothing sounds.
// Playing stops when it changes.
void SetCdPerformance(Performance* performance);

// One command for the device; the reply (empty for commands without one and for refused
// or failed commands).
std::string SendCdCommand(const std::string& command);
// True from a successful "open cdaudio" until "close cdaudio".
bool CdDeviceOpen();

}  // namespace platform::audio
