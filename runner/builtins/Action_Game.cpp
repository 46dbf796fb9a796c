// Room, timing, time-line, game and replace actions: room changes between steps, alarms
// and sleeping, the instance's time line, ending, restarting, saving and loading the
// game, and replacing a sprite or background by a file's contents.
#include <cctype>
#include <string>

#include "platform/os/FileSystem.h"
#include "runner/builtins/Action_Handlers.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Various.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/render/Room_Draw.h"
#include "runner/script/Code_Error.h"

namespace qv::actions {

using namespace builtin_args;

namespace {

// The name's extension is the given one, compared without regard to case.
bool HasExtension(const std::string& name, const std::string& extension) {
  if (name.size() < extension.size()) return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
    if (std::tolower(c) != extension[i]) return false;
  }
  return true;
}

// The checks both replace actions make before reading the file: the game's own name is
// returned translated for this system, or empty after a report.
std::string ReplaceableFile(bool exists, const std::string& game_name) {
  if (!exists) {
    ShowRuntimeError("Trying to replace non-existing resource.", false);
    return std::string();
  }
  std::string file = platform::TranslatePath(game_name);
  if (!platform::FileExists(file)) {
    ShowRuntimeError("File does not exist.", false);
    return std::string();
  }
  return file;
}

}  // namespace

// ---- Rooms

QV_BUILTIN(action_another_room) { GotoRoom(Int(args, 0), Int(args, 1)); }
QV_BUILTIN(action_current_room) { RestartRoom(Int(args, 0)); }
QV_BUILTIN(action_previous_room) { GotoPreviousRoom(Int(args, 0)); }
QV_BUILTIN(action_next_room) { GotoNextRoom(Int(args, 0)); }
QV_BUILTIN(action_if_previous_room) { result.SetReal(GameState.CurrentRoomIndex != GetFirstRoom() ? 1 : 0); }
QV_BUILTIN(action_if_next_room) { result.SetReal(GameState.CurrentRoomIndex != GetLastRoom() ? 1 : 0); }

// ---- Alarms and sleeping

// Relative adds to an alarm that runs; one that is off is simply set.
QV_BUILTIN(action_set_alarm) {
  if (!self) return;
  const int32_t steps = Int(args, 0), n = Int(args, 1);
  const int32_t now = self->GetAlarm(n);
  self->SetAlarm(n, GameState.ArgumentRelative && now >= 0 ? WrappingAdd(now, steps) : steps);
}

QV_BUILTIN(action_sleep) {
  if (Flag(args, 1)) {
    DrawRoom();
    EndFrame();
    BeginFrame();
  }
  WaitMicroseconds(RoundToInt64(Num(args, 0) * 1000));
}

// ---- The time line of self (none of them checks that the time line exists)

QV_BUILTIN(action_set_timeline) {
  if (!self) return;
  self->timeline_index = Int(args, 0);
  self->timeline_position = Int(args, 1);
  self->timeline_running = true;
}

QV_BUILTIN(action_timeline_set) {
  if (!self) return;
  self->timeline_index = Int(args, 0);
  self->timeline_position = Int(args, 1);
  self->timeline_running = Int(args, 2) == 0;
  self->timeline_loop = Int(args, 3) == 1;
}

QV_BUILTIN(action_timeline_start) {
  if (self) self->timeline_running = true;
}

QV_BUILTIN(action_timeline_pause) {
  if (self) self->timeline_running = false;
}

QV_BUILTIN(action_timeline_stop) {
  if (!self) return;
  self->timeline_position = 0;
  self->timeline_running = false;
}

QV_BUILTIN(action_set_timeline_position) {
  if (self)
    self->timeline_position = GameState.ArgumentRelative ? self->timeline_position + Int(args, 0) : Int(args, 0);
}

QV_BUILTIN(action_set_timeline_speed) {
  if (self) self->timeline_speed = GameState.ArgumentRelative ? self->timeline_speed + Num(args, 0) : Num(args, 0);
}

// ---- The game

QV_BUILTIN(action_end_game) { EndGame(); }
QV_BUILTIN(action_restart_game) { RestartGame(); }
QV_BUILTIN(action_save_game) { SaveGame(args[0].str); }
QV_BUILTIN(action_load_game) { RequestLoadGame(args[0].str); }

// ---- Replacing resources (what the replacement answers is not looked at)

QV_BUILTIN(action_replace_sprite) {
  const int32_t id = Int(args, 0);
  const std::string file = ReplaceableFile(SpriteExists(id), args[1].str);
  if (file.empty()) return;
  if (HasExtension(args[1].str, ".qvspr")) {
    ReplaceSpriteFromSpriteFile(id, file);
    return;
  }
  const CSprite* sprite = GetSprite(id);
  ReplaceSpriteFromFile(id, file, Int(args, 2), true, false, sprite->GetXOrigin(), sprite->GetYOrigin());
}

QV_BUILTIN(action_replace_background) {
  const int32_t id = Int(args, 0);
  const std::string file = ReplaceableFile(BackgroundExists(id), args[1].str);
  if (file.empty()) return;
  if (HasExtension(args[1].str, ".qvbck")) ReplaceBackgroundFromBackgroundFile(id, file);
  else ReplaceBackgroundFromFile(id, file, false, false);
}

}  // namespace qv::actions
