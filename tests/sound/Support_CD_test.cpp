#include "runner/sound/Support_CD.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/Performance.h"
#include "runner/sound/Sound_DirectX.h"
#include "tests/fixtures/CdImage.h"
#include "tests/fixtures/SoundFiles.h"

namespace qv {
namespace {

TEST(CdNumbers, OnlyTheDigitsCount) {
  EXPECT_EQ(ParseCDNumber("01:02:03:04"), 1020304);
  EXPECT_EQ(ParseCDNumber("track 12"), 12);
  EXPECT_EQ(ParseCDNumber(""), 0);
  EXPECT_EQ(ParseCDNumber("true"), 0);
}

TEST(CdWithoutDisc, QuestionsAnswerZeroAndCommandsDoNothing) {
  setenv("QV_CD_IMAGE", "/no/such/disc.cue", 1);
  InitCD();
  EXPECT_FALSE(IsCDPresent());
  EXPECT_EQ(GetCDTrackCount(), 0);
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_FALSE(IsCDPaused());
  EXPECT_EQ(GetCDTrack(), 0);
  EXPECT_EQ(GetCDLength(), 0);
  EXPECT_EQ(GetCDTrackLength(1), 0);
  EXPECT_EQ(GetCDPosition(), 0);
  EXPECT_EQ(GetCDTrackPosition(), 0);
  PlayCD(1, 2);
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_EQ(SendMCICommand("status cdaudio mode"), "");
  unsetenv("QV_CD_IMAGE");
}

// Ten tracks: most of two seconds, the fourth of 80 s and the fifth of 160 s, each at
// its own level (track n at n * 1000).
class CdImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<qvtest::CdTrack> tracks;
    for (int n = 1; n <= 10; ++n)
      tracks.push_back({n == 4 ? 80 * 75 : n == 5 ? 160 * 75 : 150, static_cast<int16_t>(n * 1000)});
    const std::string cue = qvtest::MakeCdImage(qvtest::SoundTestFolder(), tracks);
    ASSERT_FALSE(cue.empty());
    setenv("QV_CD_IMAGE", cue.c_str(), 1);
    setenv("QV_AUDIO_DEVICE", "loopback", 1);
    InitSoundSystem(nullptr);
    SetSoundGlobalVolume(1);
    InitCD();
  }
  void TearDown() override {
    StopCD();
    CloseSoundSystem();
    InitCD();
    unsetenv("QV_CD_IMAGE");
    unsetenv("QV_AUDIO_DEVICE");
    std::remove((qvtest::SoundTestFolder() + "/disc.bin").c_str());
    std::remove((qvtest::SoundTestFolder() + "/disc.cue").c_str());
  }
  // The left side's level of the next frames, in the image's units.
  static double Level(int64_t frames) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    SoundPerformance()->Render(out.data(), frames);
    return out[static_cast<size_t>(2 * (frames - 1))] * 32768.0;
  }
};

TEST_F(CdImageTest, TheDiscsTracksLengthsAndFirstPosition) {
  EXPECT_TRUE(IsCDPresent());
  EXPECT_EQ(GetCDTrackCount(), 10);
  EXPECT_EQ(GetCDTrackLength(1), 2000);
  EXPECT_EQ(GetCDTrackLength(5), 160000);
  EXPECT_EQ(GetCDTrackLength(0), 0);
  EXPECT_EQ(GetCDTrackLength(11), 0);
  EXPECT_EQ(GetCDLength(), 8 * 2000 + 80000 + 160000);
  EXPECT_EQ(GetCDTrack(), 1);
  EXPECT_EQ(GetCDPosition(), 0);
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_EQ(SendMCICommand("status cdaudio mode"), "stopped");
  EXPECT_EQ(SendMCICommand("status cdaudio position"), "01:00:00:00");  // back in tmsf
}

TEST_F(CdImageTest, PlayingATrackRangeSoundsItAndStopsAtTheStartOfTheNext) {
  PlayCD(3, 2);  // first after last: nothing
  EXPECT_FALSE(IsCDPlaying());
  PlayCD(0, 2);  // tracks 1 and 2
  EXPECT_TRUE(IsCDPlaying());
  EXPECT_EQ(GetCDTrack(), 1);
  EXPECT_NEAR(Level(4410), 1000, 1);
  Level(44100 * 2);
  EXPECT_EQ(GetCDTrack(), 2);
  EXPECT_NEAR(Level(4410), 2000, 1);
  Level(44100 * 2);
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_EQ(GetCDTrack(), 3);
  EXPECT_EQ(GetCDPosition(), 4000);
  PlayCD(9, 10);  // to the end of the disc
  EXPECT_NEAR(Level(4410), 9000, 1);
  Level(44100 * 2);
  EXPECT_NEAR(Level(4410), 10000, 1);
}

TEST_F(CdImageTest, PauseResumeAndPositions) {
  PlayCD(5, 5);
  Level(44100);
  PauseCD();
  EXPECT_TRUE(IsCDPaused());
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_EQ(Level(1024), 0);
  EXPECT_EQ(GetCDTrack(), 5);
  EXPECT_EQ(GetCDTrackPosition(), 1000);
  ResumeCD();
  EXPECT_TRUE(IsCDPlaying());
  EXPECT_NEAR(Level(1024), 5000, 1);
  SetCDTrackPosition(150000);  // 5:2:30 within the track, playing on from there
  EXPECT_TRUE(IsCDPlaying());
  EXPECT_EQ(GetCDTrackPosition(), 150000);
  StopCD();
  EXPECT_TRUE(IsCDPaused());  // a stopped disc counts as paused too
  PlayCD(4, 4);
  StopCD();
  SetCDTrackPosition(75500);  // seeks to 4:1:15 without playing
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_EQ(SendMCICommand("status cdaudio position"), "04:01:15:00");
  SetCDPosition(12345);  // milliseconds from the start of the disc
  EXPECT_FALSE(IsCDPlaying());
  EXPECT_EQ(GetCDPosition(), 12333);  // whole sectors of 1/75 s
}

// The CD drive is a device of its own beside the sound engine: the global volume of
// the sounds does not reach it.
TEST_F(CdImageTest, TheGlobalVolumeLeavesTheDiscAlone) {
  PlayCD(2, 2);
  for (double volume : {0.0, 0.5, 1.0}) {
    SetSoundGlobalVolume(volume);
    EXPECT_NEAR(Level(1024), 2000, 1) << volume;
  }
}

TEST_F(CdImageTest, TheFreeFormCommandKnowsOnlyTheCdDevice) {
  EXPECT_EQ(SendMCICommand("status cdaudio number of tracks"), "10");
  EXPECT_EQ(SendMCICommand("STATUS CDAUDIO MEDIA PRESENT"), "true");
  for (const char* refused : {"open waveaudio", "open song.wav type waveaudio alias s", "record cdaudio",
                              "save cdaudio out.wav", "play song.mid", "status cdaudio", "play cdaudio from x"}) {
    EXPECT_EQ(SendMCICommand(refused), "") << refused;
    EXPECT_FALSE(IsCDPlaying()) << refused;
  }
  OpenCDDoor();
  EXPECT_FALSE(IsCDPresent());
  EXPECT_EQ(SendMCICommand("status cdaudio mode"), "open");
  CloseCDDoor();
  EXPECT_TRUE(IsCDPresent());
}

}  // namespace
}  // namespace qv
