// The PNG writer: a TBitmap32 as a complete PNG file (signature, IHDR, one IDAT with the
// whole unfiltered RGBA image deflated at zlib's default level, IEND), built in memory
// and then written in one go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class TBitmap32;

// The file's bytes. An empty bitmap gives width and height 0 and an IDAT holding an
// empty zlib stream. Empty only when memory for the compression ran out.
std::vector<uint8_t> MakePNGFile(const TBitmap32& bitmap);
// Writes MakePNGFile to the named file (created or overwritten); false when it could not
// be written. No message is shown.
bool WritePNGFile(const TBitmap32& bitmap, const std::string& file_name);

}  // namespace qv
