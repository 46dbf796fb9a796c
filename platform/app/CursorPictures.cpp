/*
 * Holds small pictures for some of the system cursor shapes, drawn as text and handed out by
 * shape. In each picture a hash is a cell of the outline, a dot a cell inside it and a space a
 * cell left empty; rows may differ in length. Three shapes are written out whole, while the other
 * four are put together from one shared arrow and a drawing set to its right. The pictures are
 * made once and shared, so callers get a pointer to read from, and a null pointer for a shape that
 * has none here.
 */
#include "platform/app/CursorPictures.h"

namespace platform {

namespace {

// The plain arrow, with room beside and below it for what a shape adds.
CursorPicture Arrow(std::vector<std::string> beside) {
  // Seventeen rows, the widest 11 cells ("#.....#####"). A change to the arrow must keep every row
  // within the 12 cells set below, or its right edge is cut off.
  std::vector<std::string> rows = {
      "#",          "##",         "#.#",        "#..#",       "#...#",      "#....#",
      "#.....#",    "#......#",   "#.......#",  "#........#", "#.....#####", "#..#..#",
      "#.# #..#",   "##  #..#",   "#    #..#",  "     #..#",  "      ##",
  };
  // Grows only: the 22 rows of the drag picture add five empty rows under the arrow's 17, while a
  // shorter list must not cut the arrow's tail.
  if (rows.size() < beside.size()) rows.resize(beside.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Padding to 12 makes every added piece start at column 12, whatever the arrow's width in that
    // row. Row 13, "##  #..#", has 8 cells and gets 4 spaces, so the sheet's top edge "#######"
    // fills columns 12 to 18. Without it the drawing would follow the arrow's slanted edge.
    rows[i].resize(12, ' ');
    // The check matters when the drawing has fewer rows than the arrow, as reading past its end is
    // undefined.
    if (i < beside.size()) rows[i] += beside[i];
  }
  // Column 0, row 0 is the arrow's tip, which the added drawing never moves.
  return {rows, 0, 0};
}

// The numbers after the rows are a column and a row, counted from 0: here 4, 0 is the tip. In the
// two split pictures they give the middle cell, such as 10, 6 in a picture 21 wide and 13 high.
// Adding a row above or a column to the left means changing them too.
const CursorPicture kUpArrow = {{
                                    "    #",
                                    "   #.#",
                                    "  #...#",
                                    " #.....#",
                                    "#.......#",
                                    "###...###",
                                    "  #...#",
                                    "  #...#",
                                    "  #...#",
                                    "  #...#",
                                    "  #...#",
                                    "  #...#",
                                    "  #...#",
                                    "  #...#",
                                    "  #####",
                                },
                                4,
                                0};

// Two upright bars with arrows to the left and the right: moving a split between
// things side by side.
const CursorPicture kHSplit = {{
                                   "        #.#.#",
                                   "        #.#.#",
                                   "    #   #.#.#   #",
                                   "   #.#  #.#.#  #.#",
                                   "  #..####.#.####..#",
                                   " #.......#.#.......#",
                                   "#........#.#........#",
                                   " #.......#.#.......#",
                                   "  #..####.#.####..#",
                                   "   #.#  #.#.#  #.#",
                                   "    #   #.#.#   #",
                                   "        #.#.#",
                                   "        #.#.#",
                               },
                               10,
                               6};

// Two flat bars with arrows up and down: moving a split between things one above the
// other.
const CursorPicture kVSplit = {{
                                   "      #",
                                   "     #.#",
                                   "    #...#",
                                   "   #.....#",
                                   "  ###...###",
                                   "    #...#",
                                   "#############",
                                   ".............",
                                   "#############",
                                   ".............",
                                   "#############",
                                   "    #...#",
                                   "  ###...###",
                                   "   #.....#",
                                   "    #...#",
                                   "     #.#",
                                   "      #",
                               },
                               6,
                               8};

}  // namespace

// The four composed pictures are function statics, all built on the first call whichever shape is
// asked for, and kept until the program ends. The pointer stays the caller's to read, not to free.
// Leading empty strings in each list push the drawing down: 13 of them start the sheet at row 13.
const CursorPicture* DrawnCursor(SystemCursor shape) {
  // An arrow carrying a sheet.
  static const CursorPicture drag = Arrow({"", "", "", "", "", "", "", "", "", "", "", "", "",
                                           "#######", "#.....##", "#.....#.#", "#.....####", "#........#",
                                           "#........#", "#........#", "#........#", "##########"});
  // An arrow carrying a pile of sheets.
  static const CursorPicture multidrag = Arrow({"", "", "", "", "", "", "", "", "", "",
                                                "    ########", "    #......#", "  ########.#", "  #......#.#",
                                                "########.#.#", "#......#.#.#", "#......#.#.#", "#......#.###",
                                                "#......#.#", "#......###", "#......#", "########"});
  // An arrow beside an hourglass over a drum of records.
  static const CursorPicture sqlwait = Arrow({"", "", "", "", "", "", "", "", "", "", "#########",
                                              "#.......#", " #.....#", "  #...#", "   #.#", "  #...#",
                                              " #..#..#", "#..###..#", "#########", " #######", "#.......#",
                                              "#########", "#.......#", " #######"});
  // An arrow beside a question mark.
  static const CursorPicture help = Arrow({"", "", "", "", "", "", " #####", "#.....#", "#..#..#",
                                           "####..#", "   #..#", "  #..#", "  #..#", "  ####", "  #..#",
                                           "  #..#", "  ####"});
  switch (shape) {
    case SystemCursor::UpArrow: return &kUpArrow;
    case SystemCursor::Drag: return &drag;
    case SystemCursor::HSplit: return &kHSplit;
    case SystemCursor::VSplit: return &kVSplit;
    case SystemCursor::MultiDrag: return &multidrag;
    case SystemCursor::SqlWait: return &sqlwait;
    case SystemCursor::Help: return &help;
    // Callers must test for null before using the picture.
    default: return nullptr;
  }
}

}  // namespace platform
