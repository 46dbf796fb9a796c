// Any bytes as a stored font and as a font list section: reading must never crash, and
// a font that was read measures and draws every character without reading outside its
// tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/model/Font_Class.h"
#include "runner/model/Font_Main.h"
#include "runner/support/Support_Stream.h"

namespace {

void Exercise(const qv::CFont& font) {
  std::string all;
  for (int32_t c = 0; c < 256; ++c) {
    font.GetCharAdvance(c);
    all += static_cast<char>(c);
  }
  font.GetCharAdvance(-1);
  font.GetCharAdvance(100000);
  font.GetTextWidth(all);
  font.GetTextHeight(all);
  // No device: the drawers go as far as the texture lookups.
  font.DrawTextLine(all, 1, 2, 0xFFFFFF, 1);
  font.DrawTextLineTransformed(all, 1, 2, 2, 0.5, 33, 0xFF, 0.5);
  font.DrawTextLineColor(all, 1, 2, 1, 2, 3, 4, 1);
  font.DrawTextLineTransformedColor(all, 1, 2, -1, 3, 270, 1, 2, 3, 4, 0.25);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    qv::CStream s(bytes);
    qv::CFont font;
    if (font.LoadFromStream(s)) {
      const qv::RFontRecord& r = font.Record();
      if (r.first < 0 || r.last > 255) __builtin_trap();
      if (r.atlas.size() != static_cast<size_t>(r.atlasWidth) * static_cast<size_t>(r.atlasHeight))
        __builtin_trap();
      Exercise(font);
    }
  } catch (const std::exception&) {
  }
  try {
    qv::CStream s(bytes);
    if (qv::LoadFonts(s))
      for (int32_t i = 0; i < qv::FontCount(); ++i)
        if (const qv::CFont* f = qv::GetFont(i)) Exercise(*f);
  } catch (const std::exception&) {
  }
  qv::ClearFonts();
  return 0;
}
