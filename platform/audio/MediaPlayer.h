// The one media player of the sound engine: holds one file at a time and plays it
// through the performance on a path of its own, like a hidden multimedia player
// control (open, rewind, play, stop, mode, length).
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

 private:
  Performance* performance_;
  std::string file_name_;
  std::unique_ptr<Segment> segment_;
  std::unique_ptr<AudioPath> path_;
};

}  // namespace platform::audio
