/*
 * Implements CdDrive on libcdio and offers it to the program through a module table. OpenCdio
 * creates the drive object, which owns the libcdio handle until it is destroyed or the disc is
 * ejected. After an eject the handle may be null, and the methods then report no tracks and failed
 * reads.
 */
#include <cdio/cdio.h>
#include <cdio/logging.h>

#include "platform/modules/cd/CdModule.h"

namespace platform::audio {

namespace {

// Read lets libcdio write straight into the caller's buffer, so both must agree on 2352 bytes a
// sector.
static_assert(CDIO_CD_FRAMESIZE_RAW == 588 * 4, "a raw sector holds 588 stereo 16-bit frames");

void QuietLog(cdio_log_level_t, const char*) {}

class CdioDrive final : public CdDrive {
 public:
  explicit CdioDrive(CdIo_t* cdio) : cdio_(cdio) {}
  ~CdioDrive() override {
    if (cdio_) cdio_destroy(cdio_);
  }
  CdioDrive(const CdioDrive&) = delete;
  CdioDrive& operator=(const CdioDrive&) = delete;

  int32_t Tracks() override {
    if (!cdio_) return 0;
    const track_t n = cdio_get_num_tracks(cdio_);
    return n == CDIO_INVALID_TRACK ? 0 : n;
  }
  bool Span(int32_t t, int32_t& start, int32_t& end) override {
    if (t < 1 || t > Tracks()) return false;
    // A disc's numbering need not start at 1: when its first track is 5, t = 2 means track 6.
    const track_t first = cdio_get_first_track_num(cdio_);
    const auto track = static_cast<track_t>(first + t - 1);
    start = cdio_get_track_lsn(cdio_, track);
    // The last sector is inclusive, hence the 1 added for a half-open span.
    end = cdio_get_track_last_lsn(cdio_, track) + 1;
    return start != CDIO_INVALID_LSN && end > start;
  }
  bool Read(int32_t sector, int32_t count, int16_t* out) override {
    return cdio_ && cdio_read_audio_sectors(cdio_, out, sector, static_cast<uint32_t>(count)) == DRIVER_OP_SUCCESS;
  }
  bool Eject() override {
    if (cdio_) cdio_eject_media(&cdio_);  // lets the drive go when it ejects
    return cdio_ == nullptr;
  }

 private:
  CdIo_t* cdio_;
};

std::unique_ptr<CdDrive> OpenCdio(const char* image) {
  cdio_log_set_handler(QuietLog);
  CdIo_t* cdio = image ? cdio_open(image, DRIVER_UNKNOWN) : cdio_open(nullptr, DRIVER_DEVICE);
  if (!cdio) return nullptr;
  return std::make_unique<CdioDrive>(cdio);
}

const RCdModule kCdTable{{kModuleAbi, sizeof(RCdModule)}, OpenCdio};

}  // namespace

}  // namespace platform::audio

QV_MODULE_ENTRY(cd, platform::audio::kCdTable)
