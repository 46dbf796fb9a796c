/*
 * Prepares source texts for storage: one function converts the encoding and reports failures by
 * line, the other converts line ends.
 */
#include "tools/qvpack/SourceText.h"

#include <algorithm>

#include "platform/os/CodePage.h"

namespace qvpack {

bool SourceText(const std::string& name, const std::vector<uint8_t>& bytes, std::string& out, std::string& error) {
  const std::string text(bytes.begin(), bytes.end());
  size_t at = 0;
  std::string what;
  if (platform::Utf8ToWindows1252Exactly(text, out, at, what)) return true;
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  error = name + ":" + std::to_string(line) + ": " +
          (what.empty() ? std::string("not UTF-8 text")
                        : "\"" + what + "\" cannot be stored: game texts use the Windows-1252 code page");
  return false;
}

std::string CodeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks back in text, not out: "a\n\nb" gets a CR before each LF, while "\r\n" gains none.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace qvpack
