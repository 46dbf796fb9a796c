// Where the executable image of a program file ends: what is appended to a program
// (a game's data after the runner) lies past it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The end of the ELF image at the start of the bytes: the furthest end of its headers,
// segments and sections (debugging sections among them). 0 when the bytes do not begin
// with a whole 64-bit little-endian ELF header, or its tables lie outside the bytes.
size_t ExecutableImageEnd(const uint8_t* data, size_t size);

}  // namespace platform
