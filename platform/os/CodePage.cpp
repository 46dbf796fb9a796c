/*
 * Converts text between UTF-8 and Windows-1252 one character at a time, with the Unicode code
 * point as the middle step. Towards UTF-8 every byte has a character, so nothing can be refused.
 * The other way a sequence is decoded and checked first, then its byte is looked up; one converter
 * writes '?' where either step fails, the other stops and reports the place. Both directions share
 * the kHigh table, which keeps them each other's inverse.
 */
#include "platform/os/CodePage.h"

namespace platform {

namespace {

// The characters of bytes 0x80..0x9F; the unassigned ones stand for themselves.
constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The next character of UTF-8 text at i: its code point and length; false (length 1) for
// a byte that does not begin a valid sequence (over-long forms and surrogates included).
bool NextCodePoint(const std::string& text, size_t i, uint32_t& cp, size_t& length) {
  const auto b = static_cast<unsigned char>(text[i]);
  // Set before any check, so that after a failure the caller moves on by one byte: a text ending
  // in the cut sequence E2 82 gives two '?', not one.
  length = 1;
  size_t n = 0;
  if (b < 0x80) { cp = b; return true; }
  if ((b & 0xE0) == 0xC0) { n = 2; cp = b & 0x1Fu; }
  else if ((b & 0xF0) == 0xE0) { n = 3; cp = b & 0x0Fu; }
  else if ((b & 0xF8) == 0xF0) { n = 4; cp = b & 0x07u; }
  else return false;
  if (i + n > text.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // Indexed by the sequence's length: the smallest code point that needs that many bytes. C0 80
  // decodes to 0, which is below 0x80, and is refused as over-long.
  static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  length = n;
  return true;
}

// Three bytes are enough because the code points come from Windows-1252, whose highest is 0x2122.
// The euro sign, 0x20AC, becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

uint32_t Windows1252ToCodePoint(uint8_t byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte; }

bool CodePointToWindows1252(uint32_t code_point, uint8_t& byte) {
  // Code points 0x80..0x9F are left to the table: 0x81 is found there as itself, while 0x80 is not
  // in it and is refused.
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    byte = static_cast<uint8_t>(code_point);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == code_point) {
      byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string Windows1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Windows1252ToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToWindows1252(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    size_t length = 1;
    uint8_t byte = '?';
    // When decoding fails the lookup is skipped and the '?' set above stands.
    if (NextCodePoint(text, i, cp, length) && !CodePointToWindows1252(cp, byte)) byte = '?';
    out += static_cast<char>(byte);
    i += length;
  }
  return out;
}

// On failure out holds the text converted so far; on success at and what are left untouched.
bool Utf8ToWindows1252Exactly(const std::string& text, std::string& out, size_t& at, std::string& what) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    size_t length = 1;
    uint8_t byte = 0;
    if (!NextCodePoint(text, i, cp, length)) {
      at = i;
      what.clear();
      return false;
    }
    if (!CodePointToWindows1252(cp, byte)) {
      at = i;
      what = text.substr(i, length);
      return false;
    }
    out += static_cast<char>(byte);
    i += length;
  }
  return true;
}

}  // namespace platform
