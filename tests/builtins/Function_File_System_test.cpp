// The file-system, file-name, included-file and program built-ins, called through the
// registry the way compiled code calls them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runner/builtins/Function_File.h"
#include "runner/model/DataNew_Class.h"
#include "runner/model/DataNew_Main.h"
#include "runner/support/Support_Stream.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace qv::test {
namespace {

// Gives a test its own temporary folder and two spellings of a name in it: GameName for what is
// passed to a built-in, Path for what the test itself does on the disk. A test sets files up with
// Write, acts through Call, Real or Text, and looks at the outcome with Read or std::filesystem,
// so that the disk shows what was done.
class FileSystemBuiltins : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    SecureMode = false;
  }
  void TearDown() override {
    // The search has no handle and stays open even when exhausted, so one left by a test would
    // still be there for the next. It is closed through a built-in, hence before the base class is
    // torn down.
    Call("file_find_close", {});
    SecureMode = false;
    BuiltinTest::TearDown();
  }
  // The folder as a game on the other platform writes it: drive, backslashes.
  std::string GameName(const std::string& name) const {
    // With the folder /tmp/f, the name a.txt becomes C:\tmp\f\a.txt. An empty name leaves a
    // backslash at the end, which is how the tests name the folder itself.
    std::string path = "C:" + folder_ + "/" + name;
    for (char& c : path) if (c == '/') c = '\\';
    return path;
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // A file that cannot be opened reads as the empty string, just like an empty file; tests for
    // absence must therefore ask fs::exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name a search returns, first to the empty string.
  std::vector<std::string> Search(const std::string& mask, double attributes) {
    std::vector<std::string> names;
    for (std::string name = Text("file_find_first", {S(mask), R(attributes)}); !name.empty();
         name = Text("file_find_next", {})) {
      names.push_back(name);
      // Stops a search that never ends: after 101 names the loop gives up and the comparison in
      // the test fails instead of hanging.
      if (names.size() > 100) break;
    }
    return names;
  }
  // Must stay in front of folder_: members are initialised in the order of declaration, and
  // folder_ takes its value from temp_.
  qvtest::TempFolder temp_{"qv_test_fsys"};
  const std::string folder_ = temp_.Path();
};

TEST_F(FileSystemBuiltins, FileNamesAreTakenApartAtBackslashAndColon) {
  struct Case { const char* function; const char* name; const char* expected; };
  // Backslash and colon separate, a slash does not: a/b.txt is one name without a path. The folder
  // loses its last backslash except at a root, where C:\x.txt gives C:\. The drive of a network
  // name is server and share together. An extension starts at the last dot of the name part, so
  // the dot in C:\a.b\file belongs to the folder and the extension is empty.
  const Case cases[] = {
      {"filename_name", "C:\\games\\save.dat", "save.dat"},
      {"filename_path", "C:\\games\\save.dat", "C:\\games\\"},
      {"filename_dir", "C:\\games\\save.dat", "C:\\games"},
      {"filename_drive", "C:\\games\\save.dat", "C:"},
      {"filename_ext", "C:\\games\\save.dat", ".dat"},
      {"filename_dir", "C:\\x.txt", "C:\\"},
      {"filename_dir", "\\\\x.txt", "\\\\"},
      {"filename_dir", "x.txt", ""},
      {"filename_path", "D:x.txt", "D:"},
      {"filename_name", "D:x.txt", "x.txt"},
      {"filename_ext", "C:\\a.b\\file", ""},
      {"filename_ext", "archive.tar.gz", ".gz"},
      {"filename_name", "a/b.txt", "a/b.txt"},
      {"filename_path", "a/b.txt", ""},
      {"filename_drive", "\\\\server\\share\\dir\\f.txt", "\\\\server\\share"},
      {"filename_drive", "\\\\server\\share", "\\\\server\\share"},
      {"filename_drive", "games\\f.txt", ""},
      {"filename_drive", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.function, {S(c.name)}), c.expected) << c.function << "(" << c.name << ")";
  }
  struct Change { const char* name; const char* ext; const char* expected; };
  // The extension is exchanged from the last dot of the name part, added where there is none, and
  // removed by an empty one. C:\a.b\file gains .x at its end because the dot in the folder does
  // not count.
  const Change changes[] = {
      {"data.txt", ".ini", "data.ini"},
      {"data", ".ini", "data.ini"},
      {"data.txt", "", "data"},
      {"C:\\a.b\\file", ".x", "C:\\a.b\\file.x"},
  };
  for (const Change& c : changes) {
    EXPECT_EQ(Text("filename_change_ext", {S(c.name), S(c.ext)}), c.expected) << c.name;
  }
}

TEST_F(FileSystemBuiltins, ExistsDeleteRenameCopyAndFolders) {
  Write("a.txt", "alpha");
  EXPECT_EQ(Real("file_exists", {S(GameName("A.TXT"))}), 1);  // letter case falls back
  EXPECT_EQ(Real("file_exists", {S(GameName("b.txt"))}), 0);
  EXPECT_EQ(Real("file_exists", {S("C:" + folder_)}), 0);    // a folder is no file
  EXPECT_EQ(Real("directory_exists", {S(GameName(""))}), 1);
  EXPECT_EQ(Real("directory_exists", {S(GameName("a.txt"))}), 0);

  // A copy that works returns 0, so the number says nothing about success; the contents are
  // compared instead.
  EXPECT_EQ(Real("file_copy", {S(GameName("a.txt")), S(GameName("b.txt"))}), 0);
  EXPECT_EQ(Read("b.txt"), "alpha");
  Write("b.txt", "beta");
  Real("file_copy", {S(GameName("b.txt")), S(GameName("a.txt"))});  // replaces
  EXPECT_EQ(Read("a.txt"), "beta");

  Write("c.txt", "gamma");
  // A copy replaces its target, a rename does not: a.txt keeps beta and c.txt stays where it was.
  Real("file_rename", {S(GameName("c.txt")), S(GameName("a.txt"))});  // the target exists
  EXPECT_EQ(Read("a.txt"), "beta");
  EXPECT_TRUE(fs::exists(Path("c.txt")));
  Real("file_rename", {S(GameName("c.txt")), S(GameName("d.txt"))});
  EXPECT_FALSE(fs::exists(Path("c.txt")));
  EXPECT_EQ(Read("d.txt"), "gamma");

  Real("file_delete", {S(GameName("d.txt"))});
  EXPECT_FALSE(fs::exists(Path("d.txt")));
  EXPECT_EQ(Call("file_delete", {S(GameName("missing.txt"))}).error, "");  // no trace

  // The missing folders x and x\y are made on the way to z. An empty name is accepted below and
  // also returns 0.
  EXPECT_EQ(Real("directory_create", {S(GameName("x\\y\\z"))}), 0);
  EXPECT_TRUE(fs::is_directory(Path("x/y/z")));
  EXPECT_EQ(Real("directory_create", {S("")}), 0);
}

TEST_F(FileSystemBuiltins, SearchFiltersByMaskAndAttributes) {
  Write("one.txt", "");
  Write("Two.TXT", "");
  Write("three.dat", "");
  Write(".hidden.txt", "");
  // The folder carries the extension of the files, so the mask alone cannot keep it out; the
  // attributes have to.
  fs::create_directory(Path("sub.txt"));
  const std::string mask = GameName("*.txt");
  // The mask ignores letter case, so *.txt finds Two.TXT. Names come sorted by byte value, which
  // puts the capital T in front of the small o.
  EXPECT_EQ(Search(mask, 0), (std::vector<std::string>{"Two.TXT", "one.txt"}));
  // Attributes add to the ordinary files and do not replace them: 2 brings in names that start
  // with a dot, 16 brings in folders.
  EXPECT_EQ(Search(mask, 2), (std::vector<std::string>{".hidden.txt", "Two.TXT", "one.txt"}));
  EXPECT_EQ(Search(mask, 16), (std::vector<std::string>{"Two.TXT", "one.txt", "sub.txt"}));
  EXPECT_EQ(Search(GameName("*"), 0), (std::vector<std::string>{"Two.TXT", "one.txt", "three.dat"}));
  // With folders asked for, the entries for the folder itself and its parent are found too if the
  // mask fits them; *.txt above did not.
  EXPECT_EQ(Search(GameName("*.*"), 16),
            (std::vector<std::string>{".", "..", "Two.TXT", "one.txt", "sub.txt", "three.dat"}));
  EXPECT_EQ(Search(GameName("t?ree.*"), 0), (std::vector<std::string>{"three.dat"}));
  EXPECT_EQ(Search(GameName("*.none"), 16), (std::vector<std::string>{}));

  // An exhausted search stays open and keeps answering the empty string.
  EXPECT_EQ(Text("file_find_first", {S(GameName("three.dat")), R(0)}), "three.dat");
  EXPECT_EQ(Text("file_find_next", {}), "");
  EXPECT_EQ(Text("file_find_next", {}), "");
  EXPECT_EQ(Real("file_find_close", {}), 0);
  // After the close the answer is the empty string as well, so a loop such as the one in Search
  // ends the same way on a closed search.
  EXPECT_EQ(Text("file_find_next", {}), "");
}

TEST_F(FileSystemBuiltins, AttributesOfFilesAndFolders) {
  Write("plain.txt", "x");
  Write("locked.txt", "x");
  // Write permission goes for owner, group and others alike, so it does not matter which of them
  // the test runs as, the superuser aside.
  fs::permissions(Path("locked.txt"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // A missing file answers -1, which keeps it apart from 0, a file without the attribute.
  EXPECT_EQ(Real("file_attributes", {S(GameName("missing.txt")), R(63)}), -1);
  EXPECT_EQ(Real("file_attributes", {S(GameName("plain.txt")), R(2)}), 0);
  EXPECT_EQ(Real("file_attributes", {S(GameName("plain.txt")), R(16)}), 0);
  // The answer is 1 and not the matching bit 16: the result is a yes or no, not a mask.
  EXPECT_EQ(Real("file_attributes", {S(GameName("")), R(16)}), 1);
  if (geteuid() != 0) {  // the superuser may write anything
    EXPECT_EQ(Real("file_attributes", {S(GameName("locked.txt")), R(1)}), 1);
    EXPECT_EQ(Real("file_attributes", {S(GameName("plain.txt")), R(1)}), 0);
  }
}

TEST_F(FileSystemBuiltins, SecureModeRefusesChangesThroughPaths) {
  Write("a.txt", "alpha");
  SecureMode = true;
  const std::string a = GameName("a.txt");
  const std::string b = GameName("b.txt");
  struct Case { const char* function; std::vector<RValue> args; std::string message; };
  // One argument with a path is enough to refuse a rename, whichever side it is on. Programs are
  // refused by plain names too. The message repeats the name as the game wrote it, backslashes
  // included.
  const std::vector<Case> cases = {
      {"file_delete", {S(a)}, "In Secure mode you cannot delete file " + a},
      {"file_rename", {S(a), S("b.txt")}, "In Secure mode you cannot rename file " + a + " into b.txt"},
      {"file_rename", {S("a.txt"), S(b)}, "In Secure mode you cannot rename file a.txt into " + b},
      {"file_copy", {S(a), S(b)}, "In Secure mode you cannot copy file " + a + " to " + b},
      {"directory_create", {S(GameName("new"))}, "In Secure mode you cannot create directory " + GameName("new")},
      {"execute_program", {S("true"), S(""), R(1)}, "In Secure mode you cannot execute program true"},
      {"execute_shell", {S("page.html"), S("")}, "In Secure mode you cannot execute program page.html"},
  };
  for (const Case& c : cases) {
    CallOutcome outcome = CallAs(nullptr, c.function, c.args);
    EXPECT_EQ(outcome.error, c.message) << c.function;
    EXPECT_TRUE(outcome.value.IsReal() && outcome.value.real == 0) << c.function;
  }
  // The messages alone would not show that the calls stopped before acting, so the disk is looked
  // at too: a.txt is whole, and neither the copy nor the folder was made.
  EXPECT_EQ(Read("a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(Path("b.txt")));
  EXPECT_FALSE(fs::exists(Path("new")));
  // Tests and searches are never refused.
  EXPECT_EQ(Real("file_exists", {S(a)}), 1);
  EXPECT_EQ(Text("file_find_first", {S(a), R(0)}), "a.txt");
}

TEST_F(FileSystemBuiltins, MissingIncludedFilesAreReported) {
  EXPECT_EQ(Call("export_include_file", {S("no such file")}).error, "Trying to export non-existing file.");
  EXPECT_EQ(Call("export_include_file_location", {S("no such file"), S(Path("t"))}).error,
            "Trying to export non-existing file.");
  EXPECT_EQ(Call("discard_include_file", {S("no such file")}).error, "Trying to discard non-existing file.");
  // The missing file is reported before secure mode is consulted.
  SecureMode = true;
  // Secure mode has its own message for an export to a location, so the one seen here tells which
  // check comes first.
  EXPECT_EQ(Call("export_include_file_location", {S("no such file"), S("t")}).error,
            "Trying to export non-existing file.");
}

TEST_F(FileSystemBuiltins, IncludedFileExportsToALocationAndIsDiscarded) {
  // DataFiles is shared by the whole program. It is emptied here so that the lookup meets only
  // this test's file, and again at the end.
  ClearDataFiles();
  auto file = std::make_unique<CDataFile>();
  file->Name = "level.txt";
  file->Available = true;
  file->Stored = true;
  file->Data = std::make_unique<CStream>();
  // 9 is the length of the text without its closing zero byte.
  file->Data->WriteBytes("level one", 9);
  file->Overwrite = false;
  // Taken before the move, since DataFiles owns the object afterwards. The pointer is good until
  // the list is cleared and is used to switch Overwrite between exports.
  CDataFile* level = file.get();
  DataFiles.push_back(std::move(file));

  EXPECT_EQ(Call("export_include_file_location", {S("level.txt"), S(GameName("out.txt"))}).error, "");
  EXPECT_EQ(Read("out.txt"), "level one");
  Write("kept.txt", "old");
  Call("export_include_file_location", {S("level.txt"), S(GameName("kept.txt"))});
  EXPECT_EQ(Read("kept.txt"), "old");  // not replaced without overwriting allowed
  level->Overwrite = true;
  Call("export_include_file_location", {S("level.txt"), S(GameName("kept.txt"))});
  EXPECT_EQ(Read("kept.txt"), "level one");

  // Names of included files are compared with their letter case, unlike file names on the disk.
  EXPECT_EQ(Call("export_include_file", {S("LEVEL.TXT")}).error, "Trying to export non-existing file.");
  SecureMode = true;
  EXPECT_EQ(Call("export_include_file_location", {S("level.txt"), S("x.txt")}).error,
            "In secure mode you cannot export a file to a location.");
  SecureMode = false;

  EXPECT_EQ(Real("discard_include_file", {S("level.txt")}), 0);
  Call("export_include_file_location", {S("level.txt"), S(GameName("after.txt"))});
  EXPECT_FALSE(fs::exists(Path("after.txt")));  // discarded data writes nothing
  ClearDataFiles();
}

TEST_F(FileSystemBuiltins, ProgramsCommandLineEnvironmentAndDisks) {
  // A program that cannot start is reported with its name.
  EXPECT_EQ(Call("execute_program", {S(Path("no-such-program")), S(""), R(0)}).error,
            "Cannot execute " + Path("no-such-program"));
  // Waiting returns only after the program has ended: its file is complete by then.
  EXPECT_EQ(Call("execute_program", {S("touch"), S(Path("made")), R(1)}).error, "");
  EXPECT_TRUE(fs::exists(Path("made")));

  const double count = Real("parameter_count", {});
  EXPECT_GE(count, 0);
  // Parameter 0 is the running program, given as its full path with links resolved. Numbers past
  // the count or below 0 give the empty string.
  EXPECT_EQ(Text("parameter_string", {R(0)}), fs::canonical("/proc/self/exe").string());
  EXPECT_EQ(Text("parameter_string", {R(count + 1)}), "");
  EXPECT_EQ(Text("parameter_string", {R(-1)}), "");

  setenv("QV_FSYS_TEST_VARIABLE", "value 1", 1);
  EXPECT_EQ(Text("environment_get_variable", {S("QV_FSYS_TEST_VARIABLE")}), "value 1");
  unsetenv("QV_FSYS_TEST_VARIABLE");
  EXPECT_EQ(Text("environment_get_variable", {S("QV_FSYS_TEST_VARIABLE")}), "");

  const double size = Real("disk_size", {});
  const double free_bytes = Real("disk_free", {S("c:")});
  EXPECT_GT(size, 0);
  // A full disk has 0 bytes free, so 0 must pass here, while the size has to be above 0.
  EXPECT_GE(free_bytes, 0);
  EXPECT_LE(Real("disk_free", {}), size);
  // A name that is no drive gives -1, apart from any real size.
  EXPECT_EQ(Real("disk_size", {S("?")}), -1);
}

}  // namespace
}  // namespace qv::test
