// CD audio as a command-string device, the way the runner drives a CD player: the
// device alias "cdaudio" with open, close, status (media present, number of tracks,
// mode, position, length, length track N), set (time format tmsf / ms /
// milliseconds, door open / closed), play (from, to), stop, pause and seek. The disc is
// the CD drive's (libcdio), or the CD image (CUE/BIN, TOC, NRG) that QV_CD_IMAGE names.
// Its audio is read sector by sector and played through the performance given to
// SetCdPerformance. Any other command (other devices, files, recording) is refused: it
// does nothing and answers nothing.
#pragma once

#include <cstddef>
#include <string>

namespace platform::audio {

class Performance;

// The performance CD audio plays through; null: the disc is read but nothing sounds.
// Playing stops when it changes.
void SetCdPerformance(Performance* performance);

// One command; the reply (empty for commands without one and for refused or failed
// commands), cut to max_reply characters.
std::string SendMediaCommand(const std::string& command, size_t max_reply);

}  // namespace platform::audio
