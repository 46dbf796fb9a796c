#include "platform/dll/Dll.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

namespace platform {
namespace {

TEST(LibraryCandidates, DllNamesTryTheGivenNameThenSoThenLibInEveryFolder) {
  const RLibraryCandidates c = LibraryCandidates("Trimwell.dll", {"/game", "/tmp/qv_ttt_1"});
  const std::vector<std::string> expected = {"/game/Trimwell.dll",    "/tmp/qv_ttt_1/Trimwell.dll",
                                             "/game/Trimwell.so",     "/tmp/qv_ttt_1/Trimwell.so",
                                             "/game/libTrimwell.so",  "/tmp/qv_ttt_1/libTrimwell.so"};
  EXPECT_EQ(c.paths, expected);
  EXPECT_TRUE(c.system_search);
  // The extension is recognised in any letter case.
  EXPECT_EQ(LibraryCandidates("x.DLL", {"/g"}).paths, (std::vector<std::string>{"/g/x.DLL", "/g/x.so", "/g/libx.so"}));
  // A name without an extension is that name with ".dll"; one ending in a point has none.
  EXPECT_EQ(LibraryCandidates("Trimwell", {"/g"}).paths,
            (std::vector<std::string>{"/g/Trimwell", "/g/Trimwell.dll", "/g/Trimwell.so", "/g/libTrimwell.so"}));
  EXPECT_EQ(LibraryCandidates("tool.", {"/g"}).paths, std::vector<std::string>{"/g/tool."});
}

TEST(LibraryCandidates, OtherNamesAreTriedAsGiven) {
  const RLibraryCandidates c = LibraryCandidates("libm.so.6", {"/game", ""});
  EXPECT_EQ(c.paths, std::vector<std::string>{"/game/libm.so.6"});
  EXPECT_TRUE(c.system_search);
}

TEST(LibraryCandidates, NamesWithAFolderNeverReachTheSystemSearchOrTheCurrentFolder) {
  // An absolute name: only its own folder.
  RLibraryCandidates c = LibraryCandidates("C:\\libs\\tool.dll", {"/game"});
  EXPECT_EQ(c.paths, (std::vector<std::string>{"/libs/tool.dll", "/libs/tool.so", "/libs/libtool.so"}));
  EXPECT_FALSE(c.system_search);
  // A relative one: below the game's and the temp folder, never below the current one.
  c = LibraryCandidates("sub\\tool.dll", {"/game", "/tmp/t"});
  EXPECT_EQ(c.paths[0], "/game/sub/tool.dll");
  EXPECT_EQ(c.paths[1], "/tmp/t/sub/tool.dll");
  EXPECT_FALSE(c.system_search);
  EXPECT_TRUE(LibraryCandidates("", {"/game"}).paths.empty());
  EXPECT_TRUE(LibraryCandidates("dir/", {"/game"}).paths.empty());
  EXPECT_FALSE(LibraryCandidates("dir/", {"/game"}).system_search);
}

TEST(ForeignCall, CallsAFunctionOfTheSystemsMathLibrary) {
  LibraryHandle libm = OpenLibrary("libm.so.6", {});
  ASSERT_NE(libm, nullptr);
  void* pow_entry = FindLibraryFunction(libm, "pow");
  ASSERT_NE(pow_entry, nullptr);
  EXPECT_EQ(FindLibraryFunction(libm, "no_such_function_here"), nullptr);
  ForeignCall call;
  const ForeignKind two[] = {ForeignKind::Real, ForeignKind::Real};
  ASSERT_TRUE(call.Prepare(pow_entry, two, ForeignKind::Real));
  const double reals[] = {2, 10};
  const char* texts[] = {"", ""};
  double real = 0;
  const char* text = nullptr;
  call.Call(reals, texts, real, text);
  EXPECT_EQ(real, 1024);
  // More than 16 arguments or no entry: no shape.
  std::vector<ForeignKind> seventeen(17, ForeignKind::Real);
  EXPECT_FALSE(call.Prepare(pow_entry, seventeen, ForeignKind::Real));
  EXPECT_FALSE(call.Prepared());
  EXPECT_FALSE(call.Prepare(nullptr, two, ForeignKind::Real));
  CloseLibrary(libm);
  EXPECT_EQ(OpenLibrary("no_such_library_anywhere.dll", {"/nonexistent"}), nullptr);
}

// The file of a shared library this process has loaded (the C library, say).
std::string SomeLoadedLibrary() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("libc.so") == std::string::npos) return 0;
        *static_cast<std::string*>(data) = name;
        return 1;
      },
      &found);
  return found;
}

TEST(OpenLibrary, ALibraryFileCutShortIsRefusedBeforeItIsMapped) {
  const std::string whole = SomeLoadedLibrary();
  ASSERT_FALSE(whole.empty());
  qvtest::TempFolder dir("qv_dll");
  std::ifstream in(whole, std::ios::binary);
  std::string bytes(4096, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Its headers are there, the segments they describe are not: mapping them would
  // end the program at their first touch.
  for (const size_t cut : {size_t{64}, size_t{1000}, size_t{4096}}) {
    std::ofstream(dir / "cut.dll", std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(cut));
    EXPECT_EQ(OpenLibrary("cut.dll", {dir.Path()}), nullptr) << cut << " bytes";
  }
  // Not a library at all, and empty: the loader refuses them.
  std::ofstream(dir / "text.dll") << "not a library";
  EXPECT_EQ(OpenLibrary("text.dll", {dir.Path()}), nullptr);
  std::ofstream(dir / "empty.dll").flush();
  EXPECT_EQ(OpenLibrary("empty.dll", {dir.Path()}), nullptr);
  // The whole file opens.
  std::filesystem::copy_file(whole, dir / "whole.dll");
  LibraryHandle handle = OpenLibrary("whole.dll", {dir.Path()});
  EXPECT_NE(handle, nullptr);
  CloseLibrary(handle);
}

}  // namespace
}  // namespace platform
