// The rich-text module (libqv_text.so): rich text laid out with Pango and drawn with
// Cairo, behind RenderRichText (platform/ui/RichTextLayout.h).
#pragma once

#include <cstdint>

#include "platform/os/Modules.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/RichText.h"

namespace platform {

struct RTextModule {
  RModuleHeader header;
  RDialogPicture (*render)(const RRichDocument& document, int width, uint32_t back_color);
};

inline constexpr RModuleInfo kTextModuleInfo{"text", "rich text", "libpangocairo-1.0-0"};

}  // namespace platform
