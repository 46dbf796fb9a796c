// Rich text laid out with Pango and drawn with Cairo into a picture of a given width (the
// rich-text module, loaded with the first text drawn).
#pragma once

#include <cstdint>

#include "platform/ui/MessageDialog.h"
#include "platform/ui/RichText.h"

namespace platform {

// The document drawn over the background colour (0x00BBGGRR), word-wrapped to the width
// with its paragraphs' alignment and indents; as tall as the text (at least 1 pixel,
// at most the picture limit of the layer). Without the module: one line of the
// background colour.
RDialogPicture RenderRichText(const RRichDocument& document, int width, uint32_t back_color);

}  // namespace platform
