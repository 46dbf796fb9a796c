/*
 * Keeps a list of cell grids, marks their cells free or forbidden, and searches a grid for a
 * shortest route, which it hands to a path. A grid is made by CreateMpGrid and then reached by its
 * number; obstacles must be added before a search, which sees only what is forbidden by then. The
 * search writes distances into the same cells and sets them back to free before it returns, so
 * between calls a cell holds one of the two marks.
 */
#include "runner/model/Motion_Grid.h"

#include <algorithm>
#include <utility>

#include "runner/model/Instance_Class.h"
#include "runner/model/Path_Class.h"

namespace qv {

std::vector<std::unique_ptr<CGrid>> MpGrids;

namespace {

constexpr double POINT_SPEED = 100.0;
constexpr int32_t FORBIDDEN_COLOUR = 255;
constexpr int32_t FREE_COLOUR = 32768;

// Integer division truncating towards zero, as the grid's cell arithmetic has it.
int64_t DivTowardsZero(int64_t a, int64_t b) { return a / b; }

}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth, int32_t cellheight)
    : left_(left),
      top_(top),
      cellwidth_(cellwidth),
      cellheight_(cellheight),
      hcells_(hcells),
      vcells_(vcells),
      cells_(static_cast<size_t>(hcells) * static_cast<size_t>(vcells), GRID_FREE) {}

// Cells lie column by column: with 5 rows, column 2, row 3 is element 13.
int32_t CGrid::AtOr(int32_t h, int32_t v, int32_t outside) const {
  if (h < 0 || h >= hcells_ || v < 0 || v >= vcells_) return outside;
  return cells_[static_cast<size_t>(h) * vcells_ + v];
}

int32_t CGrid::Cell(int32_t h, int32_t v) const { return AtOr(h, v, GRID_FORBIDDEN); }

void CGrid::ClearAll() { std::fill(cells_.begin(), cells_.end(), GRID_FREE); }

void CGrid::ClearCell(int32_t h, int32_t v) {
  if (h >= 0 && h < hcells_ && v >= 0 && v < vcells_) At(h, v) = GRID_FREE;
}

void CGrid::AddCell(int32_t h, int32_t v) {
  if (h >= 0 && h < hcells_ && v >= 0 && v < vcells_) At(h, v) = GRID_FORBIDDEN;
}

// Holding the result between -1 and hcells_ keeps the cast in range and makes the callers' clipped
// range empty when all of it is outside. With 10 columns of 32 from left 0, x = 400 gives 12, held
// at 10, so a range would run from 10 to 9; x = -20 truncates to column 0.
int32_t CGrid::ColumnOf(int64_t x) const {
  return static_cast<int32_t>(std::clamp<int64_t>(DivTowardsZero(x - left_, cellwidth_), -1, hcells_));
}

int32_t CGrid::RowOf(int64_t y) const {
  return static_cast<int32_t>(std::clamp<int64_t>(DivTowardsZero(y - top_, cellheight_), -1, vcells_));
}

// The corners may come in either order and both edges count: x from 70 to 10, with cells of 32
// from left 0, fills columns 0 to 2.
void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  const int32_t ha = std::max(ColumnOf(std::min(x1, x2)), 0);
  const int32_t hb = std::min(ColumnOf(std::max(x1, x2)), hcells_ - 1);
  const int32_t va = std::max(RowOf(std::min(y1, y2)), 0);
  const int32_t vb = std::min(RowOf(std::max(y1, y2)), vcells_ - 1);
  for (int32_t h = ha; h <= hb; ++h)
    for (int32_t v = va; v <= vb; ++v) At(h, v) = value;
}

void CGrid::ClearRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetRectangle(x1, y1, x2, y2, GRID_FREE);
}

void CGrid::AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetRectangle(x1, y1, x2, y2, GRID_FORBIDDEN);
}

// Without precise, every cell the bounding box reaches becomes forbidden. Neither way frees a
// cell, so instances can be added one after another.
void CGrid::AddInstance(const CInstance* instance, bool precise) {
  if (!instance) return;
  const int32_t ha = std::max(ColumnOf(instance->bbox_left), 0);
  const int32_t hb = std::min(ColumnOf(instance->bbox_right), hcells_ - 1);
  const int32_t va = std::max(RowOf(instance->bbox_top), 0);
  const int32_t vb = std::min(RowOf(instance->bbox_bottom), vcells_ - 1);
  for (int32_t h = ha; h <= hb; ++h) {
    for (int32_t v = va; v <= vb; ++v) {
      int32_t& cell = At(h, v);
      if (!precise) {
        cell = GRID_FORBIDDEN;
      } else if (cell != GRID_FORBIDDEN) {
        const double x1 = static_cast<double>(h) * cellwidth_ + left_;
        const double y1 = static_cast<double>(v) * cellheight_ + top_;
        // The far edges are inclusive, hence the - 1: a cell of 32 starting at 64 covers 64 to 95,
        // and 96 belongs to the next cell.
        if (instance->CollidesWithRectangle(true, x1, y1, x1 + cellwidth_ - 1, y1 + cellheight_ - 1))
          cell = GRID_FORBIDDEN;
      }
    }
  }
}

// Negative offsets are refused before the division, which would turn -5 / 32 into cell 0. With 10
// columns of 32 from left 0, x = 319 is column 9 and 320 fails; h and v are then left unchanged.
bool CGrid::CellAt(int32_t x, int32_t y, int32_t& h, int32_t& v) const {
  const int64_t dx = int64_t{x} - left_;
  const int64_t dy = int64_t{y} - top_;
  if (dx < 0 || dx >= int64_t{hcells_} * cellwidth_ || dy < 0 || dy >= int64_t{vcells_} * cellheight_) return false;
  h = static_cast<int32_t>(dx / cellwidth_);
  v = static_cast<int32_t>(dy / cellheight_);
  return true;
}

bool CGrid::FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonal) {
  int32_t hs = 0, vs = 0, hg = 0, vg = 0;
  // These refusals come before any cell is changed. The path is left as it was on every false
  // return.
  if (!path || !CellAt(xstart, ystart, hs, vs) || !CellAt(xgoal, ygoal, hg, vg)) return false;
  if (At(hs, vs) == GRID_FORBIDDEN || At(hg, vg) == GRID_FORBIDDEN) return false;

  // Breadth-first from the start: the cells themselves hold the distances (from 1).
  std::vector<int32_t> queue;
  queue.reserve(64);
  size_t head = 0;
  const int32_t start = hs * vcells_ + vs;
  const int32_t goal = hg * vcells_ + vg;
  At(hs, vs) = 1;
  queue.push_back(start);
  bool found = false;
  while (head < queue.size()) {
    const int32_t index = queue[head++];
    // Cells leave the queue in order of distance, so the goal's number is the fewest steps plus
    // one, a diagonal step counting as one.
    if (index == goal) {
      found = true;
      break;
    }
    const int32_t h = index / vcells_;
    const int32_t v = index % vcells_;
    const int32_t d = cells_[static_cast<size_t>(index)] + 1;
    // A cell that already holds a distance is no longer free, so none is queued twice and the
    // search ends.
    auto open = [&](int32_t ch, int32_t cv) { return AtOr(ch, cv, GRID_FORBIDDEN) == GRID_FREE; };
    // Taken before any neighbour is marked, so no diagonal step passes a cell that is
    // forbidden or was reached earlier.
    const bool left = open(h - 1, v), right = open(h + 1, v), up = open(h, v - 1), down = open(h, v + 1);
    auto mark = [&](int32_t ch, int32_t cv) {
      At(ch, cv) = d;
      queue.push_back(ch * vcells_ + cv);
    };
    if (left) mark(h - 1, v);
    if (right) mark(h + 1, v);
    if (up) mark(h, v - 1);
    if (down) mark(h, v + 1);
    if (diagonal) {
      if (left && down && open(h - 1, v + 1)) mark(h - 1, v + 1);
      if (left && up && open(h - 1, v - 1)) mark(h - 1, v - 1);
      if (right && down && open(h + 1, v + 1)) mark(h + 1, v + 1);
      if (right && up && open(h + 1, v - 1)) mark(h + 1, v - 1);
    }
  }

  if (found) {
    std::vector<RPathPoint> points{{static_cast<double>(xgoal), static_cast<double>(ygoal), POINT_SPEED}};
    int32_t h = hg, v = vg;
    // Walks back from the goal through falling distances. From column 0 to column 2 of row 0 the
    // cells hold 1, 2, 3: the walk adds the centre of the 2, (48, 16) with cells of 32 from 0, and
    // stops at the 1, whose centre is left out because the exact start point follows.
    while (!(h == hs && v == vs)) {
      const int32_t want = At(h, v) - 1;
      static constexpr int32_t ORTHOGONAL[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      static constexpr int32_t DIAGONAL[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
      bool stepped = false;
      for (const auto& step : ORTHOGONAL) {
        if (AtOr(h + step[0], v + step[1], GRID_FORBIDDEN) == want) {
          h += step[0];
          v += step[1];
          stepped = true;
          break;
        }
      }
      for (size_t i = 0; diagonal && !stepped && i < 4; ++i) {
        if (AtOr(h + DIAGONAL[i][0], v + DIAGONAL[i][1], GRID_FORBIDDEN) == want) {
          h += DIAGONAL[i][0];
          v += DIAGONAL[i][1];
          stepped = true;
        }
      }
      if (!stepped) break;  // cannot happen: the cell that reached this one is next to it
      if (h == hs && v == vs) break;
      points.push_back({static_cast<double>(h) * cellwidth_ + left_ + cellwidth_ / 2, static_cast<double>(v) * cellheight_ + top_ + cellheight_ / 2,
                        POINT_SPEED});
    }
    points.push_back({static_cast<double>(xstart), static_cast<double>(ystart), POINT_SPEED});
    std::reverse(points.begin(), points.end());
    path->SetStraightOpen(std::move(points));
  }

  // Only the reached cells hold distances; the queue names every one of them.
  for (const int32_t index : queue) cells_[static_cast<size_t>(index)] = GRID_FREE;
  return found;
}

void CGrid::Draw(CGridPen& pen) const {
  for (int32_t h = 0; h < hcells_; ++h) {
    for (int32_t v = 0; v < vcells_; ++v) {
      const double x1 = static_cast<double>(h) * cellwidth_ + left_;
      const double y1 = static_cast<double>(v) * cellheight_ + top_;
      pen.FillRectangle(x1, y1, x1 + cellwidth_, y1 + cellheight_,
                        AtOr(h, v, GRID_FREE) == GRID_FORBIDDEN ? FORBIDDEN_COLOUR : FREE_COLOUR);
    }
  }
}

int32_t CreateMpGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                     int32_t cellheight) {
  if (cellwidth < 1 || cellheight < 1 || hcells < 0 || vcells < 0) return -1;
  if (int64_t{hcells} * vcells > MAX_GRID_CELLS) return -1;
  auto grid = std::make_unique<CGrid>(left, top, hcells, vcells, cellwidth, cellheight);
  // The lowest empty slot is used first: once grid 1 of three is destroyed, the next grid gets
  // number 1, so an old number may come to name a different grid.
  for (size_t i = 0; i < MpGrids.size(); ++i) {
    if (!MpGrids[i]) {
      MpGrids[i] = std::move(grid);
      return static_cast<int32_t>(i);
    }
  }
  MpGrids.push_back(std::move(grid));
  return static_cast<int32_t>(MpGrids.size() - 1);
}

CGrid* GetMpGrid(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= MpGrids.size()) return nullptr;
  return MpGrids[static_cast<size_t>(id)].get();
}

// Empties the slot but keeps it in the list, so later grids keep their numbers. An unknown or
// already destroyed number does nothing.
void DestroyMpGrid(int32_t id) {
  if (GetMpGrid(id)) MpGrids[static_cast<size_t>(id)].reset();
}

// Numbering starts at 0 again, and pointers from GetMpGrid end here.
void ClearMpGrids() { MpGrids.clear(); }

}  // namespace qv
