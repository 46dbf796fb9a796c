/*
 * Runs the model's seven installers in a fixed order; it checks no result and keeps no record of
 * having run, so each call runs them all.
 */
#include "runner/model/Model_Seams.h"

#include "runner/model/Event_Name.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"

namespace qv {

void InstallModelSeams() {
  InstallSpriteResources();
  InstallObjectPlaceNames();
  InstallEventPlaceNames();
  InstallTimeLineSeams();
  InstallTriggerNameSource();
  InstallErrorInputClear();
  InstallCurrentRoomWorld();
}

}  // namespace qv
