/*
 * Turns a resource name into an index by asking each resource kind in turn, and hands that lookup
 * to the compiler as its name resolver. Only the index comes back, so a caller cannot tell which
 * kind matched.
 */
#include "runner/builtins/Constant_Resource.h"

#include "runner/model/Background_Main.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Script_Main.h"
#include "runner/sound/Sound_Main.h"

namespace qv {

int32_t FindResourceIndexByName(const std::string& name) {
  int32_t index = FindObjectByName(name);
  // Index 0 is a hit: it skips the later lookups, while a negative answer lets the next kind try.
  if (index < 0) index = FindSpriteByName(name);
  if (index < 0) index = FindSoundByName(name);
  if (index < 0) index = FindBackgroundByName(name);
  if (index < 0) index = FindPathByName(name);
  if (index < 0) index = FindFontByName(name);
  if (index < 0) index = FindTimeLineByName(name);
  if (index < 0) index = FindScriptByName(name);
  if (index < 0) index = FindRoomByName(name);
  if (index < 0) index = FindTriggerByConstantName(name);
  return index;
}

void InstallResourceNameResolver() { SetResourceNameResolver(FindResourceIndexByName); }

}  // namespace qv
