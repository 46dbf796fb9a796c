#include "platform/os/Clipboard.h"

#include <SDL2/SDL.h>

#include <cstdint>

namespace platform {

namespace {

bool VideoRunning() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool SetClipboardText(const std::string& text) {
  if (!VideoRunning()) return false;
  // SDL takes a C string: a NUL inside the text ends what the clipboard receives.
  return SDL_SetClipboardText(EightBitToUtf8(text).c_str()) == 0;
}

std::string GetClipboardText() {
  if (!VideoRunning()) return std::string();
  char* text = SDL_GetClipboardText();
  if (!text) return std::string();
  std::string result = Utf8ToEightBit(text);
  SDL_free(text);
  return result;
}

std::string EightBitToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToEightBit(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    uint32_t code = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length > 1 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += code <= 0xFF ? static_cast<char>(code) : '?';
    i += length;
  }
  return out;
}

bool ClipboardHasText() { return VideoRunning() && SDL_HasClipboardText() == SDL_TRUE; }

}  // namespace platform
