// CD audio: plain routines over the CD device's command strings, always under the
// device alias "cdaudio". No state is kept here: every routine (re)opens the device,
// asks or commands and reads the reply. Positions and lengths are in milliseconds;
// the device rests in the "tmsf" time format (track:minutes:seconds:frames) and every
// routine that switches to milliseconds switches back. Without a drive or a disc the
// questions answer 0 or false and the commands do nothing.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Sends one command; the reply up to its first zero character, at most 19 characters.
std::string SendCDCommand(const std::string& command);
// The free-form command of the scripts, a reply of up to 255 characters: the CD device
// and the devices that play sound files (platform/audio/MediaCommands.h tells which
// commands they know); anything else answers nothing and does nothing.
std::string SendMCICommand(const std::string& command);
// The decimal digits of the reply in order, read as one number; 0 without a digit.
int32_t ParseCDNumber(const std::string& reply);

void InitCD();
bool IsCDPresent();
int32_t GetCDTrackCount();
bool IsCDPlaying();
bool IsCDPaused();
int32_t GetCDTrack();
int32_t GetCDLength();
int32_t GetCDTrackLength(int32_t track);
int32_t GetCDPosition();
int32_t GetCDTrackPosition();
void PlayCD(int32_t first, int32_t last);
void StopCD();
void PauseCD();
void ResumeCD();
void SetCDPosition(int32_t ms);
void SetCDTrackPosition(int32_t ms);
void OpenCDDoor();
void CloseCDDoor();

}  // namespace qv
