#include "runner/builtins/Constant_Resource.h"

#include "runner/core/Background_Main.h"
#include "runner/core/Font_Main.h"
#include "runner/core/Object_Main.h"
#include "runner/core/Path_Main.h"
#include "runner/core/Room_Main.h"
#include "runner/core/Sprite_Main.h"
#include "runner/core/TimeLine_Main.h"
#include "runner/core/Trigger_Main.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Script_Main.h"
#include "runner/sound/Sound_Main.h"

namespace qv {

int32_t FindResourceIndexByName(const std::string& name) {
  int32_t index = FindObjectByName(name);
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
