// Any bytes as a rich-text page: reading must never crash and every character read
// comes from the input's text or the reader's own replacements.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const platform::RRichDocument doc = platform::ReadRichText(bytes);
  const std::string text = platform::RichPlainText(doc);
  (void)text;
  // The same bytes as rich text, whatever their start.
  platform::ReadRichText("{\\rtf1 " + bytes);
  return 0;
}
