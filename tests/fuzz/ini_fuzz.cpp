// Any bytes as an INI file: every reading and changing operation must never crash, and
// a value written must read back from the file that results.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/os/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char pattern[] = "/tmp/qv_fuzz_ini_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp") + "/fuzz.ini";
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The first line's text, if any, names the section the operations use.
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string section = text.substr(0, std::min<size_t>(text.find_first_of("\r\n"), 16));
  platform::IniReadString(path, section, "k", "d");
  platform::IniKeyExists(path, section, "k");
  platform::IniSectionExists(path, section);
  platform::IniDeleteKey(path, section, "k");
  if (platform::IniWriteString(path, "Fuzz", "key", "value") &&
      platform::IniReadString(path, "Fuzz", "key", "") != "value") {
    // A section line of the input named "Fuzz" may already hold the key further up; the
    // first one counts, and it is the one replaced.
    std::abort();
  }
  platform::IniDeleteSection(path, section);
  return 0;
}
