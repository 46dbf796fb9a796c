/*
 * Turns questions and orders about an audio CD into text commands for the platform's media layer,
 * and the text replies back into flags, track numbers and milliseconds. Replies come through
 * SendCDCommand, and ParseCDNumber reads the numeric ones. The time format belongs to the device
 * and outlives a call, so a routine sets the one it needs before it asks for a position or names
 * one.
 */
#include "runner/sound/Support_CD.h"

#include "platform/audio/MediaCommands.h"

namespace qv {

namespace {
constexpr size_t kReplyLength = 20;  // the reply buffer, with its closing zero

bool Present() { return IsCDPresent(); }
std::string Number(int32_t n) { return std::to_string(n); }
}  // namespace

std::string SendCDCommand(const std::string& command) {
  // One character of the reply length is kept for the closing zero, so 19 are asked for.
  std::string reply = platform::audio::SendMediaCommand(command, kReplyLength - 1);
  const size_t zero = reply.find('\0');
  if (zero != std::string::npos) reply.resize(zero);
  return reply;
}

std::string SendMCICommand(const std::string& command) {
  std::string reply = platform::audio::SendMediaCommand(command, 255);
  const size_t zero = reply.find('\0');
  if (zero != std::string::npos) reply.resize(zero);
  return reply;
}

// Separators are skipped, not treated as ends: "03:01" would read as 301. Callers that want one
// field of a position must cut it out first.
int32_t ParseCDNumber(const std::string& reply) {
  int64_t n = 0;
  bool any = false;
  for (char c : reply)
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      // Clamping after each digit keeps the next multiplication within 64 bits, however long the
      // reply is.
      if (n > INT32_MAX) n = INT32_MAX;
      any = true;
    }
  return any ? static_cast<int32_t>(n) : 0;
}

void InitCD() {
  // Closing first makes the open that follows start afresh.
  SendCDCommand("close cdaudio");
  SendCDCommand("open cdaudio");
}

bool IsCDPresent() {
  SendCDCommand("open cdaudio");
  return SendCDCommand("status cdaudio media present") == "true";
}

int32_t GetCDTrackCount() {
  SendCDCommand("open cdaudio");
  if (!Present()) return 0;
  return ParseCDNumber(SendCDCommand("status cdaudio number of tracks"));
}

bool IsCDPlaying() {
  SendCDCommand("open cdaudio");
  if (!Present()) return false;
  return SendCDCommand("status cdaudio mode") == "playing";
}

bool IsCDPaused() {
  SendCDCommand("open cdaudio");
  if (!Present()) return false;
  if (SendCDCommand("status cdaudio mode") == "paused") return true;
  // A stopped device counts as paused too, so true does not prove that PauseCD was called.
  return SendCDCommand("status cdaudio mode") == "stopped";
}

int32_t GetCDTrack() {
  SendCDCommand("open cdaudio");
  SendCDCommand("set cdaudio time format tmsf wait");
  if (!Present()) return 0;
  // In tmsf the position starts with the two-digit track: "03:01:20:00" gives 3.
  return ParseCDNumber(SendCDCommand("status cdaudio position").substr(0, 2));
}

int32_t GetCDLength() {
  SendCDCommand("open cdaudio");
  SendCDCommand("set cdaudio time format ms wait");
  // The answer is held in a variable so that the format is switched back before returning, with or
  // without a disc.
  int32_t result = 0;
  if (Present()) result = ParseCDNumber(SendCDCommand("status cdaudio length wait"));
  SendCDCommand("set cdaudio time format tmsf wait");
  return result;
}

int32_t GetCDTrackLength(int32_t track) {
  SendCDCommand("open cdaudio");
  // Without a disc the track count is 0, so any track number ends here, before the time format is
  // touched.
  if (track < 1 || track > GetCDTrackCount()) return 0;
  SendCDCommand("set cdaudio time format milliseconds wait");
  int32_t result = 0;
  if (Present()) result = ParseCDNumber(SendCDCommand("status cdaudio length track " + Number(track)));
  SendCDCommand("set cdaudio time format tmsf wait");
  return result;
}

int32_t GetCDPosition() {
  SendCDCommand("open cdaudio");
  SendCDCommand("set cdaudio time format milliseconds wait");
  int32_t result = 0;
  if (Present()) result = ParseCDNumber(SendCDCommand("status cdaudio position"));
  SendCDCommand("set cdaudio time format tmsf wait");
  return result;
}

int32_t GetCDTrackPosition() {
  SendCDCommand("open cdaudio");
  SendCDCommand("set cdaudio time format tmsf wait");
  if (!Present()) return 0;
  const std::string position = SendCDCommand("status cdaudio position");
  // Characters 4-5 are the minutes and 7-8 the seconds (counted from 1); frames are
  // not counted.
  auto part = [&](size_t from) { return from < position.size() ? position.substr(from, 2) : std::string(); };
  // For "03:01:20:00" the parts are "01" and "20", giving 60000 + 20000 = 80000 ms into the track.
  // A short reply gives empty parts, which count as 0.
  return ParseCDNumber(part(3)) * 60000 + ParseCDNumber(part(6)) * 1000;
}

void PlayCD(int32_t first, int32_t last) {
  if (!Present()) return;
  SendCDCommand("set cdaudio time format tmsf wait");
  if (first > last) return;
  if (first < 1) first = 1;
  // In tmsf a bare number means the start of that track, so playing through track last needs the
  // start of the next one as its end: tracks 2 to 3 become "from 2 to 4". The disc's last track
  // has no successor, so the end is left out and play runs to the end of the disc.
  if (last < GetCDTrackCount())
    SendCDCommand("play cdaudio from " + Number(first) + " to " + Number(last + 1));
  else
    SendCDCommand("play cdaudio from " + Number(first));
}

void StopCD() {
  if (Present()) SendCDCommand("stop cdaudio");
}

void PauseCD() {
  if (Present()) SendCDCommand("pause cdaudio");
}

void ResumeCD() {
  if (Present()) SendCDCommand("play cdaudio");
}

void SetCDPosition(int32_t ms) {
  if (!Present()) return;
  SendCDCommand("set cdaudio time format milliseconds wait");
  // A playing disc goes on playing from the new place; otherwise seek only moves there, so that
  // setting a position does not start the music.
  if (IsCDPlaying()) SendCDCommand("play cdaudio from " + Number(ms));
  else SendCDCommand("seek cdaudio to " + Number(ms));
  SendCDCommand("set cdaudio time format tmsf");
}

void SetCDTrackPosition(int32_t ms) {
  if (!Present()) return;
  const int32_t track = GetCDTrack();
  if (track < 1) return;
  // On track 3, 80000 ms becomes "3:1:20"; what is left below a whole second is dropped.
  const std::string position = Number(track) + ":" + Number(ms / 60000) + ":" + Number((ms % 60000) / 1000);
  SendCDCommand("set cdaudio time format tmsf wait");
  if (IsCDPlaying()) SendCDCommand("play cdaudio from " + position);
  else SendCDCommand("seek cdaudio to " + position);
  SendCDCommand("set cdaudio time format tmsf");
}

void OpenCDDoor() {
  SendCDCommand("open cdaudio");
  SendCDCommand("set cdaudio door open");
}

void CloseCDDoor() {
  SendCDCommand("open cdaudio");
  SendCDCommand("set cdaudio door closed");
}

}  // namespace qv
