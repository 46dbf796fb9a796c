// The runner file a game is packed onto, as an executable image.
//
// A runner built with debugging information carries tens of megabytes of sections that
// only a debugger reads; every game packed onto it would carry them too. The packer
// therefore copies the runner without them by default, keeping everything the program
// loader and the dynamic linker see byte for byte (the loaded segments stay where they
// are) and the symbol table (profilers and sanitizer reports name functions with it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvpack {

// The runner without its debugging sections (.debug_*, .zdebug_*): every byte of the
// loaded segments and every other section is kept, the debugging sections are left
// with no contents. A file that is not a 64-bit little-endian ELF executable or shared
// object, or whose headers point outside it, is refused with a message (nothing packed
// onto it could start). An image with nothing to strip, or whose sections are laid out
// in a way that the debugging sections cannot be cut from, comes back unchanged.
bool StripDebugSections(std::span<const uint8_t> image, std::vector<uint8_t>& stripped, std::string& error);

// Whether the image carries the section ".qvrunner" that the runner's program marks
// itself with (any other executable, qvpack among them, would start in place of the
// game). False for anything that is not a readable ELF image with section headers.
bool HasRunnerMark(std::span<const uint8_t> image);

}  // namespace qvpack
