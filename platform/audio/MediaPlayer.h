// The one media player of the sound engine: holds one file at a time and plays it
// through the performance on a device path of its own, like a hidden multimedia player
// control (open, rewind, play, stop, mode, length): the performance's master volume and
// tempo do not reach it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Performance.h"

namespace platform::audio {

class MediaPlayer {
 public:
  // Without a performance the player opens files but plays nothing.
  explicit MediaPlayer(Performance* performance) : performance_(performance) {}

  const std::string& FileName() const { return file_name_; }
  void SetFileName(const std::string& name) { file_name_ = name; }
  // Reads FileName; false (nothing open) when it cannot be read or decoded.
  bool Open();
  void Close();
  // From the start; loop_itself: the song repeats by itself (used where the length of
  // a file is not known, as for MIDI).
  void Play(bool loop_itself = false);
  void Stop();
  // Back to the start; a playing file stops (Play starts it again).
  void Rewind();
  bool Playing() const;
  // The open file's length in milliseconds; 0 when none is open or it is not known.
  int64_t LengthMs() const;

  // For a command-string media device: from from_ms to to_ms (-1: the end), over again
  // from from_ms with repeat (Performance::PlayRange tells what a MIDI song does).
  void PlayRange(int64_t from_ms, int64_t to_ms, bool repeat);
  void SetPaused(bool paused);
  // Milliseconds into the file where it plays; -1 when it does not play (any more).
  int64_t PositionMs() const;
  bool IsMidi() const { return segment_ && segment_->IsMidi(); }
  // The length of sampled sound or of a MIDI song; 0 when nothing is open.
  int64_t PlayingLengthMs() const;

 private:
  Performance* performance_;
  std::string file_name_;
  std::unique_ptr<Segment> segment_;
  std::unique_ptr<AudioPath> path_;
};

}  // namespace platform::audio
