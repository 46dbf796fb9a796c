#include "platform/ui/RichTextLayout.h"

#include <algorithm>

#include "platform/image/ImageBitmap.h"
#include "platform/modules/text/TextModule.h"

namespace platform {

RDialogPicture RenderRichText(const RRichDocument& document, int width, uint32_t back_color) {
  if (const RTextModule* module = LoadModule<RTextModule>(kTextModuleInfo))
    return module->render(document, width, back_color);
  // Without the layout library the text cannot be drawn: one line of the background.
  RDialogPicture picture;
  picture.width = std::clamp(width, 1, kMaxImageSide);
  picture.height = 1;
  const uint32_t rgb = (back_color & 0xFF) << 16 | (back_color & 0xFF00) | (back_color >> 16 & 0xFF);
  picture.pixels.assign(static_cast<size_t>(picture.width), 0xFF000000u | rgb);
  return picture;
}

}  // namespace platform
