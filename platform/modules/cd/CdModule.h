// The CD module (libqv_cd.so): a CD drive, or a CD image other than a cue sheet, read
// through libcdio. The caller serialises the calls.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/os/Modules.h"

namespace platform::audio {

class CdDrive {
 public:
  virtual ~CdDrive() = default;
  virtual int32_t Tracks() = 0;  // 0 without a disc
  // Sector span of track t (1..Tracks()): [start, end); false when the disc has none.
  virtual bool Span(int32_t t, int32_t& start, int32_t& end) = 0;
  // count raw audio sectors (588 stereo 16-bit frames each) from sector into out.
  virtual bool Read(int32_t sector, int32_t count, int16_t* out) = 0;
  // Opens the drive's door; true when the drive was let go with it (the disc is gone).
  virtual bool Eject() = 0;
};

struct RCdModule {
  RModuleHeader header;
  // The image at that path, or the system's CD drive for null; null when neither opens.
  std::unique_ptr<CdDrive> (*open)(const char* image);
};

inline constexpr RModuleInfo kCdModuleInfo{"cd", "CD audio", "libcdio19"};

}  // namespace platform::audio
