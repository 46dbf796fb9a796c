// Any bytes as a sound file (sampled, MP3 or MIDI) and as a stored sound record (plain,
// inside a compressed block read as it inflates, and as the zlib data of such a block):
// decoding, loading and playing a few blocks through the loopback device must never
// crash, and whatever was decoded stays within the output's limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/Performance.h"
#include "runner/support/Support_Stream.h"
#include "runner/sound/Sound_Class.h"

namespace pa = platform::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<pa::Performance> performance = pa::Performance::Open(pa::Performance::Device::Loopback);
  pa::Pcm pcm;
  pa::DecodeSampled(data, size, pcm);
  if (pcm.Frames() > pa::kMaxDecodedFrames) __builtin_trap();
  pa::DecodeMp3(data, size, pcm);
  if (pcm.Frames() > pa::kMaxDecodedFrames) __builtin_trap();
  pa::LooksLikeMidi(data, size);
  if (performance) {
    if (auto segment = performance->LoadSegment(data, size)) {
      auto path = performance->CreatePath(false);
      performance->Play(*segment, *path, true, true);
      std::vector<float> out(2 * 2048);
      performance->Render(out.data(), 2048);
      performance->StopAll();
    }
  }
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    qv::CStream stream(bytes);
    qv::CSound sound;
    sound.LoadFromStream(stream);
  } catch (const qv::EStreamReadError&) {
  }
  for (bool packed : {true, false}) {
    qv::CStream block;
    if (packed) block.WriteCompressedStream(bytes);
    else block.WriteStream(bytes);
    block.Seek(0);
    try {
      qv::CCompressedReader reader(block);
      qv::CSound sound;
      sound.LoadFromStream(reader);
      reader.Finish();
    } catch (const qv::EStreamReadError&) {
    } catch (const qv::EDecompressionError&) {
    }
  }
  return 0;
}
