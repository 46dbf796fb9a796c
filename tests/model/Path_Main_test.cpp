/*
 * Builds stored path lists in memory, loads them into the global list and checks what the lookup
 * and edit functions then answer. The tests share that one list, so each empties it with
 * ClearPaths before it ends. A slot's position in the list is the path's index.
 */
#include "runner/model/Path_Main.h"

#include <gtest/gtest.h>

#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

// Each slot is a compressed block of its own. An empty slot holds just the false flag, so name and
// version are ignored for it.
void WriteSlot(CStream& section, bool exists, const std::string& name, int32_t version) {
  CStream block;
  block.WriteBoolean(exists);
  if (exists) {
    block.WriteString(name);
    block.WriteInteger(version);
    block.WriteInteger(1);  // smooth
    block.WriteBoolean(true);
    block.WriteInteger(2);
    block.WriteInteger(2);
    for (double v : {0.0, 0.0, 100.0, 30.0, 40.0, 50.0}) block.WriteReal(v);
  }
  section.WriteCompressedStream(block.Bytes());
}

TEST(PathMain, LoadsWholePaths) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(3);
  WriteSlot(s, true, "pth_a", 530);
  WriteSlot(s, false, "", 0);
  WriteSlot(s, true, "pth_c", 530);
  s.Seek(0);
  ASSERT_TRUE(LoadPaths(s));
  EXPECT_EQ(PathCount(), 3);
  EXPECT_TRUE(PathExists(0));
  EXPECT_FALSE(PathExists(1));
  EXPECT_EQ(GetPathName(1), "<undefined>");
  EXPECT_EQ(FindPathByName("pth_c"), 2);
  EXPECT_EQ(FindPathByName("PTH_C"), -1);
  const CPath* p = GetPath(2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetKind(), PATH_SMOOTH);
  EXPECT_EQ(p->GetPrecision(), 2);
  EXPECT_EQ(p->GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(p->GetPoint(1).speed, 50);
  EXPECT_GT(p->GetLength(), 0);

  CStream bad;
  bad.WriteInteger(800);
  bad.WriteInteger(1);
  // The list version is 800 as above; only the slot's own version, 520 instead of 530, makes the
  // load return false.
  WriteSlot(bad, true, "pth_bad", 520);
  bad.Seek(0);
  EXPECT_FALSE(LoadPaths(bad));
  ClearPaths();
}

TEST(PathMain, RunTimeChanges) {
  ClearPaths();
  EXPECT_EQ(AddPath(), 0);
  EXPECT_EQ(AddPath(), 1);
  EXPECT_EQ(GetPathName(1), "__newpath1");
  GetPath(0)->AddPoint(1, 2, 100);
  EXPECT_EQ(DuplicatePath(0), 2);
  EXPECT_EQ(GetPathName(2), "__newpath2");
  EXPECT_EQ(GetPath(2)->GetPointCount(), 1);
  EXPECT_EQ(DuplicatePath(7), -1);
  EXPECT_TRUE(DeletePath(1));
  EXPECT_FALSE(DeletePath(1));
  EXPECT_EQ(PathCount(), 3);  // the list does not shrink
  EXPECT_TRUE(AssignPath(1, 0));  // an empty slot gets a path first
  EXPECT_EQ(GetPath(1)->GetPointCount(), 1);
  // Three slots exist, so target 3 is one past the end; below, source 9 is missing.
  EXPECT_FALSE(AssignPath(3, 0));
  EXPECT_FALSE(AssignPath(0, 9));
  ClearPaths();
}

}  // namespace
}  // namespace qv
