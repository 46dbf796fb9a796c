// Motion grids: equal cells laid over part of the room, some of them forbidden (single
// cells, rectangles, or the cells instances cover), on which a shortest route of cells
// between two points is searched, with or without diagonal moves, and written into a
// path. Grids are held in a slot table by id; they live until destroyed or the end of
// the game and survive room changes. Between searches every cell is 0 (free) or -1
// (forbidden).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class CInstance;
class CPath;

constexpr int32_t GRID_FREE = 0;
constexpr int32_t GRID_FORBIDDEN = -1;
// The most cells a grid may have (1 GiB of search marks would be the next step up).
constexpr int64_t MAX_GRID_CELLS = int64_t{1} << 26;

// What the grid drawing draws each cell with: a filled rectangle in one colour.
class CGridPen {
 public:
  virtual ~CGridPen() = default;
  virtual void FillRectangle(double x1, double y1, double x2, double y2, int32_t colour) = 0;
};

class CGrid {
 public:
  // The sizes must already be valid (see CreateMpGrid).
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth, int32_t cellheight);

  int32_t HorizontalCells() const { return hcells_; }
  int32_t VerticalCells() const { return vcells_; }
  // 0 free, -1 forbidden; -1 as well for a cell outside the grid.
  int32_t Cell(int32_t h, int32_t v) const;

  void ClearAll();
  // Nothing for a cell outside the grid.
  void ClearCell(int32_t h, int32_t v);
  void AddCell(int32_t h, int32_t v);
  // Every cell the room rectangle (corners in either order) touches; the columns and
  // rows are taken by division towards zero and clamped to the grid.
  void ClearRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The cells under the instance's bounding box become forbidden; precise: only those
  // whose rectangle the instance's shape meets.
  void AddInstance(const CInstance* instance, bool precise);
  // The shortest route of cells by breadth-first search, as a straight open path from
  // the start through the centres of the cells between to the goal; false (the path as
  // it was) when the path is none, the start or goal lies outside the grid or in a
  // forbidden cell, or no route exists. Diagonal steps never cut a corner.
  bool FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonal);
  // Every cell as a filled rectangle over its room area, column by column: forbidden
  // cells red (255), free ones green (32768).
  void Draw(CGridPen& pen) const;

 private:
  // Whether the room position lies in the grid; its cell when it does.
  bool CellAt(int32_t x, int32_t y, int32_t& h, int32_t& v) const;
  // The column (row) of a room coordinate, truncated towards zero and clamped.
  void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
  int32_t ColumnOf(int64_t x) const;
  int32_t RowOf(int64_t y) const;
  int32_t& At(int32_t h, int32_t v) { return cells_[static_cast<size_t>(h) * vcells_ + v]; }
  int32_t AtOr(int32_t h, int32_t v, int32_t outside) const;

  int32_t left_, top_, cellwidth_, cellheight_, hcells_, vcells_;
  std::vector<int32_t> cells_;  // cell (h, v) is entry h * vcells + v
};

// The grid table.
extern std::vector<std::unique_ptr<CGrid>> MpGrids;

// A new grid with every cell free, in the first empty slot (else a new one); its id. A
// grid that cannot be made (a cell size below 1, a negative count, or more than
// MAX_GRID_CELLS cells) is refused before anything is allocated: -1.
int32_t CreateMpGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                     int32_t cellheight);
// The grid of an id, or null for an id outside the table or an empty slot.
CGrid* GetMpGrid(int32_t id);
void DestroyMpGrid(int32_t id);
// Every grid destroyed.
void ClearMpGrids();

}  // namespace qv
