// Video files decoded frame by frame for splashes (FFmpeg's libraries, in the video
// module, loaded with the first video opened; without it no video opens): each picture
// scaled to 32-bit pixels and shown when its time since the start of play has come,
// the sound resampled to the sound engine's rate and played through its performance
// as a stream. The caller gives the time (milliseconds of any steady clock), so a
// player can be driven by the wall clock or stepped by hand.
//
// Only local files are read (no network or other protocols, whatever the name says).
// A file that cannot be read, holds no picture stream or whose pictures no decoder
// knows fails to open; one that breaks off while playing ends where it breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {
class Performance;
}

namespace platform::media {

class VideoStream;  // the module's decoder

// The largest picture side and area a video may have.
inline constexpr int32_t kMaxVideoSide = 16384;
inline constexpr int64_t kMaxVideoPixels = int64_t{8192} * 8192;

class VideoPlayer {
 public:
  VideoPlayer();
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Opens the file at its start (closing what was open); false, nothing open, when it
  // cannot be played.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const;
  // The natural size of the pictures; 0 when nothing is open.
  int32_t Width() const;
  int32_t Height() const;
  bool HasSound() const;

  // Starts playing from where the file stands at time now_ms; with a performance its
  // sound plays through it.
  void Play(int64_t now_ms, audio::Performance* performance);
  // Stops the sound and the clock; the picture stays.
  void Stop();
  // Back to the start, stopped (Play starts it again); false when the file can no longer
  // be read.
  bool Rewind();
  // Decodes up to the picture due at now_ms; true when the shown picture changed.
  bool Update(int64_t now_ms);
  // From Play until the end of the longer of the pictures and the sound has been reached
  // (by Update), or Stop.
  bool Playing() const;

  // The picture shown: Width() x Height() words 0xAARRGGBB (alpha 255), top row first;
  // empty before the first picture is due.
  const std::vector<uint32_t>& Picture() const;
  // Pictures decoded since Open or Rewind (each shown or passed over as its time came).
  int64_t FramesDecoded() const;

 private:
  std::unique_ptr<VideoStream> stream_;
};

}  // namespace platform::media
