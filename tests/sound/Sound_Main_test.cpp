/*
 * Packs SoundSource records into a stream, loads them as the game's sound list, and checks what
 * the slots hold and when they gain or lose samples. A sound's id is its index in the list, and an
 * empty slot still occupies its index. Samples live apart in SoundState.SoundSamples; a CSound
 * refers to one through SampleIndex, which is -1 while it has none. Loading alone leaves that at
 * -1, and PrepareSounds, GetSample or CreateSample then makes the sample. The fixture has the
 * sound system and a temp directory running before any list is loaded, and takes them down
 * afterwards.
 */
#include "runner/sound/Sound_Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/audio/Performance.h"
#include "platform/os/FileSystem.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Stream.h"
#include "runner/sound/Sound_DirectX.h"
#include "tests/fixtures/SoundFiles.h"
#include "tools/qvpack/SoundSource.h"

namespace qv {
namespace {

class SoundListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before InitSoundSystem runs and removed again in TearDown, so that it
    // does not carry over into other tests of the same process.
    setenv("QV_AUDIO_DEVICE", "loopback", 1);
    InitSoundSystem(nullptr);
    ASSERT_TRUE(CreateTempDirectory(qvtest::SoundTestFolder() + "/sound_list"));
  }
  void TearDown() override {
    // The reverse order of SetUp: the list goes first, while the sound system that its samples
    // belong to is still open.
    ClearSounds();
    CloseSoundSystem();
    DeleteTempDirectory();
    unsetenv("QV_AUDIO_DEVICE");
  }
  // Volume, pan and effects get values that differ from each other, so a loader that mixed up two
  // fields would show it.
  static qvpack::SoundSource Source(const std::string& name, int32_t kind, bool preload) {
    qvpack::SoundSource s;
    s.name = name;
    s.kind = kind;
    s.file_type = ".wav";
    s.file_name = name + ".wav";
    s.data = qvtest::MakeLevelWav(0.5f, 441);
    s.preload = preload;
    s.volume = 0.5;
    s.pan = 0.25;
    s.effects = 64;
    return s;
  }
  static bool Load(const std::vector<qvpack::SoundSource>& sounds) {
    CStream s;
    qvpack::WriteSounds(s, sounds);
    // Writing leaves the position at the end of the stream, and LoadSounds reads from the current
    // position.
    s.Seek(0);
    return LoadSounds(s);
  }
  static std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = qvtest::SoundTestFolder() + "/" + name;
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

// The four entries must land on ids 0 to 3 in the order given. The entry that does not exist keeps
// id 1 for itself, so snd_late is 2 and the second snd_a is 3.
TEST_F(SoundListTest, TheGameDataKeepsEverySoundWhole) {
  qvpack::SoundSource empty;
  empty.exists = false;
  auto late = Source("snd_late", 1, false);
  // An existing sound without data is legal: it loads, and its Data() is null.
  late.data.reset();
  ASSERT_TRUE(Load({Source("snd_a", 0, true), empty, late, Source("snd_a", 2, true)}));
  EXPECT_EQ(GetSoundCount(), 4);
  const CSound* a = GetSound(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Kind(), 0);
  EXPECT_EQ(a->FileType(), ".wav");
  EXPECT_EQ(a->FileName(), "snd_a.wav");
  ASSERT_NE(a->Data(), nullptr);
  EXPECT_EQ(a->Data()->Bytes(), qvtest::MakeLevelWav(0.5f, 441));
  // Inflated straight into a buffer of its own size, ready to be read from its start.
  EXPECT_EQ(a->Data()->Bytes().capacity(), a->Data()->Bytes().size());
  EXPECT_EQ(a->Data()->Position(), 0);
  EXPECT_EQ(a->Effects(), 64);
  EXPECT_EQ(a->Volume(), 0.5);
  EXPECT_EQ(a->Pan(), 0.25);
  EXPECT_TRUE(a->Preload());
  EXPECT_EQ(a->SampleIndex(), -1);  // loading makes no samples
  EXPECT_FALSE(SoundExists(1));
  EXPECT_EQ(GetSoundName(1), "<undefined>");
  EXPECT_EQ(GetSound(2)->Data(), nullptr);
  EXPECT_EQ(FindSoundByName("snd_a"), 0);  // the lower of two of one name
  // Names are compared with regard to case.
  EXPECT_EQ(FindSoundByName("SND_A"), -1);
  // An empty name finds nothing, although slot 1 is empty.
  EXPECT_EQ(FindSoundByName(""), -1);
  ASSERT_TRUE(PrepareSounds());
  const int32_t sample = GetSound(0)->SampleIndex();
  ASSERT_GE(sample, 0);
  // The volume stored in the game data has to reach the audio path of the sample, not just the
  // CSound.
  EXPECT_EQ(SoundState.SoundSamples[static_cast<size_t>(sample)].audio_path->Volume(), -4800);
  EXPECT_EQ(GetSound(2)->SampleIndex(), -1);  // not preloaded
  EXPECT_EQ(GetSound(3)->Kind(), 2);
}

// A wrong version number makes LoadSounds return false, while data that ends too early makes it
// throw. A caller has to expect both.
TEST_F(SoundListTest, OtherVersionsAndDamagedBlocksAreRefused) {
  CStream other;
  other.WriteInteger(700);
  other.WriteInteger(0);
  other.Seek(0);
  EXPECT_FALSE(LoadSounds(other));
  CStream record;
  record.WriteBoolean(true);
  record.WriteString("snd");
  // Each record carries a version number of its own inside the compressed block. Here the section
  // says 800 and passes, and the record's 799 alone causes the refusal.
  record.WriteInteger(799);
  CStream section;
  section.WriteInteger(800);
  section.WriteInteger(1);
  section.WriteCompressedStream(record.Bytes());
  section.Seek(0);
  EXPECT_FALSE(LoadSounds(section));
  // A record cut short inside its data.
  CStream cut_record;
  cut_record.WriteBoolean(true);
  cut_record.WriteString("snd");
  cut_record.WriteInteger(800);
  cut_record.WriteInteger(0);
  cut_record.WriteString(".wav");
  cut_record.WriteString("a.wav");
  cut_record.WriteBoolean(true);
  // The record promises 1000000 bytes of data and then ends, so the read fails inside the inflated
  // record, not in the outer stream.
  cut_record.WriteInteger(1000000);
  CStream cut;
  cut.WriteInteger(800);
  cut.WriteInteger(1);
  cut.WriteCompressedStream(cut_record.Bytes());
  cut.Seek(0);
  EXPECT_THROW(LoadSounds(cut), EStreamReadError);
}

// Ids are handed out at the end of the list and deleting only empties a slot, so an id held
// elsewhere does not come to mean another sound unless ReplaceSoundFromFile fills that slot.
TEST_F(SoundListTest, AddingReplacingAndDeletingKeepIdsStable) {
  ASSERT_TRUE(Load({Source("snd_a", 0, false)}));
  const std::string wav = WriteFile("added.wav", qvtest::MakeLevelWav(0.5f, 441));
  // A file that cannot be loaded adds no slot, so the count stays at 1 and the next sound still
  // gets id 1.
  EXPECT_EQ(AddSoundFromFile(qvtest::SoundTestFolder() + "/missing.wav", 0, true), -1);
  EXPECT_EQ(GetSoundCount(), 1);
  const int32_t id = AddSoundFromFile(wav, 1, true);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(GetSoundName(1), "__newsound1");
  EXPECT_EQ(GetSound(1)->FileName(), "added.wav");
  EXPECT_EQ(GetSound(1)->FileType(), ".wav");
  EXPECT_GE(GetSound(1)->SampleIndex(), 0);  // preloaded: made at once
  EXPECT_TRUE(DeleteSound(1));
  EXPECT_FALSE(DeleteSound(1));
  // Slot 1 is free again, yet the new sound goes to 2.
  EXPECT_EQ(AddSoundFromFile(wav, 0, false), 2);
  EXPECT_FALSE(SoundExists(1));
  EXPECT_TRUE(ReplaceSoundFromFile(1, wav, 3, false));  // an empty slot gets a sound
  EXPECT_EQ(GetSound(1)->Kind(), 3);
  // The list has three slots by now, and replacing does not extend it to reach id 5.
  EXPECT_FALSE(ReplaceSoundFromFile(5, wav, 0, false));
  EXPECT_FALSE(ReplaceSoundFromFile(0, wav + ".none", 0, false));
  EXPECT_EQ(GetSound(0)->Kind(), -1);  // the failed load left it cleared
}

TEST_F(SoundListTest, APlayerSoundMovesItsDataToATempFileOnce) {
  ASSERT_TRUE(Load({Source("snd_music", 3, false)}));
  // With kind 3, GetSample writes the data to a temp file and drops the copy in memory. From then
  // on the file is the only source, so FreeSample must leave it in place for the next GetSample.
  CSound* s = GetSound(0);
  ASSERT_GE(s->GetSample(), 0);
  EXPECT_EQ(s->Data(), nullptr);
  const std::string temp = s->TempFileName();
  EXPECT_EQ(temp.rfind(GetTempDirectory() + "/a", 0), 0u);
  EXPECT_EQ(temp.substr(temp.size() - 4), ".wav");
  EXPECT_TRUE(platform::FileExists(temp));
  s->FreeSample();
  EXPECT_EQ(s->SampleIndex(), -1);
  ASSERT_GE(s->GetSample(), 0);  // again, from the same file
  EXPECT_EQ(s->TempFileName(), temp);
  PlaySoundSample(s->SampleIndex(), false);
  EXPECT_TRUE(IsSoundSamplePlaying(s->SampleIndex()));
}

TEST_F(SoundListTest, AStoredFileTypeThatNamesAFolderIsNotUsedForTheTempFile) {
  auto src = Source("snd_music", 3, false);
  src.file_type = "/../../escape.wav";
  ASSERT_TRUE(Load({src}));
  CSound* s = GetSound(0);
  ASSERT_GE(s->GetSample(), 0);
  // The search starts behind the separator that follows the temp directory, so any further slash
  // would mean that the stored type had taken part in the path.
  EXPECT_EQ(s->TempFileName().find('/', GetTempDirectory().size() + 1), std::string::npos);
}

TEST_F(SoundListTest, ASoundThePerformanceCannotTakeBecomesKind3ForGood) {
  auto src = Source("snd_text", 0, true);
  src.data = std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
  src.file_type = ".txt";
  ASSERT_TRUE(Load({src}));
  PrepareSounds();
  EXPECT_EQ(GetSound(0)->Kind(), 3);
  // The change of kind is a fallback, not a failure: the sound still ends up with a sample.
  EXPECT_GE(GetSound(0)->SampleIndex(), 0);
}

TEST_F(SoundListTest, RestoringASoundWithALiveSampleFreesTheOldSlot) {
  ASSERT_TRUE(Load({Source("snd_a", 0, true)}));
  PrepareSounds();
  CSound* s = GetSound(0);
  const int32_t first = s->SampleIndex();
  PlaySoundSample(first, true);
  // CreateSample is called directly while the first sample is still playing, without a FreeSample
  // in between.
  s->CreateSample();
  // The old sample was stopped and freed; the new one takes its slot, the lowest free.
  EXPECT_EQ(s->SampleIndex(), first);
  EXPECT_FALSE(IsSoundSamplePlaying(first));
  const std::vector<RSoundSample>& slots = SoundState.SoundSamples;
  // Exactly one slot in use shows that the old sample was not left behind; the equal index alone
  // would not prove it.
  EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](const RSoundSample& x) { return x.in_use; }), 1);
  DeleteSound(0);
  EXPECT_FALSE(SoundState.SoundSamples[static_cast<size_t>(first)].in_use);
}

}  // namespace
}  // namespace qv
