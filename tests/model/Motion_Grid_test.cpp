#include "runner/model/Motion_Grid.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/model/Path_Class.h"

namespace qv {
namespace {

using Points = std::vector<std::pair<double, double>>;

Points ControlPoints(const CPath& p) {
  Points out;
  for (int32_t i = 0; i < p.GetPointCount(); ++i) out.emplace_back(p.GetPoint(i).x, p.GetPoint(i).y);
  return out;
}

// Every cell is back to free or forbidden after a search.
void ExpectNoMarks(const CGrid& g) {
  for (int32_t h = 0; h < g.HorizontalCells(); ++h)
    for (int32_t v = 0; v < g.VerticalCells(); ++v) EXPECT_LE(g.Cell(h, v), 0) << h << "," << v;
}

TEST(MotionGrid, RoutesThroughCellCentres) {
  CGrid line(0, 0, 3, 1, 10, 10);
  CPath p;
  ASSERT_TRUE(line.FindPath(&p, 5, 5, 25, 5, false));
  EXPECT_EQ(ControlPoints(p), (Points{{5, 5}, {15, 5}, {25, 5}}));
  EXPECT_EQ(p.GetKind(), PATH_STRAIGHT);
  EXPECT_FALSE(p.GetClosed());
  EXPECT_DOUBLE_EQ(p.GetPoint(1).speed, 100);
  // Start and goal in one cell: just the two positions.
  ASSERT_TRUE(line.FindPath(&p, 1, 1, 8, 8, true));
  EXPECT_EQ(ControlPoints(p), (Points{{1, 1}, {8, 8}}));
  ExpectNoMarks(line);
}

TEST(MotionGrid, NeighbourOrderDecidesAmongEqualRoutes) {
  CGrid g(100, 200, 3, 3, 10, 10);
  CPath p;
  // Diagonal: one step through the middle.
  ASSERT_TRUE(g.FindPath(&p, 105, 205, 125, 225, true));
  EXPECT_EQ(ControlPoints(p), (Points{{105, 205}, {115, 215}, {125, 225}}));
  // Orthogonal only: walking back from the goal prefers left, then up.
  ASSERT_TRUE(g.FindPath(&p, 105, 205, 125, 225, false));
  EXPECT_EQ(ControlPoints(p), (Points{{105, 205}, {105, 215}, {105, 225}, {115, 225}, {125, 225}}));
  ExpectNoMarks(g);
}

TEST(MotionGrid, RoutesGoRoundForbiddenCells) {
  // A wall in column 1 but for its bottom cell.
  CGrid g(0, 0, 3, 3, 10, 10);
  g.AddCell(1, 0);
  g.AddCell(1, 1);
  CPath p;
  ASSERT_TRUE(g.FindPath(&p, 5, 5, 25, 5, false));
  EXPECT_EQ(ControlPoints(p), (Points{{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}, {25, 15}, {25, 5}}));
  // With diagonals the route is the same: every diagonal step round the wall, (0, 1) to
  // (1, 2) or (1, 2) to (2, 1), would cut the corner of the forbidden (1, 1).
  ASSERT_TRUE(g.FindPath(&p, 5, 5, 25, 5, true));
  EXPECT_EQ(ControlPoints(p), (Points{{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}, {25, 15}, {25, 5}}));
  // Once (1, 1) is free a diagonal step shortens the way to the far corner.
  g.ClearCell(1, 1);
  ASSERT_TRUE(g.FindPath(&p, 5, 5, 25, 25, true));
  EXPECT_EQ(ControlPoints(p), (Points{{5, 5}, {5, 15}, {15, 25}, {25, 25}}));
  EXPECT_EQ(g.Cell(1, 0), GRID_FORBIDDEN);
  ExpectNoMarks(g);
}

TEST(MotionGrid, SearchesThatCannotSucceedLeaveThePath) {
  CGrid g(0, 0, 3, 3, 10, 10);
  g.AddCell(2, 1);
  g.AddCell(1, 2);
  g.AddCell(1, 1);  // the goal cell (2, 2) walled off
  CPath p;
  p.AddPoint(1, 2, 3);
  const Points before = ControlPoints(p);
  EXPECT_FALSE(g.FindPath(&p, 5, 5, 25, 25, true));
  EXPECT_FALSE(g.FindPath(&p, 5, 5, 25, 25, false));
  EXPECT_FALSE(g.FindPath(&p, 5, 5, 15, 15, false));  // goal forbidden
  EXPECT_FALSE(g.FindPath(&p, 15, 15, 5, 5, false));  // start forbidden
  EXPECT_FALSE(g.FindPath(&p, 5, 5, 30, 5, false));   // goal outside (right edge)
  EXPECT_FALSE(g.FindPath(&p, -1, 5, 5, 5, false));   // start outside
  EXPECT_FALSE(g.FindPath(nullptr, 5, 5, 5, 15, false));
  EXPECT_EQ(ControlPoints(p), before);
  EXPECT_TRUE(p.GetClosed());
  ExpectNoMarks(g);
  // Two forbidden cells touching at a corner let no diagonal between them.
  CGrid corner(0, 0, 2, 2, 10, 10);
  corner.AddCell(1, 0);
  corner.AddCell(0, 1);
  EXPECT_FALSE(corner.FindPath(&p, 5, 5, 15, 15, true));
}

TEST(MotionGrid, CellsAndRectangles) {
  CGrid tall(0, 0, 3, 10, 8, 8);
  tall.AddCell(2, 7);
  EXPECT_EQ(tall.Cell(2, 7), GRID_FORBIDDEN);
  CGrid wide(0, 0, 10, 3, 8, 8);
  wide.AddCell(2, 7);
  wide.ClearCell(0, 3);
  for (int32_t h = 0; h < 10; ++h)
    for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(wide.Cell(h, v), GRID_FREE);

  CGrid g(10, 10, 4, 4, 10, 10);
  g.AddRectangle(44, 26, 25, 12);  // corners swapped: columns 1..3, rows 0..1
  CGrid h(10, 10, 4, 4, 10, 10);
  h.AddRectangle(25, 12, 44, 26);
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t r = 0; r < 4; ++r) {
      EXPECT_EQ(g.Cell(c, r), (c >= 1 && r <= 1) ? GRID_FORBIDDEN : GRID_FREE) << c << "," << r;
      EXPECT_EQ(h.Cell(c, r), g.Cell(c, r));
    }
  }
  // Less than a cell left of and above the grid still lands in the first column and
  // row; a rectangle reaching past the grid is clamped to it.
  g.ClearAll();
  g.AddRectangle(5, 5, 5, 5);
  EXPECT_EQ(g.Cell(0, 0), GRID_FORBIDDEN);
  g.AddRectangle(45, 45, 1000, 1000);
  EXPECT_EQ(g.Cell(3, 3), GRID_FORBIDDEN);
  EXPECT_EQ(g.Cell(2, 2), GRID_FREE);
  g.ClearRectangle(-1000, -1000, 1000, 1000);
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(g.Cell(c, r), GRID_FREE);
  g.AddRectangle(100, 100, 200, 200);  // wholly past the grid
  g.AddRectangle(-100, 0, -30, 50);    // wholly left of it
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(g.Cell(c, r), GRID_FREE);
}

TEST(MotionGrid, InstancesByTheirBox) {
  CInstance i(100001, 0, 0, -1);
  i.bbox_left = 12;
  i.bbox_top = 0;
  i.bbox_right = 21;
  i.bbox_bottom = 9;
  CGrid g(0, 0, 4, 2, 10, 10);
  g.AddInstance(&i, false);
  EXPECT_EQ(g.Cell(1, 0), GRID_FORBIDDEN);
  EXPECT_EQ(g.Cell(2, 0), GRID_FORBIDDEN);
  EXPECT_EQ(g.Cell(3, 0), GRID_FREE);
  EXPECT_EQ(g.Cell(1, 1), GRID_FREE);
  g.AddInstance(nullptr, false);
  // Without a sprite the box lies far outside: nothing is marked, precise or not.
  CInstance none(100002, 5, 5, -1);
  CGrid e(0, 0, 4, 2, 10, 10);
  e.AddInstance(&none, false);
  e.AddInstance(&none, true);
  EXPECT_EQ(e.Cell(0, 0), GRID_FREE);
}

TEST(MotionGrid, TableReusesSlotsAndRefusesImpossibleGrids) {
  ClearMpGrids();
  EXPECT_EQ(CreateMpGrid(0, 0, 2, 2, 8, 8), 0);
  EXPECT_EQ(CreateMpGrid(0, 0, 2, 2, 8, 8), 1);
  DestroyMpGrid(0);
  EXPECT_EQ(GetMpGrid(0), nullptr);
  EXPECT_EQ(CreateMpGrid(0, 0, 3, 3, 8, 8), 0);
  EXPECT_EQ(GetMpGrid(0)->HorizontalCells(), 3);
  DestroyMpGrid(7);
  DestroyMpGrid(-1);
  EXPECT_EQ(GetMpGrid(2), nullptr);
  for (auto bad : {std::vector<int32_t>{0, 0, 2, 2, 0, 8}, {0, 0, 2, 2, 8, -1}, {0, 0, -1, 2, 8, 8},
                   {0, 0, 2, -5, 8, 8}, {0, 0, 100000, 100000, 1, 1}, {0, 0, 65536, 65536, 8, 8}}) {
    EXPECT_EQ(CreateMpGrid(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]), -1);
  }
  EXPECT_EQ(MpGrids.size(), 2u);
  // An empty grid is harmless.
  const int32_t empty = CreateMpGrid(0, 0, 0, 5, 8, 8);
  ASSERT_EQ(empty, 2);
  CPath p;
  EXPECT_FALSE(GetMpGrid(empty)->FindPath(&p, 0, 0, 0, 0, true));
  GetMpGrid(empty)->AddRectangle(0, 0, 100, 100);
  ClearMpGrids();
}

struct Recorder : CGridPen {
  std::vector<std::pair<double, int32_t>> cells;  // left edge, colour
  void FillRectangle(double x1, double y1, double x2, double y2, int32_t colour) override {
    EXPECT_DOUBLE_EQ(x2 - x1, 10);
    EXPECT_DOUBLE_EQ(y2 - y1, 5);
    cells.emplace_back(x1 + y1 / 1000, colour);
  }
};

TEST(MotionGrid, DrawsEveryCellColumnByColumn) {
  CGrid g(20, 30, 2, 2, 10, 5);
  g.AddCell(1, 0);
  Recorder r;
  g.Draw(r);
  const std::vector<std::pair<double, int32_t>> want{
      {20.03, 32768}, {20.035, 32768}, {30.03, 255}, {30.035, 32768}};
  ASSERT_EQ(r.cells.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(r.cells[i].first, want[i].first) << i;
    EXPECT_EQ(r.cells[i].second, want[i].second) << i;
  }
}

}  // namespace
}  // namespace qv
