// The system clipboard's text. The runner's texts are 8-bit Windows-1252; the system's
// clipboard holds UTF-8, so the texts are converted both ways (CodePage.h) and come back
// byte for byte (line ends as they are). SDL's video subsystem carries
// the clipboard; the calls start it when the application has not.
#pragma once

#include <string>

#include "platform/os/CodePage.h"

namespace platform {

// Puts the text on the clipboard; false when the clipboard cannot be reached.
bool SetClipboardText(const std::string& text);
// The clipboard's text; empty when it holds none or cannot be reached.
std::string GetClipboardText();
bool ClipboardHasText();

// The clipboard's conversions, which are the code page's (CodePage.h).
inline std::string EightBitToUtf8(const std::string& text) { return Windows1252ToUtf8(text); }
inline std::string Utf8ToEightBit(const std::string& text) { return Utf8ToWindows1252(text); }

}  // namespace platform
