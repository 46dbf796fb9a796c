#include "runner/model/DataNew_Main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "runner/builtins/Function_File.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"
#include "tests/common/OwnMounts.h"

namespace fs = std::filesystem;

namespace {

struct Body {
  std::string name = "file.bin";
  std::string source = "C:\\src\\file.bin";
  bool available = true;
  bool stored = true;
  std::string bytes = std::string("\x00\x01\xff\r\n\x1a rest", 10);
  int32_t mode = 2;
  std::string folder;
  bool overwrite = false;
  bool free_after = true;
  bool remove_at_end = true;
  int32_t version = 800;
};

std::vector<uint8_t> BodyBytes(const Body& b) {
  qv::CStream s;
  s.WriteInteger(b.version);
  s.WriteString(b.name);
  s.WriteString(b.source);
  s.WriteBoolean(b.available);
  s.WriteInteger(static_cast<int32_t>(b.bytes.size()));
  s.WriteBoolean(b.stored);
  if (b.available && b.stored) s.WriteStream(std::vector<uint8_t>(b.bytes.begin(), b.bytes.end()));
  s.WriteInteger(b.mode);
  s.WriteString(b.folder);
  s.WriteBoolean(b.overwrite);
  s.WriteBoolean(b.free_after);
  s.WriteBoolean(b.remove_at_end);
  return s.Bytes();
}

qv::CStream Section(const std::vector<Body>& bodies, int32_t version = 800) {
  qv::CStream s;
  s.WriteInteger(version);
  s.WriteInteger(static_cast<int32_t>(bodies.size()));
  for (const Body& b : bodies) s.WriteCompressedStream(BodyBytes(b));
  s.Seek(0);
  return s;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A working folder, a temp folder and a folder for mode 3 of the test's own, errors
// recorded instead of shown.
class IncludedFiles : public ::testing::Test {
 protected:
  qv::CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    char pattern[] = "/tmp/qv_test_incl_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ + "/work");
    fs::create_directories(root_ + "/base");
    old_cwd_ = fs::current_path();
    fs::current_path(root_ + "/work");
    qv::TempFolderState.TempDirectory.clear();
    ASSERT_TRUE(qv::CreateTempDirectory(root_ + "/base"));
    qv::SecureMode = false;
  }
  void TearDown() override {
    qv::ClearDataFiles();
    qv::SecureMode = false;
    qv::DeleteTempDirectory();
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  bool ErrorEndsWith(const std::string& message) {
    return qv::ErrorChannel.ErrorLast.size() >= message.size() &&
           qv::ErrorChannel.ErrorLast.compare(qv::ErrorChannel.ErrorLast.size() - message.size(), message.size(),
                                              message) == 0;
  }
  std::string root_;
  fs::path old_cwd_;
};

TEST_F(IncludedFiles, SectionIsReadWithEveryField) {
  Body a;
  a.name = "music.mid";
  a.mode = 3;
  a.folder = "C:\\games\\x";
  a.overwrite = true;
  a.free_after = false;
  a.remove_at_end = false;
  Body b;
  b.name = "music.mid";  // the same name twice: the first is found
  b.stored = false;
  Body c;
  c.name = "gone.txt";
  c.available = false;
  qv::CStream s = Section({a, b, c});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  ASSERT_EQ(qv::DataFileCount(), 3);
  const qv::CDataFile* f = qv::GetDataFile(0);
  EXPECT_EQ(f->Name, "music.mid");
  EXPECT_EQ(f->SourcePath, "C:\\src\\file.bin");
  EXPECT_TRUE(f->Available);
  EXPECT_EQ(f->Size, 10);
  EXPECT_TRUE(f->Stored);
  EXPECT_EQ(std::string(f->Data->Bytes().begin(), f->Data->Bytes().end()), a.bytes);
  EXPECT_EQ(f->ExportMode, 3);
  EXPECT_EQ(f->Folder, "C:\\games\\x");
  EXPECT_TRUE(f->Overwrite);
  EXPECT_FALSE(f->FreeAfterExport);
  EXPECT_FALSE(f->RemoveAtEnd);
  EXPECT_EQ(qv::GetDataFile(1)->Data->Size(), 0);  // not stored: no bytes
  EXPECT_FALSE(qv::GetDataFile(2)->Available);
  EXPECT_EQ(qv::FindDataFile("music.mid"), 0);
  EXPECT_EQ(qv::FindDataFile("MUSIC.MID"), -1);
  EXPECT_EQ(qv::FindDataFile("gone.txt"), 2);
  EXPECT_EQ(qv::GetDataFile(3), nullptr);
  EXPECT_EQ(qv::GetDataFile(-1), nullptr);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST_F(IncludedFiles, OtherVersionsAndShortDataFail) {
  qv::CStream wrong_section = Section({Body{}}, 700);
  EXPECT_FALSE(qv::LoadDataFiles(wrong_section));
  Body old;
  old.version = 710;
  qv::CStream wrong_body = Section({Body{}, old});
  EXPECT_FALSE(qv::LoadDataFiles(wrong_body));
  // A count beyond the blocks present: the read fails instead of inventing files.
  qv::CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1000000);
  s.WriteCompressedStream(BodyBytes(Body{}));
  s.Seek(0);
  EXPECT_THROW(qv::LoadDataFiles(s), std::exception);
  EXPECT_LE(qv::DataFileCount(), 1);
  qv::CStream none = Section({});
  EXPECT_TRUE(qv::LoadDataFiles(none));
  EXPECT_EQ(qv::DataFileCount(), 0);
}

TEST_F(IncludedFiles, BlocksAreInflatedWholeBeforeTheVersionCounts) {
  // Another version in a block whose zlib data is cut short: the damaged block is what
  // fails (an error thrown), not the version.
  Body old;
  old.version = 710;
  old.bytes = std::string(20000, 'x');
  qv::CStream packed;
  packed.WriteCompressedStream(BodyBytes(old));
  std::vector<uint8_t> block(packed.Bytes().begin() + 4, packed.Bytes().end() - 8);
  qv::CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1);
  s.WriteStream(block);
  s.Seek(0);
  EXPECT_THROW(qv::LoadDataFiles(s), qv::EDecompressionError);
  // A large file: its bytes whole, in a buffer of their size.
  Body big;
  big.bytes.assign(1 << 20, '\0');
  for (size_t i = 0; i < big.bytes.size(); ++i) big.bytes[i] = static_cast<char>((i * i) >> 7);
  qv::CStream one = Section({big});
  ASSERT_TRUE(qv::LoadDataFiles(one));
  const qv::CStream& data = *qv::GetDataFile(0)->Data;
  EXPECT_EQ(std::string(data.Bytes().begin(), data.Bytes().end()), big.bytes);
  EXPECT_EQ(data.Bytes().capacity(), big.bytes.size());
}

TEST_F(IncludedFiles, ExportedWhereTheModeSaysWithExactBytes) {
  Body temp_file;
  temp_file.name = "in_temp.dat";
  temp_file.mode = 1;
  Body work_file;
  work_file.name = "in_work.dat";
  work_file.mode = 2;
  Body folder_file;
  folder_file.name = "in_folder.dat";
  folder_file.mode = 3;
  std::string win_folder = root_ + "/chosen/deeper";
  for (char& c : win_folder) c = c == '/' ? '\\' : c;
  folder_file.folder = win_folder;  // does not exist yet: made with its parents
  Body none;
  none.name = "nowhere.dat";
  none.mode = 0;
  qv::CStream s = Section({temp_file, work_file, folder_file, none});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  ASSERT_TRUE(qv::ExportDataFiles());

  const std::string temp_dir = qv::GetTempDirectory();
  EXPECT_EQ(ReadAll(temp_dir + "/in_temp.dat"), temp_file.bytes);
  EXPECT_EQ(ReadAll(root_ + "/work/in_work.dat"), work_file.bytes);
  EXPECT_EQ(ReadAll(root_ + "/chosen/deeper/in_folder.dat"), folder_file.bytes);
  EXPECT_FALSE(fs::exists(root_ + "/work/nowhere.dat"));
  // Free after export: the data is gone, a second export writes nothing.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(qv::GetDataFile(i)->Available);
  EXPECT_TRUE(qv::GetDataFile(3)->Available);  // mode 0 keeps its data
  fs::remove(root_ + "/work/in_work.dat");
  EXPECT_FALSE(qv::GetDataFile(1)->Export());
  EXPECT_FALSE(fs::exists(root_ + "/work/in_work.dat"));

  ASSERT_TRUE(qv::RemoveExportedDataFiles());
  EXPECT_FALSE(fs::exists(temp_dir + "/in_temp.dat"));
  EXPECT_FALSE(fs::exists(root_ + "/chosen/deeper/in_folder.dat"));
  EXPECT_TRUE(fs::is_directory(root_ + "/chosen/deeper"));
}

TEST_F(IncludedFiles, ExistingFilesAreKeptAndNeverRemoved) {
  std::ofstream(root_ + "/work/config.ini") << "the player's own";
  Body keep;
  keep.name = "config.ini";
  keep.free_after = false;
  qv::CStream s = Section({keep});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  qv::CDataFile* f = qv::GetDataFile(0);
  EXPECT_FALSE(f->Export());
  EXPECT_EQ(ReadAll(root_ + "/work/config.ini"), "the player's own");
  EXPECT_TRUE(f->Available);
  // The end of the game does not delete a file this run did not write.
  EXPECT_FALSE(f->RemoveExportedCopy());
  EXPECT_EQ(ReadAll(root_ + "/work/config.ini"), "the player's own");
  // With overwrite the copy replaces it, and is then the run's to remove.
  f->Overwrite = true;
  EXPECT_TRUE(f->Export());
  EXPECT_EQ(ReadAll(root_ + "/work/config.ini"), keep.bytes);
  EXPECT_TRUE(f->RemoveExportedCopy());
  EXPECT_FALSE(fs::exists(root_ + "/work/config.ini"));
}

TEST_F(IncludedFiles, RemoveAtEndOffLeavesTheCopy) {
  Body stay;
  stay.name = "stays.txt";
  stay.remove_at_end = false;
  qv::CStream s = Section({stay});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  ASSERT_TRUE(qv::GetDataFile(0)->Export());
  EXPECT_TRUE(qv::GetDataFile(0)->RemoveExportedCopy());
  EXPECT_TRUE(fs::exists(root_ + "/work/stays.txt"));
}

TEST_F(IncludedFiles, ExportToFileKeepsTheDataAndDiscardDropsIt) {
  Body b;
  b.free_after = true;
  qv::CStream s = Section({b});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  qv::CDataFile* f = qv::GetDataFile(0);
  EXPECT_TRUE(f->ExportToFile("copy1.bin"));
  EXPECT_TRUE(f->Available);
  EXPECT_FALSE(f->ExportToFile("copy1.bin"));  // exists, no overwrite
  EXPECT_EQ(ReadAll(root_ + "/work/copy1.bin"), b.bytes);
  f->Discard();
  EXPECT_FALSE(f->Available);
  EXPECT_FALSE(f->ExportToFile("copy2.bin"));
  EXPECT_FALSE(f->Export());
  EXPECT_FALSE(fs::exists(root_ + "/work/copy2.bin"));
}

// On a full disk an export that overwrites keeps the old copy whole, and an export to a
// new name leaves no part of a file; the game's data stays. The disk is a small file
// system in a mount namespace of a child process; skipped where mounting is refused.
TEST_F(IncludedFiles, AFullDiskKeepsTheOldCopyAndLeavesNoPart) {
  Body b;
  b.free_after = false;
  b.bytes = std::string(64 << 10, 'd');
  qv::CStream s = Section({b});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  qv::CDataFile* f = qv::GetDataFile(0);
  fs::create_directory("disk");
  const std::optional<std::string> log = qv::test::InOwnMounts(
      [] { return mount("qv_full", "disk", "tmpfs", 0, "size=256k") == 0 && chdir("disk") == 0; },
      [f] {
        std::string log;
        { std::ofstream("copy.bin", std::ios::binary) << "old copy"; }
        {
          std::ofstream filler("filler", std::ios::binary);
          const std::string block(1024, 'f');
          while (filler.write(block.data(), block.size()) && filler.flush()) {
          }
        }
        f->Overwrite = true;
        log += std::string("overwrite: ") + (f->ExportToFile("copy.bin") ? "written" : "failed") + "\n";
        f->Overwrite = false;
        log += std::string("new: ") + (f->ExportToFile("new.bin") ? "written" : "failed") + "\n";
        log += "copy.bin: " + ReadAll("copy.bin") + "\n";
        log += std::string("data kept: ") + (f->Available ? "yes" : "no") + "\n";
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
        for (const std::string& name : names) log += name + " ";
        return log;
      });
  if (!log) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(*log, "overwrite: failed\nnew: failed\ncopy.bin: old copy\ndata kept: yes\ncopy.bin filler ");
}

TEST_F(IncludedFiles, NamesThatLeaveTheirFolderAreRefused) {
  // One included file of the name, exported in the mode, loaded with no error pending.
  const auto load = [&](const char* name, int mode) {
    Body b;
    b.name = name;
    b.mode = mode;
    b.folder = root_ + "/chosen";
    qv::CStream s = Section({b});
    const bool loaded = qv::LoadDataFiles(s);
    qv::ErrorChannel.ErrorLast.clear();
    return loaded;
  };
  const char* bad[] = {"..\\escape.txt", "../escape.txt", "sub/../../escape.txt", "\\abs.txt",
                       "/tmp/abs.txt", "C:\\abs.txt", "c:rel.txt", "a\\..\\..\\x"};
  for (const char* name : bad) {
    for (int mode : {1, 2, 3}) {
      ASSERT_TRUE(load(name, mode));
      EXPECT_FALSE(qv::GetDataFile(0)->Export()) << name << " mode " << mode;
      EXPECT_TRUE(ErrorEndsWith("Cannot export a data file to " + std::string(name) +
                                ": the name leaves its folder."))
          << qv::ErrorChannel.ErrorLast;
      EXPECT_TRUE(qv::GetDataFile(0)->Available);  // a refusal keeps the data
      EXPECT_FALSE(qv::GetDataFile(0)->RemoveExportedCopy());
    }
  }
  // A name that names a folder is tried and fails as a write does: no message, and the
  // data goes as after any attempt.
  for (const char* name : {"", ".", ".."}) {
    for (int mode : {1, 2, 3}) {
      ASSERT_TRUE(load(name, mode));
      EXPECT_FALSE(qv::GetDataFile(0)->Export()) << name << " mode " << mode;
      EXPECT_EQ(qv::ErrorChannel.ErrorLast, "") << name << " mode " << mode;
      EXPECT_FALSE(qv::GetDataFile(0)->Available);
      EXPECT_FALSE(qv::GetDataFile(0)->RemoveExportedCopy());
    }
  }
  EXPECT_FALSE(fs::exists(root_ + "/escape.txt"));
  EXPECT_FALSE(fs::exists(root_ + "/base/escape.txt"));
  EXPECT_FALSE(fs::exists(root_ + "/x"));
  // A sub-folder inside the target is fine when it exists.
  fs::create_directories(root_ + "/work/sub");
  Body inside;
  inside.name = "sub\\inside.txt";
  qv::CStream s = Section({inside});
  ASSERT_TRUE(qv::LoadDataFiles(s));
  EXPECT_TRUE(qv::GetDataFile(0)->Export());
  EXPECT_EQ(ReadAll(root_ + "/work/sub/inside.txt"), inside.bytes);
}

TEST_F(IncludedFiles, SecureModeRefusesPathsAndChosenFolders) {
  qv::SecureMode = true;
  Body with_path;
  with_path.name = "data\\level.txt";
  with_path.mode = 1;
  Body slash;
  slash.name = "data/level2.txt";
  Body chosen;
  chosen.name = "plain.txt";
  chosen.mode = 3;
  chosen.folder = root_ + "/chosen";
  Body plain;
  plain.name = "plain.txt";
  plain.mode = 2;
  fs::create_directories(root_ + "/work/data");
  qv::CStream s = Section({with_path, slash, chosen, plain});
  ASSERT_TRUE(qv::LoadDataFiles(s));

  EXPECT_FALSE(qv::GetDataFile(0)->Export());
  EXPECT_TRUE(ErrorEndsWith("\r\nIn secure mode you cannot export a data file to data\\level.txt"))
      << qv::ErrorChannel.ErrorLast;
  EXPECT_FALSE(qv::GetDataFile(1)->Export());
  EXPECT_TRUE(ErrorEndsWith("\r\nIn secure mode you cannot export a data file to data/level2.txt"));
  EXPECT_FALSE(qv::GetDataFile(2)->Export());
  EXPECT_TRUE(ErrorEndsWith("\r\nIn secure mode you cannot export a data file to an indicated directory."));
  EXPECT_FALSE(fs::exists(root_ + "/chosen"));
  // Refused files keep their data.
  EXPECT_TRUE(qv::GetDataFile(0)->Available);
  EXPECT_TRUE(qv::GetDataFile(2)->Available);
  // A plain name in the working folder is allowed.
  EXPECT_TRUE(qv::GetDataFile(3)->Export());
  EXPECT_TRUE(fs::exists(root_ + "/work/plain.txt"));

  // At the end, names with a path and chosen folders are skipped without a message.
  qv::ErrorChannel.ErrorLast.clear();
  EXPECT_FALSE(qv::GetDataFile(0)->RemoveExportedCopy());
  EXPECT_FALSE(qv::GetDataFile(2)->RemoveExportedCopy());
  EXPECT_TRUE(qv::GetDataFile(3)->RemoveExportedCopy());
  EXPECT_FALSE(fs::exists(root_ + "/work/plain.txt"));
  EXPECT_EQ(qv::ErrorChannel.ErrorLast, "");
}

// A room whose one instance ends the game at once (a game without rooms plays an empty
// room until the player ends it).
void WriteEndingRoom(const std::string& src) {
  std::ofstream(src + "/end.qvobj") << "[object]\n[event create]\ncode = game_end()\n";
  std::ofstream(src + "/end.qvroom") << "[room]\n[instance]\nobject = obj_end\n";
}

constexpr const char* ENDING_ROOM = "[objects]\nobj_end = end.qvobj\n[rooms]\nrm_end = end.qvroom\n";

int RunToEnd(const std::vector<std::string>& argv, const std::string& folder) {
  platform::Process p;
  if (!p.Start(argv, folder)) return -1;
  int code = -1;
  while (!p.Poll(code)) usleep(1000);
  return code;
}

// A packed game run by the runner: what each included file's flags ask for is on disk
// after the run, what is to go is gone, and what was there before is untouched.
TEST(IncludedFilesInARun, ExportedAtStartAndRemovedAtTheEnd) {
  char pattern[] = "/tmp/qv_test_run_incl_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  fs::create_directories(root + "/src");
  fs::create_directories(root + "/work");
  fs::create_directories(root + "/temp");
  const std::string bytes("bytes\0\r\n\xff", 9);
  std::ofstream(root + "/src/data.bin", std::ios::binary) << bytes;
  std::ofstream(root + "/work/player.ini") << "the player's own";
  WriteEndingRoom(root + "/src");
  std::ofstream(root + "/src/game.qvgame")
      << "[game]\nid = 3\n" << ENDING_ROOM
      << "[included_file]\nname = kept.bin\nfile = data.bin\nremove_at_end = 0\n"
      << "[included_file]\nname = removed.bin\nfile = data.bin\n"
      << "[included_file]\nname = player.ini\nfile = data.bin\n"  // exists, no overwrite
      << "[included_file]\nname = chosen.bin\nfile = data.bin\nmode = 3\nremove_at_end = 0\nfolder = "
      << root << "/chosen/deep\n"
      << "[included_file]\nname = chosen_removed.bin\nfile = data.bin\nmode = 3\nfolder = "
      << root << "/chosen/deep\n"
      << "[included_file]\nname = temp.bin\nfile = data.bin\nmode = 1\nremove_at_end = 0\n";
  const std::string bin = QV_BINARY_DIR;
  ASSERT_EQ(RunToEnd({bin + "/qvpack", root + "/src", bin + "/qvrunner", root + "/game"}, root), 0);
  setenv("TEMP", (root + "/temp").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Without a runtime folder the sound server's client library keeps its own files in
  // TEMP too: give it one of its own, so that only the runner's use of TEMP is checked.
  fs::create_directories(root + "/runtime");
  fs::permissions(root + "/runtime", fs::perms::owner_all);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime_before = runtime ? runtime : "";
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
  const int code = RunToEnd({root + "/game"}, root + "/work");
  unsetenv("TEMP");
  if (runtime) setenv("XDG_RUNTIME_DIR", runtime_before.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(ReadAll(root + "/work/kept.bin"), bytes);
  EXPECT_FALSE(fs::exists(root + "/work/removed.bin"));
  EXPECT_EQ(ReadAll(root + "/work/player.ini"), "the player's own");
  EXPECT_EQ(ReadAll(root + "/chosen/deep/chosen.bin"), bytes);
  EXPECT_FALSE(fs::exists(root + "/chosen/deep/chosen_removed.bin"));
  std::string left;  // the temp folder took its copy with it
  for (const auto& e : fs::recursive_directory_iterator(root + "/temp")) left += e.path().string() + "\n";
  EXPECT_EQ(left, "");
  fs::remove_all(root);
}

// The runner reads the secure-mode setting when it starts: with the editing program's
// preference set, an included file with a folder part and one for a chosen folder are
// not exported; without it both are.
TEST(IncludedFilesInARun, SecureModeSettingIsReadAtStart) {
  char pattern[] = "/tmp/qv_test_run_secure_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  fs::create_directories(root + "/src");
  fs::create_directories(root + "/config");
  std::ofstream(root + "/src/data.bin", std::ios::binary) << "data";
  WriteEndingRoom(root + "/src");
  std::ofstream(root + "/src/game.qvgame")
      << "[game]\nid = 4\n" << ENDING_ROOM
      << "[included_file]\nname = sub\\in_sub.bin\nfile = data.bin\nremove_at_end = 0\n"
      << "[included_file]\nname = chosen.bin\nfile = data.bin\nmode = 3\nremove_at_end = 0\nfolder = "
      << root << "/chosen\n"
      << "[included_file]\nname = plain.bin\nfile = data.bin\nremove_at_end = 0\n";
  const std::string bin = QV_BINARY_DIR;
  ASSERT_EQ(RunToEnd({bin + "/qvpack", root + "/src", bin + "/qvrunner", root + "/game"}, root), 0);
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old_config ? old_config : "";
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (int secure : {1, 0}) {
    const std::string work = root + "/work" + std::to_string(secure);
    fs::create_directories(work + "/sub");
    fs::remove_all(root + "/chosen");
    platform::RegistryWriteInteger(platform::RegistryRoot::CurrentUser,
                                   "\\Software\\Quorvik\\Version 8\\Preferences", "Warning", secure);
    RunToEnd({root + "/game"}, work);
    EXPECT_EQ(fs::exists(work + "/sub/in_sub.bin"), secure == 0) << "secure " << secure;
    EXPECT_EQ(fs::exists(root + "/chosen/chosen.bin"), secure == 0) << "secure " << secure;
    if (secure == 0) {
      EXPECT_TRUE(fs::exists(work + "/plain.bin"));
    }
  }
  if (old_config) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(root);
}

}  // namespace
