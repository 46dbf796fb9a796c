/*
 * Reads the unscrambled body of a game front to back: a short header goes into GameState, then a
 * table of section readers fills the game's lists one after another. The readers share one stream
 * and its position is all that links them, so a reader that takes too few or too many bytes
 * misplaces what follows. A stop request or a failed section ends the run with false, and whatever
 * was read before it stays in the lists.
 */
#include "runner/model/Game_Body.h"

#include "platform/app/Dialog.h"
#include "platform/os/Signals.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Constant_Main.h"
#include "runner/model/DataNew_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Script_Main.h"
#include "runner/sound/Sound_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qv {

// Each section's reader is the unit that owns its records: it reads the section's
// version and count, so that the sections after it are found.
bool ReadGameBodySections(CStream& s, LoadProgress progress, SectionReader game_info) {
  const int32_t fillers = s.ReadInteger();
  CheckStoredCount(s, fillers, 4);
  // Widened before the multiplication: from 536870912 fillers on, count times 4 no longer fits in
  // 32 bits. Three fillers skip 12 bytes.
  s.Skip(static_cast<int64_t>(fillers) * 4);
  s.ReadBoolean();  // reserved
  GameState.GameId = s.ReadInteger();
  s.ReadBytes(GameState.GameGuid.data(), 16);

  struct Section {
    int percent;
    const char* text;
    SectionReader read;
  };
  // The rows stand in the order the sections are stored, so a moved row would parse another
  // section's bytes. A percent is what is shown as its section starts, not when it is done.
  const Section sections[] = {
      {0, "Loading extension packages", LoadExtensionPackages},
      {5, "Loading triggers", LoadTriggers},
      {6, "Loading constants", LoadUserConstants},
      {7, "Loading sounds", LoadSounds},
      {10, "Loading sprites", LoadSprites},
      {23, "Loading backgrounds", LoadBackgrounds},
      {30, "Loading paths", LoadPaths},
      {32, "Loading scripts", LoadScripts},
      {34, "Loading fonts", LoadFonts},
      {36, "Loading time lines", LoadTimeLines},
      {38, "Loading objects", LoadObjects},
      {40, "Loading rooms", LoadRooms},
      {43, "Loading included files", LoadDataFiles},
      {45, "Loading help", game_info},
      {47, "Loading library init code", LoadLibraryInitCode},
      {49, "Loading room order", LoadRoomOrder},
  };
  for (const Section& section : sections) {
    // Looked at between sections only, so a stop that comes during a long section takes effect
    // once that section has been read.
    if (platform::StopRequested()) return false;  // ends in order, nothing to report
    if (progress) progress(section.percent, section.text);
    if (!section.read(s)) {
      platform::ShowMessage(RESOURCE_DATA_ERROR);
      return false;
    }
  }
  return true;
}

}  // namespace qv
