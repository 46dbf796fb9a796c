// The one converter between the system's UTF-8 and the runner's 8-bit code page,
// Windows-1252: typed text, the clipboard, drawn dialog text and the packer's source
// texts all go through it, so a character is the same byte wherever it comes from.
//
// Bytes 0x80..0x9F hold the code page's own characters (0x80 is the euro sign); its five
// unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the
// same number, so every byte survives a round trip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The character of a Windows-1252 byte as a Unicode code point.
uint32_t Windows1252ToCodePoint(uint8_t byte);
// The byte of a code point; false when the code page has no such character.
bool CodePointToWindows1252(uint32_t code_point, uint8_t& byte);

// Windows-1252 text as UTF-8.
std::string Windows1252ToUtf8(const std::string& text);
// UTF-8 text as Windows-1252; a character the code page lacks, and each byte that is not
// part of a valid UTF-8 sequence, becomes '?'.
std::string Utf8ToWindows1252(const std::string& text);
// The same without replacing: false at the first character the code page lacks or the
// first invalid sequence, with `at` its byte offset in the text and `what` the character
// (as its UTF-8 bytes) or empty for an invalid sequence.
bool Utf8ToWindows1252Exactly(const std::string& text, std::string& out, size_t& at, std::string& what);

}  // namespace platform
