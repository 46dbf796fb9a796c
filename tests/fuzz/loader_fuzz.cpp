// The game-data reader on arbitrary bytes: every input must end in a message or a
// load, never in a crash, a hang or a huge allocation.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/builtins/Constant_Resource.h"
#include "runner/model/Object_Class.h"
#include "runner/support/Support_Stream.h"
#include "runner/game/Runner_Load.h"
#include "runner/script/Extension_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    setenv("QV_ANSWERS", "/dev/null", 1);
    return true;
  }();
  (void)quiet;
  qv::CStream file(std::vector<uint8_t>(data, data + size));
  try {
    qv::LocateGameData(file);
  } catch (...) {
    // The runner shows "Failed to load the game data. File seems corrupted." here.
  }
  // Whatever a load left behind, taken or cut short, every list answers a name lookup.
  qv::FindResourceIndexByName("fuzz_name");
  // The object, event and action records themselves, which the scrambling and the
  // compressed blocks around them keep out of the fuzzer's reach above.
  qv::CStream body(std::vector<uint8_t>(data, data + size));
  try {
    qv::CObject object;
    object.LoadFromStream(body);
  } catch (const qv::EStreamReadError&) {
    // A record cut short: the loader's "File seems corrupted." message.
  }
  // The extension-package section on its own: counts, kinds, names, lengths and the
  // scrambled content. Without a temp folder nothing is written anywhere.
  qv::CStream packages(std::vector<uint8_t>(data, data + size));
  try {
    qv::LoadExtensionPackages(packages);
  } catch (const std::exception&) {
    // A section cut short: the loader's "File seems corrupted." message.
  }
  qv::ClearExtensionPackages();
  return 0;
}
