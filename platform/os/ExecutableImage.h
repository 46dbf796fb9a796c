// Where the executable image of a program file ends: what is appended to a program
// (a game's data after the runner) lies past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The end of the ELF image at the start of the bytes: the furthest end of its headers,
// segments and sections (debugging sections among them). 0 when the bytes do not begin
// with a whole 64-bit little-endian ELF header, or its tables lie outside the bytes.
size_t ExecutableImageEnd(const uint8_t* data, size_t size);

// The first place where something appended to the image can begin: start, or the
// first multiple of step past start at or after the image's end.
size_t FirstPlacePastImage(size_t image_end, size_t start, size_t step);

// The bytes of a program file from FirstPlacePastImage of its own image on (the whole
// file when it is no ELF image), and where they begin in the file. Only the headers of
// the image are read, not its segments and sections: a program built with debugging
// information is tens of megabytes that nothing appended lies in. False when the file
// cannot be read.
bool ReadPastImage(const std::string& path, size_t start, size_t step, std::vector<uint8_t>& bytes,
                   size_t& offset);

}  // namespace platform
