/*
 * Lays out lines of text in one font, splits them into pages and sends them to a PDF file or
 * through GTK's print dialog. Both routes wrap the caller's lines in a FontDocument, measure how
 * many fit a page, and draw with DrawPage. The PDF route loops over the pages itself, while
 * GtkPrint leaves that to GTK, which calls back through two signal handlers. Lines per page must
 * be set before pages are counted or drawn.
 */
#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/modules/gtk/GtkDialogs.h"
#include "platform/modules/gtk/GtkMain.h"
#include "platform/os/Clipboard.h"

namespace platform {

namespace {

constexpr double kMarginDots = 200;
constexpr double kPdfDpi = 600;
constexpr double kA4Width = 595.276;  // points
constexpr double kA4Height = 841.89;

// Only borrows the lines, so the caller's vector must outlive it.
struct Document {
  const std::vector<std::string>* lines;
  PangoFontDescription* font;
  int lines_per_page = 1;
};

// The caller must unref the layout. No width is set, so Pango does not wrap a long line.
PangoLayout* LineLayout(cairo_t* cr, const Document& doc) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, doc.font);
  return layout;
}

// Lines per page for a page of that height in points with the margin.
int LinesPerPage(cairo_t* cr, const Document& doc, double height, double margin) {
  PangoLayout* layout = LineLayout(cr, doc);
  pango_layout_set_text(layout, "X", -1);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  // Pango measures in units of 1/PANGO_SCALE; the floor of 1 keeps a zero height out of the
  // division below.
  const double line = std::max(1.0, static_cast<double>(h) / PANGO_SCALE);
  // For A4 with a margin of 24 and a measured line of 12, 793.89 / 12 gives 66 whole lines.
  return std::max(1, static_cast<int>((height - 2 * margin) / line));
}

void DrawPage(cairo_t* cr, const Document& doc, int page, double margin) {
  PangoLayout* layout = LineLayout(cr, doc);
  const size_t first = static_cast<size_t>(page) * static_cast<size_t>(doc.lines_per_page);
  double y = margin;
  for (size_t i = first; i < doc.lines->size() && i < first + static_cast<size_t>(doc.lines_per_page); ++i) {
    const std::string text = EightBitToUtf8((*doc.lines)[i]);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr, margin, y);
    pango_cairo_show_layout(cr, layout);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    y += static_cast<double>(h) / PANGO_SCALE;
  }
  g_object_unref(layout);
}

// Rounds up: 67 lines at 66 a page give (67 + 65) / 66 = 2. An empty document still gets one blank
// page.
int PageCount(const Document& doc) {
  const size_t n = doc.lines->size();
  return std::max(1, static_cast<int>((n + static_cast<size_t>(doc.lines_per_page) - 1) /
                                      static_cast<size_t>(doc.lines_per_page)));
}

PrintResult DocumentToPdf(const std::string& file, Document& doc) {
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), kA4Width, kA4Height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return PrintResult::Failed;
  }
  cairo_t* cr = cairo_create(surface);
  const double margin = kMarginDots * 72.0 / kPdfDpi;
  doc.lines_per_page = LinesPerPage(cr, doc, kA4Height, margin);
  const int pages = PageCount(doc);
  for (int page = 0; page < pages; ++page) {
    DrawPage(cr, doc, page, margin);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes out the rest of the file, so the status is read after it to catch failed
  // writes, and before the surface is destroyed.
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? PrintResult::Printed : PrintResult::Failed;
}

double MarginOf(GtkPrintContext* context) {
  // The context draws in points; the margin is counted in the printer's dots.
  const double dpi = gtk_print_context_get_dpi_y(context);
  // 200 dots make 48 points at 300 dpi and 24 at 600; without a usable resolution the PDF's margin
  // applies.
  return dpi > 0 ? kMarginDots * 72.0 / dpi : kMarginDots * 72.0 / kPdfDpi;
}

// Runs when printing begins, with the paper size settled; GTK needs the page count from here
// before it asks for pages.
void BeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data) {
  Document& doc = *static_cast<Document*>(data);
  doc.lines_per_page = LinesPerPage(gtk_print_context_get_cairo_context(context), doc,
                                    gtk_print_context_get_height(context), MarginOf(context));
  gtk_print_operation_set_n_pages(operation, PageCount(doc));
}

void DrawPrintPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data) {
  DrawPage(gtk_print_context_get_cairo_context(context), *static_cast<Document*>(data), page, MarginOf(context));
}

// The document in the font, freed with it.
struct FontDocument {
  FontDocument(const std::vector<std::string>& lines, const std::string& font_family, double font_points)
      : doc{&lines, pango_font_description_new()} {
    pango_font_description_set_family(doc.font, font_family.c_str());
    pango_font_description_set_size(doc.font, static_cast<gint>(font_points * PANGO_SCALE));
  }
  ~FontDocument() { pango_font_description_free(doc.font); }
  // A copy would free the same font description twice.
  FontDocument(const FontDocument&) = delete;
  FontDocument& operator=(const FontDocument&) = delete;
  Document doc;
};

}  // namespace

PrintResult PrintToPdf(const std::string& file, const std::vector<std::string>& lines, const std::string& font_family,
                       double font_points) {
  FontDocument document(lines, font_family, font_points);
  return DocumentToPdf(file, document.doc);
}

PrintResult GtkPrint(const std::string& title, const std::vector<std::string>& lines, const std::string& font_family,
                     double font_points) {
  FontDocument document(lines, font_family, font_points);
  Document& doc = document.doc;
  PrintResult result = PrintResult::Cancelled;
  GtkPrintOperation* operation = gtk_print_operation_new();
  gtk_print_operation_set_job_name(operation, title.c_str());
  // Puts the origin at the sheet's corner, so the margin counts from the paper's edge and not from
  // the printable area.
  gtk_print_operation_set_use_full_page(operation, TRUE);
  gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
  // The handlers receive the address of a local, which holds because the run below blocks until
  // the operation is over.
  g_signal_connect(operation, "begin-print", G_CALLBACK(BeginPrint), &doc);
  g_signal_connect(operation, "draw-page", G_CALLBACK(DrawPrintPage), &doc);
  const GtkPrintOperationResult answer =
      gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, nullptr);
  // Any other answer leaves Cancelled standing.
  if (answer == GTK_PRINT_OPERATION_RESULT_APPLY) result = PrintResult::Printed;
  else if (answer == GTK_PRINT_OPERATION_RESULT_ERROR) result = PrintResult::Failed;
  g_object_unref(operation);
  PumpGtk();
  return result;
}

}  // namespace platform
