// Rooms in the game source: one file per room (listed in the manifest's [rooms]
// section) with the room's settings, layers, views, instances and tiles; see README.md.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/qvpack/Manifest.h"

namespace qvpack {

struct RoomLayerSource {
  bool visible = false, foreground = false;
  int32_t index = -1, x = 0, y = 0;
  // A background given by name, resolved when the game is read; "FILE:LINE: " of the
  // entry (by name or index).
  std::string index_name, index_place;
  bool htiled = true, vtiled = true;
  int32_t hspeed = 0, vspeed = 0;
  bool stretch = false;
};

struct RoomViewSource {
  bool visible = false;
  int32_t xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
  std::string object = "-1";  // a name or an index
  std::string place;           // "FILE:LINE: " of the object entry, for messages
};

struct RoomInstanceSource {
  int32_t x = 0, y = 0;
  std::string object;  // a name or an index
  std::string place;   // "FILE:LINE: " of the instance, for messages
  int32_t id = 0;      // 0: the next id after the game's last_instance_id
  std::string code;
  SourcePlace code_place;  // where the first line of the code stands
};

struct RoomTileSource {
  int32_t x = 0, y = 0, background = -1, left = 0, top = 0, width = 0, height = 0, depth = 0;
  int32_t id = 0;  // 0: the next id after the game's last_tile_id
  // A background given by name, resolved when the game is read; "FILE:LINE: " of the
  // entry (by name or index).
  std::string background_name, background_place;
};

struct RoomSource {
  bool exists = true;  // false: the slot is stored empty (no name, no body)
  std::string name;
  std::string caption;
  int32_t width = 640, height = 480, speed = 30;
  bool persistent = false;
  int32_t color = 12632256;
  bool show_color = true;
  std::string code;
  SourcePlace code_place;  // where the first line of the creation code stands
  bool views_enabled = false;
  std::array<RoomLayerSource, 8> layers{};
  std::array<RoomViewSource, 8> views{};
  std::vector<RoomInstanceSource> instances;
  std::vector<RoomTileSource> tiles;
  std::vector<std::string> warnings;  // "FILE:LINE: warning: ..." of its file
};

// Reads a room file's text (the manifest's syntax). False with a message.
// `file` (relative to the source folder) is named in messages as "FILE:LINE: ".
// The creation codes may come from files (`code_file = NAME`), read by read_code (false
// with a message in error).
bool ParseRoom(const std::string& name, const std::string& text, RoomSource& room, std::string& error,
               const std::string& file = "room",
               const std::function<bool(const std::string&, std::string&, std::string&)>& read_code = nullptr);

// Gives instances and tiles without an id the ids after last_instance_id and
// last_tile_id in file order, raising both counters.
void NumberRoomIds(std::vector<RoomSource>& rooms, int32_t& last_instance_id, int32_t& last_tile_id);

// The rooms section of the game data (version 800, one compressed block per room with
// the room definition, version 541) without the two id counters that follow it. Objects
// given by name are resolved against object_names; false with a message for a name that
// names no object.
bool WriteRooms(const std::vector<RoomSource>& rooms, const std::vector<std::string>& object_names,
                std::vector<uint8_t>& out, std::string& error);

}  // namespace qvpack
