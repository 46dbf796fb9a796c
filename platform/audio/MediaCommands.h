// The command-string interface of the media devices, as games send it: the CD audio
// device "cdaudio" (CdAudio.h) and devices that play one sound file each, opened as
//   open "FILE" [type waveaudio|sequencer|mpegvideo] [alias NAME]
// (also "open TYPE!FILE"; without a type the file's extension chooses, without an alias
// the file's name is the device's name). A file device answers
//   play NAME [from MS] [to MS] [repeat]   (repeat: mpegvideo only)
//   stop / pause / resume NAME
//   seek NAME to start|end|MS
//   status NAME mode|length|position|ready|time format|media present|
//               number of tracks|current track
//   set NAME time format milliseconds|ms   (the only time format)
//   info NAME file
//   close NAME, close all (the CD device as well)
// and every device "sysinfo all|TYPE quantity|name N [open]" and "sysinfo NAME
// installname". The replies are the usual texts of such devices: a successful open
// answers the new device's id (the lowest free one from 1); modes are "playing",
// "paused", "stopped"; flags "true" and "false"; numbers decimal. Anything refused or
// failed (an unknown device or command, a file that cannot be read or is not of the
// type, a position out of range) does nothing and answers nothing. "wait" and "notify"
// are accepted and ignored: every command answers at once. Without a performance no file
// device opens. The sequencer starts songs at their beginning only: it refuses a "from"
// or a seek inside the song, and "play" after a stop inside the song starts it over.
//
// The CD device answers status, info and capability without an open before: it is opened
// for the one command and closed again.
#pragma once

#include <cstddef>
#include <string>

namespace platform::audio {

class Performance;

// The performance that the devices play through (the CD device's as well); the file
// devices are closed when it changes.
void SetMediaPerformance(Performance* performance);

// One command; its reply cut to max_reply characters.
std::string SendMediaCommand(const std::string& command, size_t max_reply);

}  // namespace platform::audio
