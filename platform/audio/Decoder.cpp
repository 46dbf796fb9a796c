/*
 * Recognises sound data held in memory and decodes it whole. Sampled data goes through libsndfile
 * by way of callbacks over the caller's buffer, MP3 data through mpg123's feed mode. Both decoders
 * collect frames at the source's own rate and channel count, then pass them to ConvertToOutput,
 * which resamples and makes the final cut to kMaxDecodedFrames. They empty the output first, so
 * refused data leaves no samples from an earlier call. MIDI is only checked for structure.
 */
#include "platform/audio/Decoder.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::audio {

namespace {

// libsndfile reading from a block of memory.
struct MemoryFile {
  // Borrowed from the caller, so the bytes must stay in place until the SNDFILE reading them is
  // closed.
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
// A target outside 0 to size gives -1 and leaves the position as it was; size itself is allowed,
// as the end of the data.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  const sf_count_t target = base + offset;
  if (target < 0 || target > f->size) return -1;
  f->pos = target;
  return f->pos;
}
// Hands out at most what is left: with 10 bytes remaining, a request for 16 copies 10, and the
// next one returns 0.
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(ptr, f->data + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

SF_VIRTUAL_IO MemoryIo() { return SF_VIRTUAL_IO{MemLength, MemSeek, MemRead, MemWrite, MemTell}; }

// Tests the 11 sync bits and refuses field values that MPEG audio headers reserve or forbid. FF FB
// 90 passes with version 3, layer 1, bitrate 9 and rate 0. Three bytes must be readable, which the
// caller's size test ensures.
bool LooksLikeMpegFrame(const uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;
  const int bitrate = (p[2] >> 4) & 15, rate = (p[2] >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

struct Mpg123Deleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

}  // namespace

bool LooksLikeMidi(const uint8_t* data, size_t size) {
  auto u32 = [&](size_t at) {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) | data[at + 3];
  };
  // The size is tested before any byte is read, since the header fields below reach as far as byte
  // 11.
  if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0 || u32(4) != 6) return false;
  const int format = (data[8] << 8) | data[9];
  const int tracks = (data[10] << 8) | data[11];
  if (format > 2 || tracks < 1) return false;
  // Every chunk after the header must lie inside the file, and a track must be there.
  size_t at = 14;
  int found = 0;
  while (at + 8 <= size) {
    const uint64_t length = u32(at + 4);
    // The loop condition makes size - at - 8 at least 0, so the subtraction cannot wrap, and a
    // huge length is refused before at moves.
    if (length > size - at - 8) return false;
    if (std::memcmp(data + at, "MTrk", 4) == 0) ++found;
    at += 8 + static_cast<size_t>(length);
  }
  return found >= 1;
}

SoundFormat DetectSoundFormat(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 4) return SoundFormat::Unknown;
  if (std::memcmp(data, "MThd", 4) == 0) return LooksLikeMidi(data, size) ? SoundFormat::Midi : SoundFormat::Unknown;
  if (std::memcmp(data, "ID3", 3) == 0 || LooksLikeMpegFrame(data)) return SoundFormat::Mp3;
  MemoryFile file{data, static_cast<sf_count_t>(size)};
  SF_VIRTUAL_IO io = MemoryIo();
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sf == nullptr) return SoundFormat::Unknown;
  sf_close(sf);
  return SoundFormat::Sampled;
}

void ConvertToOutput(const float* frames, int64_t count, int32_t channels, int32_t rate, Pcm& out) {
  out.samples.clear();
  if (frames == nullptr || count <= 0 || channels <= 0 || rate <= 0) return;
  auto side = [&](int64_t frame, int c) {
    return frames[frame * channels + std::min(c, channels - 1)];
  };
  if (rate == kOutputRate) {
    const int64_t n = std::min(count, kMaxDecodedFrames);
    out.samples.resize(static_cast<size_t>(n * 2));
    for (int64_t i = 0; i < n; ++i) {
      out.samples[static_cast<size_t>(2 * i)] = side(i, 0);
      out.samples[static_cast<size_t>(2 * i + 1)] = side(i, 1);
    }
    return;
  }
  // Linear interpolation between the source frames.
  const double step = static_cast<double>(rate) / kOutputRate;
  // From 22050 Hz the step is 0.5, so 100 frames become 200. Output frame 1 falls at 0.5, halfway
  // between source frames 0 and 1; frame 199 falls at 99.5, where b is held at the last frame and
  // its value repeats.
  const int64_t n = std::min(static_cast<int64_t>(static_cast<double>(count) / step), kMaxDecodedFrames);
  out.samples.resize(static_cast<size_t>(n * 2));
  for (int64_t i = 0; i < n; ++i) {
    const double at = static_cast<double>(i) * step;
    const int64_t a = std::min(static_cast<int64_t>(at), count - 1);
    const int64_t b = std::min(a + 1, count - 1);
    const float t = static_cast<float>(at - static_cast<double>(a));
    for (int c = 0; c < 2; ++c)
      out.samples[static_cast<size_t>(2 * i + c)] = side(a, c) + (side(b, c) - side(a, c)) * t;
  }
}

bool DecodeSampled(const uint8_t* data, size_t size, Pcm& out) {
  out.samples.clear();
  if (data == nullptr || size == 0) return false;
  MemoryFile file{data, static_cast<sf_count_t>(size)};
  SF_VIRTUAL_IO io = MemoryIo();
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sf == nullptr) return false;
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> guard(sf, sf_close);
  if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0 || info.samplerate > 768000) return false;
  // Read in blocks: the frame count in a damaged header is not trusted.
  const int64_t limit = kMaxDecodedFrames * info.samplerate / kOutputRate + 1;
  std::vector<float> frames;
  std::vector<float> block(static_cast<size_t>(4096 * info.channels));
  int64_t total = 0;
  // The last block may overshoot the limit; ConvertToOutput makes the exact cut. An error ends the
  // loop like the end of the data, and the frames read before it are kept.
  while (total < limit) {
    const sf_count_t got = sf_readf_float(sf, block.data(), 4096);
    if (got <= 0) break;
    frames.insert(frames.end(), block.begin(), block.begin() + got * info.channels);
    total += got;
  }
  ConvertToOutput(frames.data(), total, info.channels, info.samplerate, out);
  return out.Frames() > 0;
}

bool DecodeMp3(const uint8_t* data, size_t size, Pcm& out) {
  out.samples.clear();
  if (data == nullptr || size == 0) return false;
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, Mpg123Deleter> mh(mpg123_new(nullptr, &err));
  if (!mh) return false;
  mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // The accepted output formats are cleared and only 32-bit float is allowed back, at the rates
  // mpg123 lists, so the copy below can take the bytes as floats.
  mpg123_format_none(mh.get());
  const long* rates = nullptr;
  size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (size_t i = 0; i < rate_count; ++i)
    mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(mh.get()) != MPG123_OK) return false;
  if (mpg123_feed(mh.get(), data, size) != MPG123_OK) return false;
  long rate = 0;
  int channels = 0, encoding = 0;
  std::vector<float> frames;
  std::vector<unsigned char> block(16384);
  for (;;) {
    size_t done = 0;
    const int r = mpg123_read(mh.get(), block.data(), block.size(), &done);
    if (r == MPG123_NEW_FORMAT) {
      mpg123_getformat(mh.get(), &rate, &channels, &encoding);
      if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 || rate <= 0) return false;
      continue;
    }
    // A read may deliver samples together with a result other than MPG123_OK, so they are stored
    // before r ends the loop.
    if (channels > 0 && done > 0) {
      const size_t n = done / sizeof(float);
      const size_t at = frames.size();
      frames.resize(at + n);
      std::memcpy(frames.data() + at, block.data(), n * sizeof(float));
      if (static_cast<int64_t>(frames.size() / static_cast<size_t>(channels)) >
          kMaxDecodedFrames * rate / kOutputRate + 1)
        break;
    }
    if (r != MPG123_OK) break;  // done, more data needed (the end) or an error
  }
  // Still 0 when no format was ever reported, so there are no frames to convert.
  if (channels <= 0) return false;
  ConvertToOutput(frames.data(), static_cast<int64_t>(frames.size()) / channels, channels,
                  static_cast<int32_t>(rate), out);
  return out.Frames() > 0;
}

}  // namespace platform::audio
