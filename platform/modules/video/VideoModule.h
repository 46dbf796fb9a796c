// The video module (libqv_video.so): video files decoded by FFmpeg's libraries, behind
// VideoPlayer (platform/media/VideoPlayer.h, whose contract each call keeps).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Modules.h"

namespace platform::audio {
class Performance;
}

namespace platform::media {

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  virtual bool Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool HasSound() const = 0;
  virtual void Play(int64_t now_ms, audio::Performance* performance) = 0;
  virtual void Stop() = 0;
  virtual bool Rewind() = 0;
  virtual bool Update(int64_t now_ms) = 0;
  virtual bool Playing() const = 0;
  virtual const std::vector<uint32_t>& Picture() const = 0;
  virtual int64_t FramesDecoded() const = 0;
};

struct RVideoModule {
  RModuleHeader header;
  std::unique_ptr<VideoStream> (*new_stream)();  // nothing open
};

inline constexpr RModuleInfo kVideoModuleInfo{"video", "video playback", "libavformat59"};

}  // namespace platform::media
