// The package reader and the package list, on sections written by the packer's writer.
#include "runner/model/Extension_Start.h"
#include "runner/script/Extension_Main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/builtins/Function_Library.h"
#include "runner/support/Support_Secure.h"
#include "runner/model/Instance_Class.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/support/Run_Global.h"
#include "tools/qvpack/ExtensionSource.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

qvpack::ExtensionFunctionSource Function(const std::string& name, int32_t id, int32_t count,
                                         const std::string& external = std::string()) {
  qvpack::ExtensionFunctionSource f;
  f.name = name;
  f.external_name = external;
  f.id = id;
  f.argument_count = count;
  return f;
}

qvpack::ExtensionFileSource File(const std::string& name, int32_t kind, const std::string& content) {
  qvpack::ExtensionFileSource f;
  f.name = name;
  f.kind = kind;
  f.content = Bytes(content);
  return f;
}

qvpack::ExtensionSource Package(const std::string& folder) {
  qvpack::ExtensionSource p;
  p.name = "Package " + folder;
  p.folder = folder;
  p.seed = 4242;
  return p;
}

CStream Section(const std::vector<qvpack::ExtensionSource>& packages) {
  CStream s;
  qvpack::WriteExtensionPackages(s, packages);
  s.Seek(0);
  return s;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Extensions : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QV_ANSWERS", "/dev/null", 1);
    char pattern[] = "/tmp/qv_test_ext_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    TempFolderState.TempDirectory.clear();
    ASSERT_TRUE(CreateTempDirectory(root_));
    RegisterAllBuiltinFunctions();
    InitializeVariableBuiltInUnit();
    ScriptSettings().DisplayErrors = false;
    GameState.GameAborting = false;
    SecureMode = false;
  }
  void TearDown() override {
    ClearExtensionPackages();
    SecureMode = false;
    GameState.GameAborting = false;
    DeleteTempDirectory();
    ScriptSettings().DisplayErrors = true;
    fs::remove_all(root_);
  }
  bool Load(const std::vector<qvpack::ExtensionSource>& packages) {
    CStream s = Section(packages);
    try {
      return LoadExtensionPackages(s);
    } catch (const std::exception&) {
      ADD_FAILURE() << "a whole section threw";
      return false;
    }
  }
  std::string root_;
  CInstance self_{100001, 0, 0, 0};
};

TEST_F(Extensions, FilesAreWrittenAndFunctionsTrimmed) {
  qvpack::ExtensionSource p = Package("pkg");
  p.files.push_back(File("lib.dll", 1, std::string("\x7f" "ELF\0\x01 bytes", 11)));
  p.files.back().functions.push_back(Function("  spaced\t", 1, 5, ""));
  p.files.back().functions.back().argument_types = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  p.files.push_back(File("empty.bin", 3, ""));
  // Files of other kinds have their blocks, which are passed by; a script file's name is
  // never a place on disk.
  p.files.push_back(File("kind0.bin", 0, "zero"));
  p.files.push_back(File("kind5.bin", 5, "five"));
  p.files.push_back(File("sub/s.qvs", 2, "#define s\rreturn 1;\r"));
  p.files.push_back(File("data.txt", 4, "line 1\r\nline 2"));
  ASSERT_TRUE(Load({p}));
  const std::string folder = TempFolderState.TempDirectory + "/pkg/";
  EXPECT_EQ(FileText(folder + "lib.dll"), std::string("\x7f" "ELF\0\x01 bytes", 11));
  // The file of no content takes no block: the next file's block follows at once.
  EXPECT_FALSE(fs::exists(folder + "empty.bin"));
  for (const char* unwritten : {"kind0.bin", "kind5.bin", "sub"})
    EXPECT_FALSE(fs::exists(folder + unwritten)) << unwritten;
  EXPECT_EQ(FileText(folder + "data.txt"), "line 1\r\nline 2");
  ASSERT_EQ(qv::Extensions.ExtensionPackages.size(), 1u);
  const CExtensionFunction* f = qv::Extensions.ExtensionPackages[0]->FindFunctionByName("spaced");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->external_name, "spaced");
  for (int32_t t : f->argument_types) EXPECT_EQ(t, EXTENSION_TYPE_REAL);
  EXPECT_EQ(f->GetArgType(16), EXTENSION_TYPE_REAL);
  EXPECT_EQ(FindExtensionFunctionId("spaced"), 1);
  EXPECT_EQ(FindExtensionFunctionId("  spaced\t"), -1);
  EXPECT_EQ(GetExtensionFunctionArgCount(1), 5);
  EXPECT_EQ(GetExtensionFunctionArgCount(2), -100);
  EXPECT_EQ(GetExtensionFunctionName(1), "spaced");
}

TEST_F(Extensions, AnEmptyFolderNameIsTheTempFolderItself) {
  qvpack::ExtensionSource p = Package("");
  p.files.push_back(File("top.txt", 4, "at the top"));
  ASSERT_TRUE(Load({p}));
  EXPECT_EQ(FileText(TempFolderState.TempDirectory + "/top.txt"), "at the top");
}

TEST_F(Extensions, ScriptFilesAreCutAtTheirDefines) {
  CExtensionFile file;
  file.kind = EXTENSION_FILE_SCRIPT;
  file.SetFunctionCount(4);
  const char* names[] = {"a", "b", "a_again", "c"};
  const char* externals[] = {"a", "b", "a", "c"};
  for (int i = 0; i < 4; ++i) {
    file.functions[static_cast<size_t>(i)]->name = names[i];
    file.functions[static_cast<size_t>(i)]->external_name = externals[i];
  }
  file.SplitScriptFile("skipped\r#define a\r\rs\n\r#define  b \rt\r#define c\rfirst\r\rthird");
  EXPECT_EQ(file.functions[0]->script_body, "s");
  EXPECT_EQ(file.functions[1]->script_body, "t");
  EXPECT_EQ(file.functions[2]->script_body, "s");  // the same external name, the same body
  EXPECT_EQ(file.functions[3]->script_body, "first\r\n\r\nthird");
  // Where each body starts, counted in lines ended by CRs (the empty line under a left out).
  const std::vector<RScriptSection> sections =
      SplitScriptSections("skipped\r#define a\r\rs\n\r#define  b \rt\r#define c\rfirst\r\rthird\r#define d\r\r");
  ASSERT_EQ(sections.size(), 4u);
  const std::pair<const char*, size_t> starts[] = {{"a", 3}, {"b", 5}, {"c", 7}, {"d", 11}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sections[i].name, starts[i].first);
    EXPECT_EQ(sections[i].first_line, starts[i].second) << starts[i].first;
  }
  EXPECT_EQ(sections[3].body, "");
  // A file of another kind gives no bodies.
  file.kind = EXTENSION_FILE_OTHER;
  file.SplitScriptFile("#define a\rx\r");
  EXPECT_EQ(file.functions[0]->script_body, "");
}

TEST_F(Extensions, DamagedPackagesAreRefusedAndWriteNothingOutside) {
  struct Case {
    const char* what;
    qvpack::ExtensionSource package;
  };
  std::vector<Case> cases;
  auto with_file = [](const std::string& folder, qvpack::ExtensionFileSource file) {
    qvpack::ExtensionSource p = Package(folder);
    p.files.push_back(std::move(file));
    return p;
  };
  cases.push_back({"folder with ..", with_file("../escape", File("x.txt", 4, "x"))});
  cases.push_back({"folder with a separator", with_file("a\\b", File("x.txt", 4, "x"))});
  cases.push_back({"file name with a separator", with_file("ok", File("../../escape.txt", 4, "x"))});
  cases.push_back({"file name ..", with_file("ok", File("..", 1, "x"))});
  cases.push_back({"absolute file name", with_file("ok", File("/tmp/escape.txt", 4, "x"))});
  qvpack::ExtensionSource big_id = with_file("ok", File("x.qvs", 2, "#define f\rreturn 1\r"));
  big_id.files.back().functions.push_back(Function("f", 2000000000, 0));
  cases.push_back({"function id beyond the tables", big_id});
  qvpack::ExtensionSource bad_seed = with_file("ok", File("x.txt", 4, "x"));
  bad_seed.seed = -1000000;  // a seed the package tool never stores
  ASSERT_FALSE(ExtensionScramble::SeedIsValid(bad_seed.seed));
  cases.push_back({"invalid seed", bad_seed});
  for (const Case& c : cases) {
    EXPECT_FALSE(Load({c.package})) << c.what;
  }
  EXPECT_FALSE(fs::exists(root_ + "/escape"));
  EXPECT_FALSE(fs::exists(root_ + "/escape.txt"));
  EXPECT_FALSE(fs::exists(fs::path(TempFolderState.TempDirectory).parent_path() / "escape.txt"));
}

TEST_F(Extensions, DamagedSectionsFailWithoutACrash) {
  qvpack::ExtensionSource p = Package("pkg");
  p.files.push_back(File("x.txt", 4, "content"));
  CStream whole = Section({p});
  const std::vector<uint8_t>& bytes = whole.Bytes();
  // Every cut of the section fails: a read error, or a record refused.
  for (size_t n = 0; n + 1 < bytes.size(); n += 3) {
    CStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    bool loaded = true;
    try {
      loaded = LoadExtensionPackages(cut);
    } catch (const EStreamReadError&) {
      loaded = false;  // the loader's "File seems corrupted." message
    }
    EXPECT_FALSE(loaded) << n;
  }
  // A wrong section or record version, a count that cannot fit.
  for (int32_t at : {0, 8}) {
    CStream s = Section({p});
    s.Seek(at);
    s.WriteInteger(699);
    s.Seek(0);
    EXPECT_FALSE(LoadExtensionPackages(s)) << at;
  }
  CStream huge = Section({p});
  huge.Seek(4);
  huge.WriteInteger(0x7FFFFFFF);
  huge.Seek(0);
  EXPECT_THROW(LoadExtensionPackages(huge), EStreamReadError);
  // A damaged content block: the zlib data of the file is broken.
  CStream broken = Section({p});
  std::vector<uint8_t>& b = broken.Bytes();
  b[b.size() - 3] ^= 0xFF;
  b[b.size() - 4] ^= 0xFF;
  broken.Seek(0);
  EXPECT_THROW(LoadExtensionPackages(broken), EDecompressionError);
}

TEST_F(Extensions, ScriptFunctionsRunWithTheirOwnArguments) {
  qvpack::ExtensionSource p = Package("scripts");
  p.files.push_back(File("s.qvs", 2, "#define f\rreturn string(argument0) + string(argument1) + string(argument2) + string(argument15);\r#define g\rreturn undefined_here\r"));
  p.files.back().functions.push_back(Function("f", 3, -1));
  p.files.back().functions.push_back(Function("g", 4, 0));
  p.files.back().functions.push_back(Function("nobody", -5, 0));
  p.files.back().constants.push_back({"EXT_C", "6 * 7"});
  ASSERT_TRUE(Load({p}));
  ASSERT_TRUE(PrepareExtensionPackages());
  EXPECT_EQ(qv::Extensions.MaxExtensionFunctionId, 4);
  EXPECT_EQ(qv::Extensions.ExtensionIsScript[3], 1);
  EXPECT_EQ(FindExtensionFunctionId("nobody"), -1);  // a negative id names nothing
  int32_t id = -1;
  ASSERT_TRUE(FindFunctionId("f", id));
  EXPECT_EQ(id, EXTENSION_ID_BASE + 3);

  ArgumentValues[2] = RValue::Real(99);
  const RValue args[2] = {RValue::Real(1), RValue::String("b")};
  RValue result;
  ASSERT_TRUE(CallExtensionFunction(3, &self_, &self_, 2, args, result)) << ErrorChannel.ErrorText;
  EXPECT_EQ(result.str, "1b00");
  EXPECT_EQ(ArgumentValues[2].real, 99);  // the caller's are back
  ArgumentValues[2] = RValue::Real(0);

  ErrorChannel.ErrorRecorded = false;
  ErrorChannel.ErrorText.clear();
  EXPECT_FALSE(CallExtensionFunction(4, &self_, &self_, 0, args, result));
  EXPECT_EQ(ErrorChannel.ErrorText.rfind("In extension function g:\r", 0), 0u) << ErrorChannel.ErrorText;
  ErrorChannel.ErrorRecorded = false;
  EXPECT_FALSE(CallExtensionFunction(5, nullptr, nullptr, 0, args, result));
  EXPECT_FALSE(CallExtensionFunction(-1, nullptr, nullptr, 0, args, result));

  SecureMode = true;
  ErrorChannel.ErrorText.clear();
  EXPECT_FALSE(CallExtensionFunction(3, nullptr, nullptr, 0, args, result));
  EXPECT_EQ(ErrorChannel.ErrorText, "In secure mode you cannot use extension packages.");
  ErrorChannel.ErrorRecorded = false;
}

TEST_F(Extensions, ADllFunctionWhoseLibraryIsMissingGivesRealZero) {
  qvpack::ExtensionSource p = Package("dll");
  p.files.push_back(File("not_a_library.dll", 1, "plain text"));
  p.files.back().functions.push_back(Function("d", 0, 0, "whatever"));
  ASSERT_TRUE(Load({p}));
  ASSERT_TRUE(PrepareExtensionPackages());
  EXPECT_EQ(qv::Extensions.ExtensionDllIds[0], -1);
  RValue result = RValue::String("x");
  EXPECT_TRUE(CallExtensionFunction(0, nullptr, nullptr, 0, nullptr, result));
  EXPECT_TRUE(result.IsReal());
  EXPECT_EQ(result.real, 0);
}

TEST_F(Extensions, ScriptsThatDoNotCompileStopThePreparation) {
  qvpack::ExtensionSource p = Package("bad");
  p.files.push_back(File("bad.qvs", 2, "#define f\rx = = 1\r"));
  p.files.back().functions.push_back(Function("f", 0, 0));
  ASSERT_TRUE(Load({p}));
  EXPECT_FALSE(PrepareExtensionPackages());
  EXPECT_EQ(
      ErrorChannel.ErrorLast.rfind("COMPILATION ERROR in extension package Package bad\rError in code at line 1:", 0),
      0u)
      << ErrorChannel.ErrorLast;
}

TEST_F(Extensions, InitAndFinalFunctionsRunInOrderOrReportWhatIsMissing) {
  qvpack::ExtensionSource p = Package("hooks");
  p.files.push_back(File("a.qvs", 2, "#define ia\rglobal.hook_log += 'a'\r#define fa\rglobal.hook_log += 'A'\r"));
  p.files.back().init_function = "ia";
  p.files.back().final_function = "fa";
  p.files.back().functions = {Function("ia", 0, 0), Function("fa", 1, 0)};
  p.files.push_back(File("b.qvs", 2, "#define ib\rglobal.hook_log += 'b'\r"));
  p.files.back().init_function = "ib";
  p.files.back().functions = {Function("ib", 2, 0)};
  ASSERT_TRUE(Load({p}));
  ASSERT_TRUE(PrepareExtensionPackages());
  CCode start("global.hook_log = ''", false);
  ASSERT_TRUE(start.Compile());
  RValue ignored;
  ASSERT_TRUE(ExecuteCode(&self_, &self_, start, ignored));
  EXPECT_TRUE(CallExtensionInitFunctions());
  EXPECT_TRUE(CallExtensionFinalFunctions());
  CCode read("return global.hook_log", false);
  ASSERT_TRUE(read.Compile());
  RValue log;
  ASSERT_TRUE(ExecuteCode(&self_, &self_, read, log));
  EXPECT_EQ(log.str, "abA");

  qv::Extensions.ExtensionPackages[0]->files[1]->init_function = "missing";
  EXPECT_FALSE(CallExtensionInitFunctions());
  EXPECT_EQ(ErrorChannel.ErrorLast, "Could not locate initialization function missing");
  GameState.GameAborting = false;
  qv::Extensions.ExtensionPackages[0]->files[0]->final_function = "gone";
  EXPECT_FALSE(CallExtensionFinalFunctions());
  EXPECT_EQ(ErrorChannel.ErrorLast, "Could not locate finalization function gone");
  GameState.GameAborting = false;
  SecureMode = true;
  EXPECT_FALSE(CallExtensionInitFunctions());
  EXPECT_EQ(ErrorChannel.ErrorLast, "In secure mode you cannot use extension packages.");
}

}  // namespace
}  // namespace qv
