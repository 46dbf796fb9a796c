// Printing lines of plain text as a document in a fixed-pitch font, a margin of 200
// printer dots on every side of the page, through the system's print dialog (GTK's
// print operation, which can also print into a PDF file).
//
// Through the automation seam (headless, or with QV_ANSWERS set) it writes one line
// "Print: TITLE" on standard error and takes the next answer of the queue as the name of
// a PDF file to print into (A4 pages at 600 dots per inch); an empty line, "Cancel" or
// an empty queue cancels.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class PrintResult { Printed, Cancelled, Failed };

PrintResult PrintTextDocument(const std::string& title, const std::vector<std::string>& lines,
                              const std::string& font_family, double font_points);

}  // namespace platform
