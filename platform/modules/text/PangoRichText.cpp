#include "platform/modules/text/TextModule.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/image/Font.h"
#include "platform/image/ImageBitmap.h"
#include "platform/os/Clipboard.h"

namespace platform {

namespace {

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch
constexpr int kMaxHeight = 32767;

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Pango breaks a word too wide for its line at characters in a time that grows with
// the square of the word's length (a page of 160,000 characters without a blank took
// half a minute). Past this many characters without a blank a word gets a chance to
// break (a zero-width space), so a line of such a word ends there instead; shorter
// words are laid out as they stand.
constexpr int kLongestUnbrokenWord = 256;
const char kZeroWidthSpace[] = "\xE2\x80\x8B";

// Appends UTF-8 text, counting in unbroken the characters since the last blank.
void AppendBreakable(std::string& text, const std::string& utf8, int& unbroken) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte == '\t') {
      unbroken = 0;
    } else if ((byte & 0xC0) != 0x80) {  // the first byte of a character
      if (unbroken == kLongestUnbrokenWord) {
        text += kZeroWidthSpace;
        unbroken = 0;
      }
      ++unbroken;
    }
    text += c;
  }
}

// One paragraph as a Pango layout: its text in UTF-8 with an attribute per run.
Layout MakeLayout(PangoContext* context, const RRichParagraph& p, int width) {
  Layout layout(pango_layout_new(context));
  std::string text;
  int unbroken = 0;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const RRichRun& run : p.runs) {
    const guint start = static_cast<guint>(text.size());
    AppendBreakable(text, EightBitToUtf8(run.text), unbroken);
    const guint end = static_cast<guint>(text.size());
    auto add = [&](PangoAttribute* a) {
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    };
    add(pango_attr_family_new(SubstituteFontName(run.font).c_str()));
    add(pango_attr_size_new(static_cast<int>(run.size * PANGO_SCALE)));
    add(pango_attr_weight_new(run.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
    add(pango_attr_style_new(run.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
    if (run.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    add(pango_attr_foreground_new(static_cast<guint16>((run.color & 0xFF) * 257),
                                  static_cast<guint16>(((run.color >> 8) & 0xFF) * 257),
                                  static_cast<guint16>(((run.color >> 16) & 0xFF) * 257)));
  }
  if (text.empty()) text.push_back(' ');  // an empty paragraph still takes a line
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);
  const int left = static_cast<int>(p.left_indent / kTwipsPerPixel);
  const int right = static_cast<int>(p.right_indent / kTwipsPerPixel);
  pango_layout_set_width(layout.get(), std::max(1, width - left - right) * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_indent(layout.get(), static_cast<int>(p.first_indent / kTwipsPerPixel) * PANGO_SCALE);
  switch (p.align) {
    case RichAlign::Left: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    case RichAlign::Centre: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case RichAlign::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
    case RichAlign::Justify:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
      pango_layout_set_justify(layout.get(), TRUE);
      break;
  }
  return layout;
}

}  // namespace

namespace {

RDialogPicture PangoRenderRichText(const RRichDocument& document, int width, uint32_t back_color) {
  RDialogPicture picture;
  width = std::clamp(width, 1, kMaxImageSide);
  // Measure on a scratch surface, then draw on one of the full height.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  PangoContext* context = pango_cairo_create_context(measure);
  pango_cairo_context_set_resolution(context, 96);
  std::vector<Layout> layouts;
  int height = 0;
  for (const RRichParagraph& p : document.paragraphs) {
    layouts.push_back(MakeLayout(context, p, width));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layouts.back().get(), &w, &h);
    height = std::min(height + h, kMaxHeight);
  }
  height = std::max(height, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, (back_color & 0xFF) / 255.0, ((back_color >> 8) & 0xFF) / 255.0,
                       ((back_color >> 16) & 0xFF) / 255.0);
  cairo_paint(cr);
  int y = 0;
  for (size_t i = 0; i < layouts.size() && y < height; ++i) {
    const RRichParagraph& p = document.paragraphs[i];
    cairo_move_to(cr, p.left_indent / kTwipsPerPixel, y);
    pango_cairo_update_layout(cr, layouts[i].get());
    pango_cairo_show_layout(cr, layouts[i].get());
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layouts[i].get(), &w, &h);
    y += h;
  }
  cairo_surface_flush(surface);
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < height; ++row) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * static_cast<size_t>(stride));
    for (int x = 0; x < width; ++x) picture.pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0xFF000000u | (src[x] & 0xFFFFFFu);
  }
  layouts.clear();
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);
  return picture;
}

const RTextModule kTextTable{{kModuleAbi, sizeof(RTextModule)}, PangoRenderRichText};

}  // namespace

}  // namespace platform

QV_MODULE_ENTRY(text, platform::kTextTable)
