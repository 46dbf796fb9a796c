// Writing a platform bitmap as a Windows bitmap file.
#pragma once

#include <string>

#include "platform/image/ImageBitmap.h"

namespace platform {

// A 32-bit uncompressed file (file header, 40-byte information header, rows bottom-up,
// each word as blue, green, red and the fourth byte). An empty bitmap writes nothing.
// False when nothing or only part was written.
bool WriteBMPFile(const ImageBitmap& bitmap, const std::string& path);

}  // namespace platform
