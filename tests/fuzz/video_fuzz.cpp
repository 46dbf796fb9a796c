// Any bytes as a video file: opening and playing it to its end (or five seconds of its
// clock) must never crash, and every picture shown has the video's size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/media/VideoPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qv_video_fuzz_" + std::to_string(getpid()) + ".avi";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  platform::media::VideoPlayer player;
  // Pictures of more than a million pixels only make the run slow.
  if (player.Open(path) && int64_t{player.Width()} * player.Height() <= 1000000) {
    player.Play(0, nullptr);
    for (int64_t t = 0; t <= 5000 && player.Playing(); t += 40) {
      player.Update(t);
      const size_t n = player.Picture().size();
      if (n != 0 && n != static_cast<size_t>(player.Width()) * static_cast<size_t>(player.Height())) __builtin_trap();
    }
    player.Rewind();
  }
  std::remove(path.c_str());
  return 0;
}
