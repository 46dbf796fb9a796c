/*
 * Checks how the program's optional modules are found, loaded and done without. ModuleFolders
 * turns QV_MODULE_PATH, or the defaults when it is unset, into a list of folders; LoadModuleTable
 * looks there for libqv_ plus the module's name and accepts its table only if the size matches. A
 * failed load gives null and a line on stderr, so the tests start capturing before the first
 * attempt. The fixture puts the variable back after each test, and HideModules points it at an
 * empty folder to play a system without modules.
 */
#include "platform/os/Modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/audio/Midi.h"
#include "platform/media/VideoPlayer.h"
#include "platform/modules/cd/CdModule.h"
#include "platform/modules/gtk/GtkModule.h"
#include "platform/modules/midi/MidiModule.h"
#include "platform/modules/text/TextModule.h"
#include "platform/modules/video/VideoModule.h"
#include "platform/modules/web/WebModule.h"
#include "platform/os/Environment.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/WebPageView.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/common/TempFolder.h"
#include "tests/common/VideoMaker.h"

namespace {

using platform::LoadModuleTable;
using platform::RModuleInfo;

// Each test runs in a process of its own (CTest runs them one by one), so the modules a
// test loads, or fails to, are its own.
class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the pointer from getenv may no longer hold after a setenv. had_
    // keeps an unset variable apart from one set to nothing, which ModuleFolders treats
    // differently.
    if (const char* old = std::getenv("QV_MODULE_PATH")) saved_ = old, had_ = true;
  }
  void TearDown() override {
    if (had_) setenv("QV_MODULE_PATH", saved_.c_str(), 1);
    else unsetenv("QV_MODULE_PATH");
  }
  // Modules are then looked for in an empty folder only.
  void HideModules() { setenv("QV_MODULE_PATH", empty_.Path().c_str(), 1); }

  qvtest::TempFolder empty_{"qv_modules"};
  std::string saved_;
  bool had_ = false;
};

TEST_F(ModulesTest, TheVariableAloneNamesTheFoldersInOrderAndOnce) {
  // Splits into /a, nothing, /b, /a and nothing; the empty parts and the second /a are dropped,
  // which leaves /a and /b in the order they first appear.
  setenv("QV_MODULE_PATH", "/a::/b:/a:", 1);
  EXPECT_EQ(platform::ModuleFolders(), (std::vector<std::string>{"/a", "/b"}));
  // Set but empty means no folders at all: the defaults apply only when the variable is unset.
  setenv("QV_MODULE_PATH", "", 1);
  EXPECT_TRUE(platform::ModuleFolders().empty());
}

TEST_F(ModulesTest, WithoutItTheProgramsFolderComesFirstThenTheBuilds) {
  unsetenv("QV_MODULE_PATH");
  const std::vector<std::string> folders = platform::ModuleFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), platform::ExecutableDirectory());
  // Only the presence of the build's folder is checked, since other folders may stand between it
  // and the program's own.
  EXPECT_NE(std::find(folders.begin(), folders.end(), std::string(QV_BINARY_DIR)), folders.end());
}

TEST_F(ModulesTest, AMissingModuleIsReportedOnceAndNotTriedAgain) {
  HideModules();
  const RModuleInfo info{"nonesuch", "testing", "libnonesuch1"};
  testing::internal::CaptureStderr();
  // The size 8 plays no part, as there is no file whose table could be compared with it. Both
  // calls fall within one capture, so the exact text below proves that the second adds no line.
  EXPECT_EQ(LoadModuleTable(info, 8), nullptr);
  EXPECT_EQ(LoadModuleTable(info, 8), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "No testing: libqv_nonesuch.so is not in QV_MODULE_PATH (put it beside the game)\n");
  EXPECT_EQ(platform::LoadedModuleTable(info), nullptr);
}

TEST_F(ModulesTest, AModuleThatDoesNotLoadNamesThePackageToInstall) {
  HideModules();
  // The stream is a temporary, closed at the end of this statement, so the whole text is in the
  // file before the load reads it.
  std::ofstream(empty_ / "libqv_broken.so") << "not a library";
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadModuleTable(RModuleInfo{"broken", "broken feature", "libbroken1"}, 8), nullptr);
  const std::string line = testing::internal::GetCapturedStderr();
  // The beginning, the file name and the end of the line are fixed; the wording between them is
  // left open. Unlike the line for a missing file, this one names the package, because the module
  // is there but cannot be loaded.
  EXPECT_EQ(line.rfind("No broken feature: ", 0), 0u) << line;
  EXPECT_NE(line.find("libqv_broken.so"), std::string::npos) << line;
  EXPECT_NE(line.find(" (install the Debian package libbroken1)\n"), std::string::npos) << line;
}

// Every module of the build loads with the table its header declares, its calls back
// into the platform resolved: a table of another size is refused.
TEST_F(ModulesTest, EveryModuleOfTheBuildLoads) {
  unsetenv("QV_MODULE_PATH");
  testing::internal::CaptureStderr();
  EXPECT_NE(platform::LoadModule<platform::RGtkModule>(platform::kGtkModuleInfo), nullptr);
  EXPECT_NE(platform::LoadModule<platform::RWebModule>(platform::kWebModuleInfo), nullptr);
  EXPECT_NE(platform::LoadModule<platform::media::RVideoModule>(platform::media::kVideoModuleInfo), nullptr);
  EXPECT_NE(platform::LoadModule<platform::audio::RMidiModule>(platform::audio::kMidiModuleInfo), nullptr);
  EXPECT_NE(platform::LoadModule<platform::audio::RCdModule>(platform::audio::kCdModuleInfo), nullptr);
  EXPECT_NE(platform::LoadModule<platform::RTextModule>(platform::kTextModuleInfo), nullptr);
  // Successful loads must be silent too, so a module that loads but prints a complaint fails here.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // A separate object rather than kTextModuleInfo itself: the loaded table has to be found by what
  // the info holds, not by its address.
  const RModuleInfo other_build{"text", "rich text", "libpangocairo-1.0-0"};
  EXPECT_NE(platform::LoadedModuleTable(other_build), nullptr);  // loaded above: the same answer
}

TEST_F(ModulesTest, ATableOfAnotherSizeIsAnotherBuilds) {
  unsetenv("QV_MODULE_PATH");
  testing::internal::CaptureStderr();
  // The real CD module is found, but the caller claims a table 8 bytes larger than the one its
  // header declares, so the load gives null instead of a table the caller would read past.
  EXPECT_EQ(LoadModuleTable(platform::audio::kCdModuleInfo, sizeof(platform::audio::RCdModule) + 8), nullptr);
  const std::string line = testing::internal::GetCapturedStderr();
  EXPECT_NE(line.find("belongs to another build of the runner"), std::string::npos) << line;
}

// Without the modules each feature takes the way it takes when the system cannot do it.
TEST_F(ModulesTest, WithoutTheModulesEachFeatureFailsAsWithoutTheSystemsSupport) {
  HideModules();
  testing::internal::CaptureStderr();

  qvtest::VideoSpec spec;
  spec.colours = {0xFF0000, 0x00FF00};
  // The clip goes into the folder that is searched for modules. That does no harm, as it is no
  // libqv_ file, and since it is playable the failed Open comes from the missing module.
  ASSERT_TRUE(qvtest::MakeTestVideo(empty_ / "clip.avi", spec));  // one the video tests play
  platform::media::VideoPlayer video;
  EXPECT_FALSE(video.Open(empty_ / "clip.avi"));
  // After the failed Open the player must still answer calls, as one with nothing loaded.
  EXPECT_FALSE(video.IsOpen());
  EXPECT_EQ(video.Width(), 0);
  EXPECT_TRUE(video.Picture().empty());
  EXPECT_FALSE(video.Update(1000));

  // Starting a voice is checked only where a soundfont is found. As this step may be skipped, the
  // messages required at the end do not include one for MIDI.
  if (!platform::audio::SoundfontPath().empty())
    EXPECT_EQ(platform::audio::MidiVoice::Start(qvtest::MakeMidi(), false), nullptr);

  platform::RRichDocument document = platform::ReadRichText("some text");
  // Without the text module the picture is one row of background at the width asked for, hence 40
  // pixels. In 0x00FF8040 blue is FF, green 80 and red 40; reordered with full alpha that gives
  // 0xFF4080FF.
  const platform::RDialogPicture text = platform::RenderRichText(document, 40, 0x00FF8040);
  EXPECT_EQ(text.width, 40);
  EXPECT_EQ(text.height, 1);
  ASSERT_EQ(text.pixels.size(), 40u);
  EXPECT_EQ(text.pixels[0], 0xFF4080FFu);  // the background, 0x00BBGGRR as 0xAARRGGBB

  EXPECT_EQ(platform::WebPageUri("about:blank"), "");
  platform::WebPageView page;
  EXPECT_FALSE(page.Open("about:blank", 64, 48, 0, 0));
  EXPECT_FALSE(page.IsOpen());
  EXPECT_FALSE(platform::WebWindowOpen());

  // Each of the three features was tried above, so each must have left its line. They are searched
  // for separately, which leaves their order and any other lines open.
  const std::string lines = testing::internal::GetCapturedStderr();
  for (const char* feature : {"No video playback: ", "No rich text: ", "No web pages: "})
    EXPECT_NE(lines.find(feature), std::string::npos) << feature << " in " << lines;
}

}  // namespace
