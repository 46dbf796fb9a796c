/*
 * Holds one loaded segment and a path of its own, and passes play, stop, pause and position
 * requests for them to the performance. Open has to succeed first; until then the requests do
 * nothing and the queries give false, 0 or -1.
 */
#include "platform/audio/MediaPlayer.h"

namespace platform::audio {

bool MediaPlayer::Open() {
  // The old file goes first, so a failed load leaves nothing open.
  Close();
  if (!performance_) return false;
  segment_ = performance_->LoadSegmentFromFile(file_name_);
  if (!segment_) return false;
  path_ = performance_->CreateDevicePath();
  return true;
}

void MediaPlayer::Close() {
  // Stop needs segment_ to tell the performance what to end, so it must come before the resets.
  Stop();
  path_.reset();
  segment_.reset();
}

void MediaPlayer::Play(bool loop_itself) {
  if (performance_ && segment_ && path_) performance_->Play(*segment_, *path_, false, loop_itself);
}

void MediaPlayer::Stop() {
  if (performance_ && segment_) performance_->Stop(*segment_);
}

void MediaPlayer::Rewind() { Stop(); }

bool MediaPlayer::Playing() const { return performance_ && segment_ && performance_->IsPlaying(*segment_); }

int64_t MediaPlayer::LengthMs() const { return segment_ ? segment_->LengthMs() : 0; }

void MediaPlayer::PlayRange(int64_t from_ms, int64_t to_ms, bool repeat) {
  if (performance_ && segment_ && path_) performance_->PlayRange(*segment_, *path_, from_ms, to_ms, repeat);
}

void MediaPlayer::SetPaused(bool paused) {
  if (performance_ && segment_) performance_->SetPaused(*segment_, paused);
}

int64_t MediaPlayer::PositionMs() const { return performance_ && segment_ ? performance_->PositionMs(*segment_) : -1; }

int64_t MediaPlayer::PlayingLengthMs() const { return segment_ ? segment_->PlayingLengthMs() : 0; }

}  // namespace platform::audio
