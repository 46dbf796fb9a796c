/*
 * Passes each call on to a stream made by the video module, which does the decoding. The first
 * Open creates the stream, and it is kept through Close and later Opens; until then the other
 * calls do nothing or answer false, 0 or an empty picture.
 */
#include "platform/media/VideoPlayer.h"

#include "platform/modules/video/VideoModule.h"

namespace platform::media {

// Both are defined here, not in the header, because unique_ptr needs the complete VideoStream to
// destroy it.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Open(const std::string& path) {
  if (!stream_) {
    // The decoder is loaded with the first video; without it no video can be played.
    const RVideoModule* module = LoadModule<RVideoModule>(kVideoModuleInfo);
    // stream_ stays null on failure, so the next Open tries the module again.
    if (!module) return false;
    stream_ = module->new_stream();
    if (!stream_) return false;
  }
  return stream_->Open(path);
}

void VideoPlayer::Close() {
  if (stream_) stream_->Close();
}

bool VideoPlayer::IsOpen() const { return stream_ && stream_->IsOpen(); }
int32_t VideoPlayer::Width() const { return stream_ ? stream_->Width() : 0; }
int32_t VideoPlayer::Height() const { return stream_ ? stream_->Height() : 0; }
bool VideoPlayer::HasSound() const { return stream_ && stream_->HasSound(); }

void VideoPlayer::Play(int64_t now_ms, audio::Performance* performance) {
  if (stream_) stream_->Play(now_ms, performance);
}

void VideoPlayer::Stop() {
  if (stream_) stream_->Stop();
}

bool VideoPlayer::Rewind() { return stream_ && stream_->Rewind(); }
bool VideoPlayer::Update(int64_t now_ms) { return stream_ && stream_->Update(now_ms); }
bool VideoPlayer::Playing() const { return stream_ && stream_->Playing(); }

const std::vector<uint32_t>& VideoPlayer::Picture() const {
  // Static, so that the returned reference stays valid after the call.
  static const std::vector<uint32_t> none;
  return stream_ ? stream_->Picture() : none;
}

int64_t VideoPlayer::FramesDecoded() const { return stream_ ? stream_->FramesDecoded() : 0; }

}  // namespace platform::media
