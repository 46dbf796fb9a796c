// Any bytes as a registry store file: reading and then changing the store must never
// crash, and what is written back must read again.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/os/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qv_fuzz_registry_XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string f = made ? made : "/tmp";
    setenv("XDG_CONFIG_HOME", f.c_str(), 1);
    platform::RegistryCreateKey(platform::RegistryRoot::Users, "x");  // makes the folders
    return f;
  }();
  const auto root = platform::RegistryRoot::Users;
  {
    std::ofstream out(platform::RegistryStorePath(root), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int32_t n = 0;
  std::string s;
  platform::RegistryKeyExists(root, "Good\\Key");
  platform::RegistryReadInteger(root, "Good\\Key", "a", n);
  platform::RegistryReadString(root, "", "", s);
  platform::RegistryDeleteKey(root, "a");
  if (!platform::RegistryWriteString(root, "Fuzz\\Key", "v", "value")) return 0;
  if (!platform::RegistryReadString(root, "fuzz\\key", "V", s) || s != "value") abort();
  return 0;
}
