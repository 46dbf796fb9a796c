/*
 * Reads one object's text into an ObjectSource, and writes a list of objects as the game data's
 * object section. ParseObject walks the manifest's sections: [object] sets properties, while an
 * event section opens an event whose entries either start an action or set an option of the last
 * one started. Names of other objects cannot be resolved while a single text is read, so names and
 * name_places collect them and the event or action holds a placeholder number counting down from
 * NAMED_PARTNER. WriteObjects, which sees the whole list, turns these into indexes and passes its
 * resolver to WriteEventRecord.
 */
#include "tools/qvpack/ObjectSource.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Constant.h"

namespace qvpack {

using qv::CStream;

// Takes the whole text or fails, leaving value alone. Base 0 lets the prefix choose: "0x10" is 16,
// "010" is 8, "12a" fails. true and false count as numbers, so flags and whole numbers share one
// path.
bool Number(const std::string& text, int32_t& value) {
  if (text == "true") { value = 1; return true; }
  if (text == "false") { value = 0; return true; }
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// "a | b | c": the argument texts.
std::vector<std::string> SplitArguments(const std::string& value) {
  std::vector<std::string> parts;
  if (value.empty()) return parts;
  size_t start = 0;
  for (;;) {
    // Only a bar with a blank on each side separates, so "a|b" stays one argument. An empty middle
    // argument needs two blanks: "a |  | b" gives "a", "" and "b", while "a | | b" gives "a" and
    // "| b".
    const size_t bar = value.find(" | ", start);
    parts.push_back(Trim(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 3;
  }
  return parts;
}

// WriteObjects stores and groups events by these numbers, and the case labels of EventCanHappen
// repeat them, so a new type needs an entry in both.
const std::map<std::string, int32_t>& EventTypes() {
  static const std::map<std::string, int32_t> types = {
      {"create", 0}, {"destroy", 1}, {"alarm", 2},   {"step", 3},      {"collision", 4},   {"keyboard", 5},
      {"mouse", 6},  {"other", 7},   {"draw", 8},    {"keypress", 9},  {"keyrelease", 10}, {"trigger", 11}};
  return types;
}

}  // namespace

namespace {

constexpr int32_t EVENT_COLLISION = 4;

bool IsKeyEvent(int32_t type) { return type == 5 || type == 9 || type == 10; }  // keyboard, press, release

// The code of a key constant of the game's code ("vk_left" is 37): the built-in
// constants come first in the runner's table.
bool KeyConstant(const std::string& name, int32_t& code) {
  if (name.rfind("vk_", 0) != 0) return false;
  const std::vector<std::string>& names = qv::ConstantNames();
  const std::vector<qv::RValue>& values = qv::ConstantValues();
  // The smallest of the three sizes bounds the scan, so neither table is read past its end and
  // constants after the built-in ones are not considered.
  const size_t builtins = std::min({names.size(), values.size(), static_cast<size_t>(qv::BUILTIN_CONSTANT_COUNT)});
  for (size_t i = 0; i < builtins; ++i) {
    if (names[i] != name || !values[i].IsReal()) continue;
    code = static_cast<int32_t>(values[i].real);
    return true;
  }
  return false;
}

// Whether the runner ever performs the event of this type and number.
bool EventCanHappen(int32_t type, int32_t number) {
  auto within = [number](int32_t low, int32_t high) { return number >= low && number <= high; };
  switch (type) {
    case 0: case 1: case 8: return number == 0;          // create, destroy, draw
    case 2: return within(0, 11);                         // alarms
    case 3: return within(0, 2);                          // step, begin step, end step
    case EVENT_COLLISION: case 11: return number >= 0;    // an object, a trigger
    case 5: case 9: case 10: return within(0, 255);       // keys
    case 6:
      return within(0, 13) || within(16, 19) || within(21, 28) || within(31, 34) || within(36, 43) ||
             within(50, 58) || within(60, 61);
    case 7: return within(0, 25) || number == 30 || within(40, 47) || within(50, 57);
    default: return false;
  }
}

// Whether KEY sets an option of the action above it (rather than starting one).
bool IsActionOption(const std::string& key) {
  // Serves only the message for an option with no action above it. The branches that apply options
  // do not consult this list, so a new option has to be added in both.
  static const char* const options[] = {"arguments", "argument_kinds", "argument_count", "applies_to", "relative",
                                        "may_be_relative", "not", "library", "id", "execution", "kind"};
  for (const char* option : options)
    if (key == option) return true;
  return false;
}

}  // namespace

bool ParseObject(const std::string& name, const std::string& text, ObjectSource& object, std::string& error,
                 const std::string& file_name, bool time_line, const CodeFileReader& read_code) {
  Manifest file;
  if (!ParseManifest(text, file, error, file_name)) return false;
  // Reset only after the text has parsed, so a syntax error leaves the caller's object as it was;
  // later errors leave it partly filled.
  object = ObjectSource();
  object.name = name;
  object.file = file_name;
  // partners and name_places grow in step, one entry per unresolved name, because WriteObjects
  // uses one index for both.
  std::vector<std::string>& partners = object.names;
  for (const ManifestSection& section : file.sections) {
    std::string where = section.Place();
    // Stays null in [object], which is how the entry loop tells the two kinds apart. It points
    // into object.events, which grows only at the start of a section, so it stays valid through
    // that section's entries.
    EventSource* event = nullptr;
    // An event's keys repeat with each action.
    if (section.name == "object") WarnRepeatedKeys(section, "", object.warnings);
    if (section.name != "object") {
      std::istringstream header(section.name);
      std::string word, type, number;
      header >> word >> type >> number;
      if (word != "event" || type.empty()) { error = where + "expected [object] or [event TYPE NUMBER]"; return false; }
      object.events.emplace_back();
      event = &object.events.back();
      event->place = section.At();
      auto it = EventTypes().find(type);
      if (it != EventTypes().end()) event->type = it->second;
      else if (!Number(type, event->type)) { error = where + "unknown event type " + type; return false; }
      // [event create] means [event create 0].
      if (number.empty()) number = "0";
      // Checked ahead of the general case below, which would report a mistyped key name as an
      // object name. Time lines skip this and the range check because their number is a step.
      if (!time_line && IsKeyEvent(event->type) && !Number(number, event->number) &&
          !KeyConstant(number, event->number)) {
        error = where + "a key code is expected, a number or a key constant such as vk_left: [" + section.name + "]";
        return false;
      }
      if (!Number(number, event->number) && !(IsKeyEvent(event->type) && KeyConstant(number, event->number))) {
        // A collision partner by name.
        partners.push_back(number);
        object.name_places.push_back(event->place);
        event->number = NAMED_PARTNER - static_cast<int32_t>(partners.size() - 1);
        if (event->type != EVENT_COLLISION) {
          error = where + "only a collision event names an object: [" + section.name + "]";
          return false;
        }
      } else if (!time_line && !EventCanHappen(event->type, event->number)) {
        error = where + "the event [" + section.name + "] can never happen";
        return false;
      }
    }
    for (const auto& entry : section.entries) {
      const auto& [key, value] = entry;
      where = section.Place(&entry);
      int32_t n = 0;
      const bool isNumber = Number(value, n);
      if (!event) {
        if (key == "sprite") object.sprite_at = section.At(&entry);
        if (key == "mask") object.mask_at = section.At(&entry);
        if (key == "parent") object.parent_at = section.At(&entry);
        if (key == "sprite" && isNumber) { object.sprite = n; continue; }
        // A name is kept as text. WriteObjects stores only the number in sprite, so the name has
        // to be resolved into it before the objects are written. An empty value falls through to
        // the error at the end.
        if (key == "sprite" && !value.empty()) {
          object.sprite_name = value;
          object.sprite_place = where;
          continue;
        }
        if (key == "solid" && isNumber) { object.solid = n; continue; }
        if (key == "visible" && isNumber) { object.visible = n; continue; }
        if (key == "depth" && isNumber) { object.depth = n; continue; }
        if (key == "persistent" && isNumber) { object.persistent = n; continue; }
        // Names and numbers alike are kept as text for find in WriteObjects; an empty parent is
        // accepted and means none.
        if (key == "parent") { object.parent = value; continue; }
        if (key == "mask" && isNumber) { object.mask = n; continue; }
      } else {
        // The reference is good until the next action is added, since event->actions may
        // reallocate. All four places start at the action's own line; code_file, arguments and
        // applies_to move theirs.
        auto add = [&](int32_t kind, int32_t execution) -> ActionSource& {
          event->actions.emplace_back();
          ActionSource& a = event->actions.back();
          a.kind = kind;
          a.execution_type = execution;
          a.place = a.code_place = a.arguments_place = a.applies_to_place = section.At(&entry);
          return a;
        };
        // Sets the count and clears the kinds to 0, so argument_kinds and argument_count have to
        // follow arguments in the text. Given earlier they are overwritten: kinds "string object"
        // followed by "a | b | c" end as 0, 0, 0 with count 3.
        auto withArguments = [](ActionSource& a, std::vector<std::string> args) {
          a.arguments = std::move(args);
          a.argument_count = static_cast<int32_t>(a.arguments.size());
          a.argument_kinds.assign(a.arguments.size(), 0);
        };
        if (key == "action") { ActionSource& a = add(0, 1); a.function = value; continue; }
        if (key == "question") { ActionSource& a = add(0, 1); a.function = value; a.is_question = true; continue; }
        if (key == "begin") { add(1, 0); continue; }
        if (key == "end") { add(2, 0); continue; }
        if (key == "else") { add(3, 0); continue; }
        if (key == "exit") { add(4, 0); continue; }
        if (key == "repeat") { withArguments(add(5, 0), {value}); continue; }
        if (key == "variable") {
          std::vector<std::string> args = SplitArguments(value);
          if (args.size() != 2) { error = where + "variable = NAME | VALUE"; return false; }
          ActionSource& a = add(6, 2);
          withArguments(a, args);
          a.argument_kinds = {1, 0};
          a.may_be_relative = true;
          continue;
        }
        // The value is one argument and is not split, so the code may contain " | ".
        if (key == "code") { ActionSource& a = add(7, 2); withArguments(a, {value}); a.argument_kinds = {1}; continue; }
        if (key == "code_file") {
          std::string code, problem = "code_file cannot be read here";
          if (!read_code || !read_code(value, code, problem)) { error = where + problem; return false; }
          ActionSource& a = add(7, 2);
          withArguments(a, {code});
          a.argument_kinds = {1};
          a.code_place = {value, 1};
          continue;
        }
        if (key == "run_code") { ActionSource& a = add(0, 2); a.code = value; continue; }
        // Options of the action above.
        // A key that is no option at all (a mistyped "code") is named as unknown, not as misplaced.
        if (event->actions.empty()) {
          error = where + (IsActionOption(key) ? key + " before any action"
                                               : "unknown key \"" + key + "\" in [" + section.name + "]");
          return false;
        }
        ActionSource& a = event->actions.back();
        if (key == "arguments") {
          withArguments(a, SplitArguments(value));
          a.arguments_place = section.At(&entry);
          continue;
        }
        if (key == "argument_kinds") {
          static const std::map<std::string, int32_t> words = {
              {"expression", 0},           {"string", 1},         {"both", 2},
              {"sprite", ARGUMENT_SPRITE}, {"sound", ARGUMENT_SOUND}, {"background", ARGUMENT_BACKGROUND},
              {"path", ARGUMENT_PATH},     {"script", ARGUMENT_SCRIPT}, {"object", ARGUMENT_OBJECT},
              {"room", ARGUMENT_ROOM},     {"font", ARGUMENT_FONT}, {"time_line", ARGUMENT_TIME_LINE}};
          std::istringstream in(value);
          std::string item;
          a.argument_kinds.clear();
          while (in >> item) {
            const auto word = words.find(item);
            if (word != words.end()) n = word->second;
            else if (!Number(item, n)) { error = where + "bad argument kind " + item; return false; }
            a.argument_kinds.push_back(n);
          }
          continue;
        }
        if (key == "argument_count" && isNumber) { a.argument_count = n; continue; }
        if (key == "applies_to") {
          a.uses_applies_to = true;
          a.applies_to_place = section.At(&entry);
          // self and other are -1 and -2. Any other word that is no number is taken as an object
          // name and gets a placeholder like a collision partner's, so literal values have to lie
          // above NAMED_PARTNER to be told apart.
          if (value == "self") a.applies_to = -1;
          else if (value == "other") a.applies_to = -2;
          else if (isNumber) a.applies_to = n;
          else {
            partners.push_back(value);
            object.name_places.push_back(a.applies_to_place);
            a.applies_to = NAMED_PARTNER - static_cast<int32_t>(partners.size() - 1);
          }
          continue;
        }
        // Even relative = false marks the action as able to be relative; a later may_be_relative
        // line can still turn that off.
        if (key == "relative" && isNumber) { a.relative = n != 0; a.may_be_relative = true; continue; }
        if (key == "may_be_relative" && isNumber) { a.may_be_relative = n != 0; continue; }
        if (key == "not" && isNumber) { a.not_flag = n != 0; continue; }
        if (key == "library" && isNumber) { a.library_id = n; continue; }
        if (key == "id" && isNumber) { a.action_id = n; continue; }
        if (key == "execution" && isNumber) { a.execution_type = n; continue; }
        if (key == "kind" && isNumber) { a.kind = n; continue; }
      }
      // Reached only by entries no branch took. The lists choose the message: a known key had a
      // bad value, another key is unknown. arguments, argument_kinds and applies_to are absent
      // because their branches finish by themselves.
      static const char* const object_keys[] = {"sprite", "solid", "visible", "depth", "persistent", "parent", "mask"};
      static const char* const option_keys[] = {"argument_count", "relative", "may_be_relative", "not",
                                                "library",        "id",       "execution",       "kind"};
      bool known = false;
      if (!event)
        for (const char* k : object_keys) known = known || key == k;
      else
        for (const char* k : option_keys) known = known || key == k;
      const bool flag = key == "solid" || key == "visible" || key == "persistent" || key == "relative" ||
                        key == "may_be_relative" || key == "not";
      error = where + (known ? "bad value \"" + value + "\" for " + key + ": expected " +
                                   (flag ? "true or false" : "a whole number")
                             : "unknown key \"" + key + "\" in [" + section.name + "]");
      return false;
    }
  }
  return true;
}

// The fields carry no tags, so their order is the format. False as soon as a target cannot be
// resolved, with b left partly written, so the caller has to drop it.
bool WriteEventRecord(CStream& b, const EventSource& e, const std::function<bool(int32_t, int32_t&)>& resolve) {
  b.WriteInteger(400);
  b.WriteInteger(static_cast<int32_t>(e.actions.size()));
  for (const ActionSource& a : e.actions) {
    int32_t target = 0;
    if (!resolve(a.applies_to, target)) return false;
    b.WriteInteger(440);
    b.WriteInteger(a.library_id);
    b.WriteInteger(a.action_id);
    b.WriteInteger(a.kind);
    b.WriteBoolean(a.may_be_relative);
    b.WriteBoolean(a.is_question);
    b.WriteBoolean(a.uses_applies_to);
    b.WriteInteger(a.execution_type);
    b.WriteString(a.function);
    b.WriteString(a.code);
    // Stored apart from the two list lengths below, which come from the vectors, so they may
    // differ, as with argument_count = 1 after two arguments.
    b.WriteInteger(a.argument_count);
    b.WriteInteger(static_cast<int32_t>(a.argument_kinds.size()));
    for (int32_t k : a.argument_kinds) b.WriteInteger(k);
    b.WriteInteger(target);
    b.WriteBoolean(a.relative);
    b.WriteInteger(static_cast<int32_t>(a.arguments.size()));
    for (const std::string& t : a.arguments) b.WriteString(t);
    b.WriteBoolean(a.not_flag);
  }
  return true;
}

bool WriteObjects(const std::vector<ObjectSource>& objects, std::vector<uint8_t>& section, std::string& error) {
  const ObjectSource* current = nullptr;
  // A number is used as the index as it stands. Otherwise the first existing object of that name
  // wins; the index counts empty slots too, because the stored list keeps them.
  auto find = [&](const std::string& name, const SourcePlace& place, int32_t& index) {
    if (Number(name, index)) return true;
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].exists && objects[i].name == name) { index = static_cast<int32_t>(i); return true; }
    const std::string file = !place.file.empty() ? place.file : current ? current->file : std::string();
    error = (file.empty() ? std::string() : file + ":" + std::to_string(place.line) + ": ") + "no object named " + name;
    return false;
  };
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(objects.size()));
  for (const ObjectSource& o : objects) {
    current = &o;
    const std::vector<std::string>& partners = o.names;
    auto resolve = [&](int32_t value, int32_t& out) {
      // Literal numbers pass through. With names {"wall", "door"}, NAMED_PARTNER - 1 gives i = 1
      // and looks up "door".
      if (value > NAMED_PARTNER) { out = value; return true; }
      const size_t i = static_cast<size_t>(NAMED_PARTNER - value);
      return find(partners[i], i < o.name_places.size() ? o.name_places[i] : SourcePlace{}, out);
    };
    CStream b;
    // An empty slot still gets its own block, holding just false; skipping it would shift the
    // index of each later object.
    if (!o.exists) {
      b.WriteBoolean(false);
      s.WriteCompressedStream(b.Bytes());
      continue;
    }
    int32_t parent = -1;
    if (!o.parent.empty() && !find(o.parent, o.parent_at, parent)) return false;
    b.WriteBoolean(true);
    b.WriteString(o.name);
    b.WriteInteger(430);
    b.WriteInteger(o.sprite);
    b.WriteInteger(o.solid);
    b.WriteInteger(o.visible);
    b.WriteInteger(o.depth);
    b.WriteInteger(o.persistent);
    b.WriteInteger(parent);
    b.WriteInteger(o.mask);
    int32_t last = -1;
    for (const EventSource& e : o.events) last = std::max(last, e.type);
    b.WriteInteger(last);
    // Event lists are positional, one per type from 0 to last, each closed by -1. An object with
    // create and step 0 stores last = 3, then 0 and its record, -1, -1, -1, 0 and its record, -1.
    // With no events, last = -1 stands alone.
    for (int32_t type = 0; type <= last; ++type) {
      for (const EventSource& e : o.events) {
        if (e.type != type) continue;
        int32_t number = 0;
        if (!resolve(e.number, number)) return false;
        b.WriteInteger(number);
        if (!WriteEventRecord(b, e, resolve)) return false;
      }
      b.WriteInteger(-1);
    }
    s.WriteCompressedStream(b.Bytes());
  }
  // Assigned only on success, so a failed call leaves the caller's section untouched.
  section = s.Bytes();
  return true;
}

}  // namespace qvpack
