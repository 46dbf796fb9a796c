// Objects in the game source: one file per object (listed in the manifest's [objects]
// section) with the object's fields and its events and actions; see README.md.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/qvpack/Manifest.h"

namespace qv {
class CStream;
}

namespace qvpack {

// Event numbers and applies-to targets at or below this stand for a name to resolve:
// NAMED_PARTNER - i is the object's names[i].
constexpr int32_t NAMED_PARTNER = -1000;

struct ActionSource {
  int32_t library_id = 1;
  int32_t action_id = 0;
  int32_t kind = 0;
  bool may_be_relative = false;
  bool is_question = false;
  bool uses_applies_to = false;
  int32_t execution_type = 0;
  std::string function;
  std::string code;
  int32_t argument_count = 0;
  std::vector<int32_t> argument_kinds;
  int32_t applies_to = -1;
  bool relative = false;
  std::vector<std::string> arguments;
  bool not_flag = false;
  // The entry that starts the action, and where the first line of its code stands (the
  // entry itself, or line 1 of a code_file); its arguments and applies_to entries.
  SourcePlace place, code_place, arguments_place, applies_to_place;
};

// Argument kinds that name a resource of one kind: the text is its name or its index
// (the runner takes it as an expression, which a resource's name is). The words of
// argument_kinds give them by name.
enum : int32_t {
  ARGUMENT_SPRITE = 5,
  ARGUMENT_SOUND = 6,
  ARGUMENT_BACKGROUND = 7,
  ARGUMENT_PATH = 8,
  ARGUMENT_SCRIPT = 9,
  ARGUMENT_OBJECT = 10,
  ARGUMENT_ROOM = 11,
  ARGUMENT_FONT = 12,
  ARGUMENT_TIME_LINE = 14,
};

struct EventSource {
  int32_t type = 0;
  int32_t number = 0;
  SourcePlace place;  // its section header
  std::vector<ActionSource> actions;
};

struct ObjectSource {
  bool exists = true;  // false: the slot is stored empty (no name, no body)
  std::string name;
  std::string file;  // the object file, relative to the source folder, for messages
  int32_t sprite = -1;
  // A sprite given by name, resolved against the game's sprites when the game is read;
  // sprite_place is "FILE:LINE: " of the entry.
  std::string sprite_name, sprite_place;
  // The flags are stored as given (true 1, false 0, or any number another writer may
  // store; the runner takes one above 0 as set).
  int32_t solid = 0;
  int32_t visible = 1;
  int32_t depth = 0;
  int32_t persistent = 0;
  std::string parent;  // a name or an index; empty: none
  int32_t mask = -1;
  SourcePlace sprite_at, mask_at, parent_at;  // the entries, for messages
  std::vector<EventSource> events;
  // Objects named in event headers and applies-to entries, resolved against the list
  // when it is written; an event number or target of -1000 - i stands for names[i],
  // named at name_places[i].
  std::vector<std::string> names;
  std::vector<SourcePlace> name_places;
  std::vector<std::string> warnings;  // "FILE:LINE: warning: ..." of its file
};

// A source number: decimal, 0x hex or 0 octal, or true (1) / false (0). False for
// anything else or a value outside int32.
bool Number(const std::string& text, int32_t& value);

// Reads an object file's text (the manifest's syntax). False with a message.
// `file` (relative to the source folder) is named in messages as "FILE:LINE: ". An event
// that can never happen (an alarm 12, a step 3, a key beyond 255, an object named by an
// event that is no collision...) is refused; a time line's moments (time_line) are events
// of type 0 numbered by their step and are not checked so. The key events take a key
// code or the name of a key constant ([event keyboard vk_left]).
//
// A code action may come from a file (`code_file = NAME`): read_code gives its text (false
// with a message in error); without it such an entry is refused.
using CodeFileReader = std::function<bool(const std::string& name, std::string& text, std::string& error)>;
bool ParseObject(const std::string& name, const std::string& text, ObjectSource& object, std::string& error,
                 const std::string& file = "object", bool time_line = false,
                 const CodeFileReader& read_code = nullptr);

// The objects section of the game data (version 800, one compressed block per object);
// parents and collision partners given by name are resolved against the list. False
// with "FILE:LINE: no object named NAME" for a name that names no object.
bool WriteObjects(const std::vector<ObjectSource>& objects, std::vector<uint8_t>& section, std::string& error);

// One event record: version 400 and the actions. resolve turns an applies-to target as
// parsed (an index, or a name's placeholder) into the index to write; false when it fails.
bool WriteEventRecord(qv::CStream& out, const EventSource& event,
                      const std::function<bool(int32_t, int32_t&)>& resolve);

}  // namespace qvpack
