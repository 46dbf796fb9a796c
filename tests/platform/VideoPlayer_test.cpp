#include "platform/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/Performance.h"
#include "tests/common/TempFolder.h"
#include "tests/common/VideoMaker.h"

namespace {

using platform::media::VideoPlayer;

// Ten frames at 25 per second (40 ms each), 32 x 24, each of one colour.
const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                        0xFF00FF, 0x808080, 0x123456, 0xFFFFFF, 0x000000};

class VideoPlayerTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, bool sound) {
    qvtest::VideoSpec spec;
    spec.colours = kColours;
    spec.sound = sound;
    const std::string path = folder_ / name;
    EXPECT_TRUE(qvtest::MakeTestVideo(path, spec));
    return path;
  }
  static uint32_t Pixel(const VideoPlayer& p, int x, int y) {
    const auto& pic = p.Picture();
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(p.Width()) + static_cast<size_t>(x);
    return i < pic.size() ? pic[i] : 0xDEADBEEF;
  }
  qvtest::TempFolder folder_{"qv_video"};
};

TEST_F(VideoPlayerTest, EachPictureShowsFromItsTimeUntilTheEnd) {
  VideoPlayer p;
  ASSERT_TRUE(p.Open(Make("colours.avi", false)));
  EXPECT_EQ(p.Width(), 32);
  EXPECT_EQ(p.Height(), 24);
  EXPECT_FALSE(p.HasSound());
  EXPECT_FALSE(p.Playing());
  p.Play(1000, nullptr);
  EXPECT_TRUE(p.Playing());
  EXPECT_TRUE(p.Update(1000));
  EXPECT_EQ(p.Picture().size(), 32u * 24u);
  EXPECT_EQ(Pixel(p, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(p, 31, 23), 0xFFFF0000u);
  EXPECT_FALSE(p.Update(1039));  // the first picture lasts 40 ms
  EXPECT_TRUE(p.Update(1040));
  EXPECT_EQ(Pixel(p, 5, 5), 0xFF00FF00u);
  // A clock that jumps passes over the pictures in between.
  EXPECT_TRUE(p.Update(1290));
  EXPECT_EQ(Pixel(p, 10, 10), 0xFF123456u);  // 290 ms: the eighth picture
  EXPECT_TRUE(p.Update(1399));
  EXPECT_EQ(Pixel(p, 0, 0), 0xFF000000u);
  EXPECT_TRUE(p.Playing());  // the last picture still lasts
  EXPECT_FALSE(p.Update(1400));
  EXPECT_FALSE(p.Playing());
  EXPECT_EQ(p.FramesDecoded(), 10);
  EXPECT_EQ(Pixel(p, 0, 0), 0xFF000000u);  // the last picture stays
}

TEST_F(VideoPlayerTest, RewindPlaysFromTheStartAgain) {
  VideoPlayer p;
  ASSERT_TRUE(p.Open(Make("colours.avi", false)));
  p.Play(0, nullptr);
  p.Update(10000);
  EXPECT_FALSE(p.Playing());
  ASSERT_TRUE(p.Rewind());
  EXPECT_FALSE(p.Playing());
  EXPECT_EQ(p.FramesDecoded(), 0);
  p.Play(20000, nullptr);
  EXPECT_TRUE(p.Update(20000));
  EXPECT_EQ(Pixel(p, 0, 0), 0xFFFF0000u);
  EXPECT_TRUE(p.Update(20080));
  EXPECT_EQ(Pixel(p, 0, 0), 0xFF0000FFu);
  // Stopped, the clock stands: playing again goes on from there.
  p.Stop();
  EXPECT_FALSE(p.Update(50000));
  p.Play(60000, nullptr);
  EXPECT_FALSE(p.Update(60039));
  EXPECT_TRUE(p.Update(60040));
  EXPECT_EQ(Pixel(p, 0, 0), 0xFFFFFF00u);
}

TEST_F(VideoPlayerTest, TheSoundPlaysThroughThePerformance) {
  auto perf = platform::audio::Performance::Open(platform::audio::Performance::Device::Loopback);
  ASSERT_NE(perf, nullptr);
  // The lowest master volume: a video plays beside the game's sounds, not through it.
  perf->SetMasterVolume(-10000);
  VideoPlayer p;
  ASSERT_TRUE(p.Open(Make("tone.avi", true)));
  EXPECT_TRUE(p.HasSound());
  p.Play(0, perf.get());
  double level = 0;
  std::vector<float> out(2 * 1764);  // 40 ms
  for (int64_t t = 0; t < 400; t += 40) {
    p.Update(t);
    perf->Render(out.data(), 1764);
    for (float v : out) level += std::fabs(v);
  }
  // A 440 Hz tone at 12000 / 32768: a mean level near 0.23 on each side.
  EXPECT_GT(level / (10.0 * 2 * 1764), 0.1);
  p.Update(450);
  EXPECT_FALSE(p.Playing());
  perf->Render(out.data(), 1764);
  for (float v : out) EXPECT_EQ(v, 0.0f);  // stopped with the video
}

TEST_F(VideoPlayerTest, DamagedAndMissingFilesDoNotOpenOrEndEarly) {
  VideoPlayer p;
  EXPECT_FALSE(p.Open(folder_ / "missing.avi"));
  EXPECT_FALSE(p.IsOpen());
  EXPECT_EQ(p.Width(), 0);
  EXPECT_FALSE(p.Open("http://127.0.0.1:9/clip.avi"));  // names are files, never addresses
  {
    std::ofstream junk(folder_ / "junk.avi", std::ios::binary);
    for (int i = 0; i < 5000; ++i) junk.put(static_cast<char>((i * 7919) & 0xFF));
  }
  EXPECT_FALSE(p.Open(folder_ / "junk.avi"));
  // Cut short at every tenth of its length: opens or not, but plays to an end.
  const std::string whole = Make("whole.avi", true);
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int tenth = 1; tenth < 10; ++tenth) {
    const std::string cut = folder_ / ("cut" + std::to_string(tenth) + ".avi");
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() * tenth / 10));
    VideoPlayer q;
    if (!q.Open(cut)) continue;
    q.Play(0, nullptr);
    for (int64_t t = 0; t <= 2000 && q.Playing(); t += 40) q.Update(t);
    EXPECT_FALSE(q.Playing()) << tenth;
    EXPECT_LE(q.FramesDecoded(), 10) << tenth;
  }
}

}  // namespace
