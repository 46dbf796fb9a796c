/*
 * Checks the cursor shapes that the program draws itself from rows of text. DrawnCursor gives a
 * picture for these shapes and null for those left to SDL, and the two tests cover one group each.
 * A picture must fit 32 x 32, and its hot spot must lie on a painted pixel.
 */
#include "platform/app/CursorPictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using platform::SystemCursor;

// A shape that gains or loses its own picture has to move between this list and the one in the
// last test.
const SystemCursor kDrawn[] = {SystemCursor::UpArrow,   SystemCursor::Drag,    SystemCursor::HSplit,
                               SystemCursor::VSplit,    SystemCursor::MultiDrag, SystemCursor::SqlWait,
                               SystemCursor::Help};

TEST(CursorPictures, EachDrawnShapeFitsACursorAndPointsWithAPaintedPixel) {
  std::set<std::vector<std::string>> seen;
  for (SystemCursor shape : kDrawn) {
    const platform::CursorPicture* p = platform::DrawnCursor(shape);
    ASSERT_NE(p, nullptr) << static_cast<int>(shape);
    ASSERT_FALSE(p->rows.empty());
    EXPECT_LE(p->rows.size(), 32u);
    size_t painted = 0;
    for (const std::string& row : p->rows) {
      EXPECT_LE(row.size(), 32u);
      // Only these three characters may appear; '#' and '.' count as painted, a blank does not.
      EXPECT_EQ(row.find_first_not_of("#. "), std::string::npos) << row;
      for (char c : row) painted += c != ' ';
    }
    EXPECT_GT(painted, 20u);
    // Rows may differ in length, so hot_y is checked first and hot_x then against its own row. A
    // negative value becomes a huge size_t and fails as well.
    ASSERT_LT(static_cast<size_t>(p->hot_y), p->rows.size());
    const std::string& hot_row = p->rows[static_cast<size_t>(p->hot_y)];
    ASSERT_LT(static_cast<size_t>(p->hot_x), hot_row.size());
    EXPECT_NE(hot_row[static_cast<size_t>(p->hot_x)], ' ') << static_cast<int>(shape);
    // insert reports false when equal rows are already in the set; hot spots are not compared.
    EXPECT_TRUE(seen.insert(p->rows).second) << "two shapes with one picture";
  }
}

TEST(CursorPictures, ShapesThatSdlDrawsHaveNoPicture) {
  for (SystemCursor shape : {SystemCursor::Arrow, SystemCursor::Crosshair, SystemCursor::IBeam, SystemCursor::Wait,
                             SystemCursor::No, SystemCursor::WaitArrow, SystemCursor::Hand, SystemCursor::SizeAll})
    EXPECT_EQ(platform::DrawnCursor(shape), nullptr) << static_cast<int>(shape);
}

}  // namespace
