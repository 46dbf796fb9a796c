#include "platform/audio/Performance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/Decoder.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/Midi.h"
#include "tests/fixtures/SoundFiles.h"

namespace pa = platform::audio;

namespace {

struct Levels {
  double left = 0, right = 0;  // mean absolute value of each side
};

class PerformanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    perf_ = pa::Performance::Open(pa::Performance::Device::Loopback);
    ASSERT_NE(perf_, nullptr) << "the loopback device must open";
  }
  std::vector<float> Render(int64_t frames) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    perf_->Render(out.data(), frames);
    return out;
  }
  static Levels Measure(const std::vector<float>& out, size_t first = 0, size_t count = SIZE_MAX) {
    Levels l;
    const size_t frames = out.size() / 2;
    const size_t last = count == SIZE_MAX ? frames : std::min(frames, first + count);
    for (size_t i = first; i < last; ++i) {
      l.left += std::fabs(out[2 * i]);
      l.right += std::fabs(out[2 * i + 1]);
    }
    const double n = static_cast<double>(last > first ? last - first : 1);
    l.left /= n;
    l.right /= n;
    return l;
  }
  std::unique_ptr<pa::Segment> Load(const std::vector<uint8_t>& file) {
    return perf_->LoadSegment(file.data(), file.size());
  }
  std::unique_ptr<pa::Performance> perf_;
};

TEST_F(PerformanceTest, APlayedSoundReachesBothSidesOfTheOutput) {
  auto seg = Load(qvtest::MakeLevelWav(0.5f, 4410));
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->LengthMs(), 100);
  auto path = perf_->CreatePath(false);
  EXPECT_EQ(Measure(Render(512)).left, 0.0);  // nothing plays yet
  perf_->Play(*seg, *path, false, false);
  EXPECT_TRUE(perf_->IsPlaying(*seg));
  const auto out = Render(2048);
  const Levels l = Measure(out, 0, 2048);
  EXPECT_NEAR(l.left, 0.5, 0.001);
  EXPECT_NEAR(l.right, 0.5, 0.001);
  // After its 4410 frames the sound has ended.
  Render(4410);
  EXPECT_FALSE(perf_->IsPlaying(*seg));
  EXPECT_EQ(Measure(Render(512)).left, 0.0);
}

TEST_F(PerformanceTest, VolumeAndPanScaleTheSidesInHundredthsOfADecibel) {
  auto seg = Load(qvtest::MakeLevelWav(0.5f, 44100));
  auto path = perf_->CreatePath(false);
  struct Case {
    int32_t volume, pan;
    double left, right;
  } cases[] = {
      {0, 0, 0.5, 0.5},
      {-600, 0, 0.5 * std::pow(10.0, -0.3), 0.5 * std::pow(10.0, -0.3)},
      {-4800, 0, 0.5 * std::pow(10.0, -2.4), 0.5 * std::pow(10.0, -2.4)},
      {0, 2000, 0.05, 0.5},    // a positive pan lowers the left side
      {0, -1000, 0.5, 0.5 * std::pow(10.0, -0.5)},
      {0, 10000, 0.5e-5, 0.5},
  };
  perf_->Play(*seg, *path, false, true);
  for (const Case& c : cases) {
    ASSERT_TRUE(path->SetVolume(c.volume, 0));
    ASSERT_TRUE(path->SetPan(c.pan));
    const Levels l = Measure(Render(1024));
    EXPECT_NEAR(l.left, c.left, c.left * 0.01 + 1e-6) << c.volume << " " << c.pan;
    EXPECT_NEAR(l.right, c.right, c.right * 0.01 + 1e-6) << c.volume << " " << c.pan;
  }
  // Levels outside the ranges are refused and change nothing.
  EXPECT_FALSE(path->SetVolume(1, 0));
  EXPECT_FALSE(path->SetVolume(-9601, 0));
  EXPECT_FALSE(path->SetPan(10001));
  EXPECT_EQ(path->Volume(), 0);
}

TEST_F(PerformanceTest, AFadeReachesItsLevelAtItsTime) {
  auto seg = Load(qvtest::MakeLevelWav(0.5f, 44100));
  auto path = perf_->CreatePath(false);
  perf_->Play(*seg, *path, false, true);
  ASSERT_TRUE(path->SetVolume(-2000, 100));  // -20 dB over 4410 frames
  const auto out = Render(8820);
  // Halfway the level is -10 dB; from 100 ms on it stays at -20 dB.
  EXPECT_NEAR(out[2 * 2205], 0.5 * std::pow(10.0, -0.5), 0.002);
  EXPECT_NEAR(out[2 * 4420], 0.05, 0.0005);
  EXPECT_NEAR(out[2 * 8000], 0.05, 0.0005);
  EXPECT_EQ(path->Volume(), -2000);
}

TEST_F(PerformanceTest, MasterVolumeIsAGainOnEverything) {
  auto seg = Load(qvtest::MakeLevelWav(0.1f, 44100));
  auto path = perf_->CreatePath(false);
  perf_->Play(*seg, *path, false, true);
  EXPECT_EQ(perf_->MasterVolume(), 1000);  // full volume from the start
  EXPECT_NEAR(Measure(Render(1024)).left, 0.1, 1e-4);
  perf_->SetMasterVolume(-4500);  // 55 dB below full
  EXPECT_NEAR(Measure(Render(1024)).left, 0.1 * std::pow(10.0, -2.75), 1e-6);
  perf_->SetMasterVolume(5000);  // clamped to full
  EXPECT_EQ(perf_->MasterVolume(), 1000);
  EXPECT_NEAR(Measure(Render(1024)).left, 0.1, 1e-4);
  perf_->SetMasterVolume(-20000);
  EXPECT_EQ(perf_->MasterVolume(), -10000);
}

TEST_F(PerformanceTest, SecondarySegmentsSoundTogetherAndAPrimaryReplacesThePrimary) {
  auto a = Load(qvtest::MakeLevelWav(0.1f, 44100));
  auto b = Load(qvtest::MakeLevelWav(0.2f, 44100));
  auto pa_ = perf_->CreatePath(false), pb = perf_->CreatePath(false);
  // One normal sound played twice sounds twice.
  perf_->Play(*a, *pa_, false, false);
  perf_->Play(*a, *pa_, false, false);
  EXPECT_NEAR(Measure(Render(512)).left, 0.2, 0.001);
  perf_->Stop(*a);
  EXPECT_FALSE(perf_->IsPlaying(*a));
  perf_->Play(*a, *pa_, true, true);
  EXPECT_NEAR(Measure(Render(512)).left, 0.1, 0.001);
  perf_->Play(*b, *pb, true, true);
  EXPECT_FALSE(perf_->IsPlaying(*a));
  EXPECT_TRUE(perf_->IsPlaying(*b));
  EXPECT_NEAR(Measure(Render(512)).left, 0.2, 0.001);
}

TEST_F(PerformanceTest, ALoopingSoundRestarts) {
  auto seg = Load(qvtest::MakeLevelWav(0.3f, 441));
  auto path = perf_->CreatePath(false);
  perf_->Play(*seg, *path, false, true);
  const auto out = Render(4410);
  EXPECT_NEAR(Measure(out, 3000, 1000).left, 0.3, 0.001);
  EXPECT_TRUE(perf_->IsPlaying(*seg));
}

// A range of a sound: 100 ms at level 0.2, then 100 ms at 0.6.
TEST_F(PerformanceTest, ARangePlaysFromItsStartToItsEndAndARepeatedRangeStartsOverAtItsStart) {
  std::vector<float> samples(4410, 0.2f);
  samples.resize(8820, 0.6f);
  auto seg = Load(qvtest::MakeWav(samples));
  auto path = perf_->CreatePath(false);
  perf_->PlayRange(*seg, *path, 150, 200, false);
  EXPECT_EQ(perf_->PositionMs(*seg), 150);
  auto out = Render(4410);
  EXPECT_NEAR(Measure(out, 0, 2205).left, 0.6, 0.001);
  EXPECT_EQ(Measure(out, 2205).left, 0.0);  // 50 ms played: the range is over
  EXPECT_EQ(perf_->PositionMs(*seg), -1);
  EXPECT_FALSE(perf_->IsPlaying(*seg));

  perf_->PlayRange(*seg, *path, 50, 150, true);
  out = Render(4410 * 3 + 441);
  EXPECT_NEAR(Measure(out, 0, 2205).left, 0.2, 0.001);
  EXPECT_NEAR(Measure(out, 2205, 2205).left, 0.6, 0.001);
  EXPECT_NEAR(Measure(out, 4410, 2205).left, 0.2, 0.001);  // over again from 50 ms
  EXPECT_EQ(perf_->PositionMs(*seg), 60);
  perf_->Stop(*seg);

  perf_->PlayRange(*seg, *path, 0, 5000, false);  // past the end: to the end
  Render(4410 * 2 + 1);
  EXPECT_FALSE(perf_->IsPlaying(*seg));
}

TEST_F(PerformanceTest, APausedSoundHoldsItsPlaceAndGoesOnFromThere) {
  std::vector<float> samples(4410, 0.2f);
  samples.resize(8820, 0.6f);
  auto seg = Load(qvtest::MakeWav(samples));
  auto path = perf_->CreatePath(false);
  perf_->PlayRange(*seg, *path, 0, -1, false);
  Render(2205);
  perf_->SetPaused(*seg, true);
  EXPECT_EQ(Measure(Render(44100)).left, 0.0);
  EXPECT_EQ(perf_->PositionMs(*seg), 50);
  EXPECT_TRUE(perf_->IsPlaying(*seg));
  perf_->SetPaused(*seg, false);
  const auto out = Render(6615 + 1);
  EXPECT_NEAR(Measure(out, 0, 2205).left, 0.2, 0.001);
  EXPECT_NEAR(Measure(out, 2205, 4410).left, 0.6, 0.001);
  EXPECT_FALSE(perf_->IsPlaying(*seg));
}

TEST(MidiLength, TempoChangesAndFramesASecondAreFollowedAndBrokenFilesGiveNoLength) {
  std::vector<uint8_t> song = qvtest::MakeMidi();  // 480 ticks of 960 a quarter note
  EXPECT_EQ(pa::MidiLengthMs(song), 250);
  // Twice the tempo from tick 0 (250000 microseconds a quarter note): half the time.
  std::vector<uint8_t> fast = song;
  const uint8_t tempo[] = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};
  fast.insert(fast.begin() + 22, tempo, tempo + sizeof tempo);
  fast[21] = static_cast<uint8_t>(fast[21] + sizeof tempo);
  EXPECT_EQ(pa::MidiLengthMs(fast), 125);
  // 25 frames a second of 40 ticks: 480 ticks are 480 ms.
  std::vector<uint8_t> smpte = song;
  smpte[12] = 0xE7;
  smpte[13] = 40;
  EXPECT_EQ(pa::MidiLengthMs(smpte), 480);
  EXPECT_EQ(pa::MidiLengthMs({}), 0);
  EXPECT_EQ(pa::MidiLengthMs({'R', 'I', 'F', 'F'}), 0);
  for (size_t cut = 14; cut < song.size(); ++cut)  // cut anywhere: no more than the whole
    EXPECT_LE(pa::MidiLengthMs(std::vector<uint8_t>(song.begin(), song.begin() + static_cast<long>(cut))), 250);
}

TEST_F(PerformanceTest, AnEffectChangesTheOutputAndTheChainIsRefusedWhilePlaying) {
  auto seg = Load(qvtest::MakeSineWav(0.5f, 1000, 44100));
  auto plain = perf_->CreatePath(false);
  auto eq = perf_->CreatePath(false);
  ASSERT_TRUE(eq->SetEffects({pa::EffectKind::ParamEq}));
  // The equalizer starts at 0 dB: nothing changes until its gain is set.
  EXPECT_FALSE(plain->SetParamEq({1000, 12, -15}));
  EXPECT_TRUE(eq->SetParamEq({1000, 12, -15}));
  EXPECT_FALSE(eq->SetParamEq({1000, 12, -16}));  // outside the range
  perf_->Play(*seg, *plain, false, true);
  const double dry = Measure(Render(4096)).left;
  perf_->StopAll();
  perf_->Play(*seg, *eq, false, true);
  EXPECT_FALSE(eq->SetEffects({}));  // refused while the path plays
  Render(1024);
  const double wet = Measure(Render(4096)).left;
  EXPECT_NEAR(wet / dry, std::pow(10.0, -15.0 / 20), 0.03);
}

TEST_F(PerformanceTest, A3DSoundsPositionMovesItBetweenTheSidesAndDistanceLowersIt) {
  auto seg = Load(qvtest::MakeLevelWav(0.5f, 44100));
  auto path = perf_->CreatePath(true);
  auto flat = perf_->CreatePath(false);
  flat->SetPosition({10, 0, 0});  // ignored on a 2D path
  perf_->Play(*seg, *path, false, true);
  path->SetPosition({0, 0, 1});
  Levels l = Measure(Render(1024));
  EXPECT_NEAR(l.left, 0.5, 0.001);
  EXPECT_NEAR(l.right, 0.5, 0.001);
  path->SetPosition({4, 0, 0});  // to the right, four times the minimum distance
  l = Measure(Render(1024));
  EXPECT_NEAR(l.right, 0.125, 0.001);
  EXPECT_LT(l.left, 0.001);
  path->SetPosition({-2, 0, 0});
  l = Measure(Render(1024));
  EXPECT_NEAR(l.left, 0.25, 0.001);
  EXPECT_LT(l.right, 0.001);
  const float nan = std::nanf("");
  path->SetPosition({nan, 0, 0});  // refused: the sound stays where it was
  path->SetVelocity({0, 0, std::numeric_limits<float>::infinity()});
  path->SetMinDistance(nan);
  l = Measure(Render(1024));
  EXPECT_NEAR(l.left, 0.25, 0.001);
  path->SetMaxDistance(1);  // no attenuation beyond the maximum distance
  l = Measure(Render(1024));
  EXPECT_NEAR(l.left, 0.5, 0.001);
}

TEST_F(PerformanceTest, TheConeAndTheVelocityOfA3DSound) {
  auto seg = Load(qvtest::MakeLevelWav(0.5f, 441));
  auto path = perf_->CreatePath(true);
  path->SetPosition({0, 0, 1});
  path->SetConeAngles(90, 180);
  path->SetConeOutsideVolume(-10000);
  path->SetConeOrientation({0, 0, 1});  // pointing away from the listener: outside
  perf_->Play(*seg, *path, false, true);
  EXPECT_LT(Measure(Render(256)).left, 1e-5);
  path->SetConeOrientation({0, 0, -1});  // at the listener: inside
  EXPECT_NEAR(Measure(Render(256)).left, 0.5, 0.001);
  path->SetConeOrientation({1, 0, -1});  // 45 degrees off: on the inner edge
  EXPECT_NEAR(Measure(Render(256)).left, 0.5, 0.001);
  path->SetConeOrientation({1, 0, 0});  // 90 degrees off: on the outer edge
  EXPECT_LT(Measure(Render(256)).left, 1e-5);
  perf_->StopAll();
  // Moving away at the speed of sound halves the pitch: the 441 frames last 882.
  path->SetConeAngles(360, 360);
  path->SetVelocity({0, 0, 343.3f});
  perf_->Play(*seg, *path, false, false);
  Render(800);
  EXPECT_TRUE(perf_->IsPlaying(*seg));
  Render(100);
  EXPECT_FALSE(perf_->IsPlaying(*seg));
}

TEST_F(PerformanceTest, DamagedFilesDecodeToNothing) {
  std::vector<uint8_t> wav = qvtest::MakeLevelWav(0.5f, 100);
  EXPECT_EQ(Load({}), nullptr);
  EXPECT_EQ(Load({'R', 'I', 'F', 'F'}), nullptr);
  std::vector<uint8_t> cut(wav.begin(), wav.begin() + 40);  // the header lies about the data
  EXPECT_EQ(Load(cut), nullptr);
  std::vector<uint8_t> garbage(5000, 0xFF);  // looks like MPEG frame headers, is none
  EXPECT_EQ(Load(garbage), nullptr);
  std::vector<uint8_t> midi = qvtest::MakeMidi();
  midi[7] = 7;  // a header chunk of the wrong length
  EXPECT_EQ(Load(midi), nullptr);
}

TEST_F(PerformanceTest, AMidiSongPlaysThroughTheSynthesizerAndEnds) {
  if (pa::SoundfontPath().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  auto seg = Load(qvtest::MakeMidi());
  ASSERT_NE(seg, nullptr);
  EXPECT_TRUE(seg->IsMidi());
  auto path = perf_->CreatePath(false);
  perf_->Play(*seg, *path, true, false);
  EXPECT_GT(Measure(Render(8192)).left, 0.0005);
  Render(44100 * 5);  // the note (a quarter of a second) and its release
  EXPECT_FALSE(perf_->IsPlaying(*seg));
}

TEST_F(PerformanceTest, TheMasterTempoSpeedsMidiSongsUp) {
  if (pa::SoundfontPath().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  // Sixteen short notes over four seconds at the song's own tempo.
  std::vector<uint8_t> track = {0x00, 0xC0, 0x00};
  for (int i = 0; i < 16; ++i) track.insert(track.end(), {0x00, 0x90, 72, 100, 0x87, 0x40, 0x80, 72, 0});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0,
                               'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
  song.insert(song.end(), track.begin(), track.end());
  auto seg = Load(song);
  auto path = perf_->CreatePath(false);
  auto device = perf_->CreateDevicePath();
  auto seconds_played = [&](float tempo, const pa::AudioPath* on = nullptr) {
    perf_->SetMasterTempo(tempo);
    perf_->Play(*seg, on ? *on : *path, true, false);
    int blocks = 0;
    while (perf_->IsPlaying(*seg) && blocks < 2000) {
      Render(441);
      ++blocks;
    }
    return blocks / 100.0;
  };
  const double normal = seconds_played(1);
  const double fast = seconds_played(4);
  EXPECT_GT(normal, 4.0);
  EXPECT_LT(fast, normal - 2.5);
  // A device's own path (the media player's) plays the song at its own tempo.
  EXPECT_NEAR(seconds_played(4, device.get()), normal, 0.02);
}

TEST_F(PerformanceTest, TheMasterVolumeLeavesADevicePathAlone) {
  auto seg = Load(qvtest::MakeLevelWav(0.1f, 44100));
  auto device = perf_->CreateDevicePath();
  perf_->Play(*seg, *device, false, true);
  perf_->SetMasterVolume(-10000);
  EXPECT_NEAR(Measure(Render(1024)).left, 0.1, 1e-4);
  device->SetVolume(-2000, 0);  // its own volume still counts
  EXPECT_NEAR(Measure(Render(1024)).left, 0.01, 1e-5);
}

TEST_F(PerformanceTest, MidiFilesWhoseChunksLieAboutTheirLengthsAreRefused) {
  std::vector<uint8_t> midi = qvtest::MakeMidi();
  ASSERT_NE(Load(midi), nullptr);
  std::vector<uint8_t> longer = midi;
  longer[18] = 0x7F;  // a track far longer than the file
  EXPECT_EQ(Load(longer), nullptr);
  std::vector<uint8_t> cut(midi.begin(), midi.end() - 3);
  EXPECT_EQ(Load(cut), nullptr);
  std::vector<uint8_t> header_only(midi.begin(), midi.begin() + 14);
  EXPECT_EQ(Load(header_only), nullptr);
}

TEST_F(PerformanceTest, TheMediaPlayerPlaysOneFile) {
  const std::string file = qvtest::SoundTestFolder() + "/player.wav";
  const std::vector<uint8_t> wav = qvtest::MakeLevelWav(0.25f, 4410);
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(wav.data(), 1, wav.size(), f);
  std::fclose(f);
  pa::MediaPlayer player(perf_.get());
  player.SetFileName(file);
  ASSERT_TRUE(player.Open());
  EXPECT_EQ(player.LengthMs(), 100);
  player.Play();
  EXPECT_TRUE(player.Playing());
  EXPECT_NEAR(Measure(Render(1024)).left, 0.25, 0.001);
  player.Stop();
  EXPECT_FALSE(player.Playing());
  player.SetFileName(file + ".missing");
  EXPECT_FALSE(player.Open());
}

}  // namespace

namespace {

// The playback device's own thread, on OpenAL Soft's output that discards what it is
// given: the mix goes on by itself and a sound that was started ends.
TEST(PerformancePlayback, TheOutputThreadMixesOnItsOwn) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  auto perf = pa::Performance::Open(pa::Performance::Device::System);
  unsetenv("ALSOFT_DRIVERS");
  if (!perf) GTEST_SKIP() << "OpenAL Soft has no null output here";
  const std::vector<uint8_t> wav = qvtest::MakeLevelWav(0.5f, 441);
  auto seg = perf->LoadSegment(wav.data(), wav.size());
  auto path = perf->CreatePath(false);
  perf->Play(*seg, *path, false, false);
  std::vector<float> out(64);
  perf->Render(out.data(), 32);  // a playback device renders nothing on request
  EXPECT_EQ(out[0], 0.0f);
  // Waits for the thread (at most ten seconds), not for any particular time.
  for (int i = 0; i < 1000 && (perf->IsPlaying(*seg) || perf->FramesMixed() < 4410); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(perf->IsPlaying(*seg));
  EXPECT_GE(perf->FramesMixed(), 4410);
}

}  // namespace
