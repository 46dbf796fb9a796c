#include "runner/sound/Sound_DirectX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/app/App.h"
#include "platform/audio/Performance.h"
#include "platform/clock/Clock.h"
#include "runner/support/Support_Stream.h"
#include "tests/fixtures/SoundFiles.h"

namespace qv {
namespace {

class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QV_AUDIO_DEVICE", "loopback", 1);
    InitSoundSystem(nullptr);
    ASSERT_NE(SoundPerformance(), nullptr);
    SetSoundGlobalVolume(1);  // full volume
  }
  void TearDown() override {
    CloseSoundSystem();
    unsetenv("QV_AUDIO_DEVICE");
  }
  // The mean absolute level of each side over the next frames.
  static std::pair<double, double> Levels(int64_t frames) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    SoundPerformance()->Render(out.data(), frames);
    double l = 0, r = 0;
    for (int64_t i = 0; i < frames; ++i) {
      l += std::fabs(out[static_cast<size_t>(2 * i)]);
      r += std::fabs(out[static_cast<size_t>(2 * i + 1)]);
    }
    return {l / static_cast<double>(frames), r / static_cast<double>(frames)};
  }
  static int32_t Load(const std::vector<uint8_t>& file, int32_t kind) {
    streams_.push_back(std::make_unique<CStream>(file));
    return LoadSoundSampleFromStream(*streams_.back(), kind);
  }
  static inline std::vector<std::unique_ptr<CStream>> streams_;
};

TEST_F(SoundEngineTest, TheUnitConversions) {
  EXPECT_EQ(SoundGlobalLevel(1), 1000);
  EXPECT_EQ(SoundGlobalLevel(0.5), -4500);
  EXPECT_EQ(SoundGlobalLevel(2), 1000);
  EXPECT_EQ(SoundGlobalLevel(0), -10000);
  EXPECT_EQ(SoundSampleLevel(1), 0);
  EXPECT_EQ(SoundSampleLevel(0.5), -4800);
  EXPECT_EQ(SoundSampleLevel(0), -9600);
  EXPECT_EQ(SoundSampleLevel(2), 9600);  // passed on, for the path to refuse
  EXPECT_LT(SoundSampleLevel(-1e300), -9600);
  EXPECT_GT(SoundSampleLevel(1e300), 0);
  SetSoundGlobalVolume(0.5);
  EXPECT_EQ(SoundPerformance()->MasterVolume(), -4500);
  SetSoundBackgroundTempo(0);
  EXPECT_FLOAT_EQ(SoundPerformance()->MasterTempo(), 0.01f);
  SetSoundBackgroundTempo(1000);
  EXPECT_FLOAT_EQ(SoundPerformance()->MasterTempo(), 100.0f);
}

TEST_F(SoundEngineTest, VolumePanAndFadeReachTheOutputInTheirUnits) {
  const int32_t s = Load(qvtest::MakeLevelWav(0.5f, 44100 * 3), SOUND_KIND_NORMAL);
  ASSERT_GE(s, 0);
  PlaySoundSample(s, true);
  EXPECT_TRUE(IsSoundSamplePlaying(s));
  auto [l, r] = Levels(1024);
  EXPECT_NEAR(l, 0.5, 0.001);
  SetSoundSampleVolume(s, 0, 0.5);  // -48 dB
  std::tie(l, r) = Levels(1024);
  EXPECT_NEAR(l, 0.5 * std::pow(10.0, -2.4), 1e-5);
  SetSoundSampleVolume(s, 0, 1);
  SetSoundSamplePan(s, -1);  // the right side at -100 dB
  std::tie(l, r) = Levels(1024);
  EXPECT_NEAR(l, 0.5, 0.001);
  EXPECT_LT(r, 1e-5);
  SetSoundSamplePan(s, 0);
  // Volume 0 over a second: -9600 at 44100 frames, half way at half the time.
  SetSoundSampleVolume(s, 1000, 0);
  std::tie(l, r) = Levels(22050);
  Levels(22050 - 1);
  std::tie(l, r) = Levels(1);
  EXPECT_NEAR(l, 0.5 * std::pow(10.0, -4.8), 1e-6);
  EXPECT_EQ(SoundState.SoundSamples[static_cast<size_t>(s)].audio_path->Volume(), -9600);
  StopSoundSample(s);
  EXPECT_FALSE(IsSoundSamplePlaying(s));
}

TEST_F(SoundEngineTest, BackgroundMusicReplacesTheMusicAndNormalSoundsOverlap) {
  const int32_t a = Load(qvtest::MakeLevelWav(0.1f, 44100), SOUND_KIND_BACKGROUND);
  const int32_t b = Load(qvtest::MakeLevelWav(0.2f, 44100), SOUND_KIND_BACKGROUND);
  const int32_t n = Load(qvtest::MakeLevelWav(0.05f, 44100), SOUND_KIND_NORMAL);
  PlaySoundSample(a, false);
  PlaySoundSample(n, false);
  PlaySoundSample(n, false);
  EXPECT_NEAR(Levels(512).first, 0.2, 0.001);
  PlaySoundSample(b, false);
  EXPECT_FALSE(IsSoundSamplePlaying(a));
  EXPECT_TRUE(IsSoundSamplePlaying(b));
  EXPECT_NEAR(Levels(512).first, 0.3, 0.001);
  StopAllSoundSamples();
  EXPECT_FALSE(IsSoundSamplePlaying(b) || IsSoundSamplePlaying(n));
}

TEST_F(SoundEngineTest, TheEffectChainIsBuiltInItsFixedOrder) {
  using platform::audio::EffectKind;
  const int32_t s = Load(qvtest::MakeLevelWav(0.5f, 4410), SOUND_KIND_NORMAL);
  auto chain = [&] { return SoundState.SoundSamples[static_cast<size_t>(s)].audio_path->Effects(); };
  SetSoundSampleEffects(s, 72);
  EXPECT_EQ(chain(), (std::vector<EffectKind>{EffectKind::Gargle, EffectKind::ParamEq}));
  SetSoundSampleEffects(s, 96);
  EXPECT_EQ(chain(), (std::vector<EffectKind>{EffectKind::ParamEq, EffectKind::Compressor}));
  SetSoundSampleEffects(s, 512);  // no known bit: the chain stays
  EXPECT_EQ(chain(), (std::vector<EffectKind>{EffectKind::ParamEq, EffectKind::Compressor}));
  SetSoundSampleEffects(s, 0);
  EXPECT_TRUE(chain().empty());
}

TEST_F(SoundEngineTest, AnEffectChangesWhatIsPlayed) {
  const int32_t s = Load(qvtest::MakeSineWav(0.5f, 500, 44100), SOUND_KIND_NORMAL);
  SetSoundSampleEffects(s, 8);  // gargle
  SetSoundSampleGargle(s, 10, 1);  // a square wave at 10 Hz: half of every tenth of a second
  PlaySoundSample(s, true);
  std::vector<float> out(2 * 4410);
  SoundPerformance()->Render(out.data(), 4410);
  double first = 0, second = 0;
  for (size_t i = 0; i < 2205; ++i) first += std::fabs(out[2 * i]);
  for (size_t i = 2205; i < 4410; ++i) second += std::fabs(out[2 * i]);
  EXPECT_GT(first, 100.0);
  EXPECT_EQ(second, 0.0);
}

TEST_F(SoundEngineTest, A3DSoundMovesBetweenTheChannelsAnd3DSettersLeaveOtherKindsAlone) {
  const int32_t s = Load(qvtest::MakeLevelWav(0.5f, 44100), SOUND_KIND_3D);
  const int32_t flat = Load(qvtest::MakeLevelWav(0.5f, 44100), SOUND_KIND_NORMAL);
  SetSoundSample3DPosition(flat, 100, 0, 0);
  PlaySoundSample(flat, false);
  auto [l, r] = Levels(512);
  EXPECT_NEAR(l, 0.5, 0.001);
  EXPECT_NEAR(r, 0.5, 0.001);
  StopSoundSample(flat);
  PlaySoundSample(s, false);
  SetSoundSample3DPosition(s, 2, 0, 0);
  std::tie(l, r) = Levels(512);
  EXPECT_LT(l, 0.001);
  EXPECT_NEAR(r, 0.25, 0.001);
  SetSoundSample3DDistance(s, -5, 100);  // a minimum below 0 becomes 0
  std::tie(l, r) = Levels(512);
  EXPECT_LT(r, 0.001);
}

// A 3D sound's buffer has no pan control: its place alone sets the sides, whatever pan
// it is given or was stored with.
TEST_F(SoundEngineTest, A3DSoundTakesNoPan) {
  const int32_t s = Load(qvtest::MakeLevelWav(0.5f, 44100), SOUND_KIND_3D);
  PlaySoundSample(s, true);
  SetSoundSample3DPosition(s, 0, 0, 1);
  for (double pan : {-1.0, 1.0, 0.5}) {
    SetSoundSamplePan(s, pan);
    auto [l, r] = Levels(512);
    EXPECT_NEAR(l, 0.5, 0.001) << pan;
    EXPECT_NEAR(r, 0.5, 0.001) << pan;
  }
}

TEST_F(SoundEngineTest, SlotsAreReusedFromTheLowestFreeIndexAndBadIndexesAreIgnored) {
  const int32_t a = Load(qvtest::MakeLevelWav(0.1f, 100), SOUND_KIND_NORMAL);
  const int32_t b = Load(qvtest::MakeLevelWav(0.1f, 100), SOUND_KIND_NORMAL);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  FreeSoundSample(a);
  EXPECT_EQ(Load(qvtest::MakeLevelWav(0.1f, 100), SOUND_KIND_NORMAL), 0);
  EXPECT_EQ(Load({1, 2, 3, 4, 5}, SOUND_KIND_NORMAL), -1);  // nothing kept
  EXPECT_EQ(SoundState.SoundSamples.size(), 3u);
  EXPECT_FALSE(SoundState.SoundSamples[2].in_use);
  EXPECT_EQ(LoadSoundSampleFromFile("/no/such/file.wav", SOUND_KIND_NORMAL), -1);
  EXPECT_EQ(SoundState.SoundSamples.size(), 3u);
  for (int32_t bad : {-1, 2, 99}) {
    PlaySoundSample(bad, true);
    EXPECT_FALSE(IsSoundSamplePlaying(bad));
    SetSoundSampleVolume(bad, 0, 0.5);
    SetSoundSampleEffects(bad, 1);
    FreeSoundSample(bad);
  }
}

TEST_F(SoundEngineTest, AFileThePerformanceCannotTakeBecomesAPlayerSample) {
  const std::string file = qvtest::SoundTestFolder() + "/not_a_sound.xyz";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("plain text", f);
  std::fclose(f);
  const int32_t s = LoadSoundSampleFromFile(file, SOUND_KIND_NORMAL);
  ASSERT_GE(s, 0);
  EXPECT_EQ(SoundState.SoundSamples[static_cast<size_t>(s)].kind, SOUND_KIND_PLAYER);
  PlaySoundSample(s, false);  // the player cannot read it either: silence
  EXPECT_FALSE(IsSoundSamplePlaying(s));
}

TEST_F(SoundEngineTest, PlayerSamplesShareTheOnePlayer) {
  const std::string one = qvtest::SoundTestFolder() + "/one.wav", two = qvtest::SoundTestFolder() + "/two.wav";
  for (const std::string& name : {one, two}) {
    const auto wav = qvtest::MakeLevelWav(0.25f, 44100);
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
  }
  const int32_t a = LoadSoundSampleFromFile(one, SOUND_KIND_PLAYER);
  const int32_t b = LoadSoundSampleFromFile(two, SOUND_KIND_PLAYER);
  PlaySoundSample(a, true);
  EXPECT_TRUE(IsSoundSamplePlaying(a));
  EXPECT_NEAR(Levels(512).first, 0.25, 0.001);
  StopSoundSample(b);  // not the player's file: nothing happens
  EXPECT_TRUE(IsSoundSamplePlaying(a));
  PlaySoundSample(b, false);  // the second stops the first
  EXPECT_FALSE(IsSoundSamplePlaying(a));
  EXPECT_TRUE(IsSoundSamplePlaying(b));
  EXPECT_NEAR(Levels(512).first, 0.25, 0.001);
  SetSoundSampleVolume(b, 0, 0);  // no volume for the player
  EXPECT_NEAR(Levels(512).first, 0.25, 0.001);
}

// The global volume is the performance's: the one media player plays beside it, so a
// player sample keeps its level while the normal sounds follow the volume.
TEST_F(SoundEngineTest, TheGlobalVolumeLeavesThePlayerAlone) {
  const std::string file = qvtest::SoundTestFolder() + "/beside.wav";
  const auto wav = qvtest::MakeLevelWav(0.25f, 44100);
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(wav.data(), 1, wav.size(), f);
  std::fclose(f);
  const int32_t player = LoadSoundSampleFromFile(file, SOUND_KIND_PLAYER);
  const int32_t normal = Load(qvtest::MakeLevelWav(0.1f, 44100), SOUND_KIND_NORMAL);
  PlaySoundSample(player, true);
  PlaySoundSample(normal, true);
  const struct {
    double volume, level;
  } cases[] = {
      {1, 0.35},                                // both at full volume
      {0.5, 0.25 + 0.1 * std::pow(10.0, -2.75)},  // -4500: the normal sound 55 dB down
      {0, 0.25},                                // the normal sound silent, the player on
  };
  for (const auto& c : cases) {
    SetSoundGlobalVolume(c.volume);
    EXPECT_NEAR(Levels(512).first, c.level, 1e-4) << c.volume;
  }
}

// The player takes file names below 127 characters; a longer one is refused with a
// message each time it is to be played.
TEST_F(SoundEngineTest, ThePlayerRefusesFileNamesOf127CharactersOrMore) {
  const auto wav = qvtest::MakeLevelWav(0.25f, 4410);
  for (const size_t length : {size_t{126}, size_t{127}, size_t{140}}) {
    const std::string folder = qvtest::SoundTestFolder();
    std::string name = folder + "/";
    name += std::string(length - name.size() - 4, 'n') + ".wav";
    ASSERT_EQ(name.size(), length);
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
    const int32_t s = LoadSoundSampleFromFile(name, SOUND_KIND_PLAYER);
    ASSERT_GE(s, 0);
    const bool refused = length >= 127;
    for (int time = 0; time < 2; ++time) {
      ::testing::internal::CaptureStderr();
      PlaySoundSample(s, false);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(err.find("Music file name too long for player.") != std::string::npos, refused) << length;
      EXPECT_EQ(IsSoundSamplePlaying(s), !refused) << length;
    }
    FreeSoundSample(s);
    std::remove(name.c_str());
  }
}

TEST_F(SoundEngineTest, ALoopingPlayerSampleRestartsEveryLengthUntilItIsStopped) {
  const std::string one = qvtest::SoundTestFolder() + "/loop_one.wav", two = qvtest::SoundTestFolder() + "/loop_two.wav";
  for (const std::string& name : {one, two}) {
    const auto wav = qvtest::MakeLevelWav(0.25f, 4410);  // 100 ms
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
  }
  const int32_t a = LoadSoundSampleFromFile(one, SOUND_KIND_PLAYER);
  const int32_t b = LoadSoundSampleFromFile(two, SOUND_KIND_PLAYER);
  PlaySoundSample(a, true);
  Levels(4500);  // the file has played to its end
  EXPECT_FALSE(IsSoundSamplePlaying(a));
  // Once its length has passed, the rewind timer starts it again from the message loop.
  platform::WaitMicroseconds(150000);
  platform::App().ProcessMessages();
  EXPECT_TRUE(IsSoundSamplePlaying(a));
  StopSoundSample(b);  // another player sample: the loop goes on
  Levels(4500);
  platform::WaitMicroseconds(150000);
  platform::App().ProcessMessages();
  EXPECT_TRUE(IsSoundSamplePlaying(a));
  StopSoundSample(a);  // stopping it disarms the timer
  platform::WaitMicroseconds(150000);
  platform::App().ProcessMessages();
  EXPECT_FALSE(IsSoundSamplePlaying(a));
}

TEST(SoundEngineWithoutDevice, EverySampleBecomesAPlayerSample) {
  setenv("QV_AUDIO_DEVICE", "none", 1);
  ::testing::internal::CaptureStderr();
  InitSoundSystem(nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("No sound device detected. Sounds might not play."), std::string::npos);
  EXPECT_EQ(SoundPerformance(), nullptr);
  const int32_t s = AllocSoundSample(SOUND_KIND_NORMAL);
  EXPECT_EQ(SoundState.SoundSamples[static_cast<size_t>(s)].kind, SOUND_KIND_PLAYER);
  CStream wav(qvtest::MakeLevelWav(0.5f, 100));
  EXPECT_EQ(LoadSoundSampleFromStream(wav, SOUND_KIND_NORMAL), -1);
  SetSoundGlobalVolume(1);
  PlaySoundSample(s, false);
  EXPECT_FALSE(IsSoundSamplePlaying(s));
  CloseSoundSystem();
  unsetenv("QV_AUDIO_DEVICE");
}

}  // namespace
}  // namespace qv
