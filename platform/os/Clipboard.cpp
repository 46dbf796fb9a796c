#include "platform/os/Clipboard.h"

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/os/CodePage.h"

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
  return SDL_SetClipboardText(Windows1252ToUtf8(text).c_str()) == 0;
}

std::string GetClipboardText() {
  if (!VideoRunning()) return std::string();
  char* text = SDL_GetClipboardText();
  if (!text) return std::string();
  std::string result = Utf8ToWindows1252(text);
  SDL_free(text);
  return result;
}

bool ClipboardHasText() { return VideoRunning() && SDL_HasClipboardText() == SDL_TRUE; }

}  // namespace platform
