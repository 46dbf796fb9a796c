/*
 * Checks two text helpers of the file dialogs, one completing a file name and one wording the
 * question before a file is replaced.
 */
#include "platform/ui/SystemDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemDialogs, TheDefaultExtensionGoesOnlyOnANameWithoutOne) {
  // An extension other than the default is kept, and a leading dot counts as one, so .hidden stays
  // as it is.
  const struct {
    const char* name;
    const char* result;
  } cases[] = {
      {"watches", "watches.txt"},
      {"watches.txt", "watches.txt"},
      {"watches.log", "watches.log"},
      {"/tmp/dir.d/watches", "/tmp/dir.d/watches.txt"},  // a dot in a folder's name is none
      {"/tmp/dir.d/w.x", "/tmp/dir.d/w.x"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WithDefaultExtension(c.name, "txt"), c.result) << c.name;
}

TEST(SystemDialogs, TheReplaceQuestionNamesTheFileWithoutItsFolder) {
  EXPECT_EQ(platform::ReplaceQuestion("/home/a/watches.txt"),
            "A file named \"watches.txt\" already exists. Do you want to replace it?");
  EXPECT_EQ(platform::ReplaceQuestion("w.txt"), "A file named \"w.txt\" already exists. Do you want to replace it?");
}

}  // namespace
