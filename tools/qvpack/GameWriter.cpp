#include "tools/qvpack/GameWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/os/ExecutableImage.h"
#include "runner/support/Support_Stream.h"
#include "tools/qvpack/SourceFile.h"
#include "tools/qvpack/SourceText.h"

namespace qvpack {

using qv::CStream;

const std::vector<SettingField>& SettingFields() {
  static const std::vector<SettingField> fields = {
      {"StartFullScreen", 'B', 0},   {"InterpolatePixels", 'B', 0},  {"HideWindowBorder", 'B', 0},
      {"ShowMouseCursor", 'B', 1},   {"ScalingPercent", 'I', 100},   {"WindowSizeable", 'B', 0},
      {"WindowStayOnTop", 'B', 0},   {"OutsideColor", 'I', 16777215}, {"ChangeDisplayMode", 'B', 0},
      {"ColorDepthCode", 'I', 0},    {"ResolutionCode", 'I', 0},     {"FrequencyCode", 'I', 0},
      {"HideCaptionButtons", 'B', 0}, {"VerticalSync", 'B', 0},      {"BlockScreenSaver", 'B', 1},
      {"F4TogglesFullScreen", 'B', 1}, {"F1ShowsGameInfo", 'B', 1},  {"EscEndsGame", 'B', 1},
      {"F5F6SaveLoad", 'B', 1},      {"F9Screenshot", 'B', 1},       {"CloseActsAsEsc", 'B', 1},
      {"PriorityCode", 'I', 0},      {"FreezeWhenInactive", 'B', 0}, {"ShowLoadingBar", 'B', 1},
      {"LoadingImage", 'P', 0},      {"LoadingTransparent", 'B', 0}, {"LoadingAlpha", 'I', 255},
      {"StretchLoadingBar", 'B', 1}, {"DisplayErrors", 'B', 1},      {"WriteErrorLog", 'B', 0},
      {"AbortOnAllErrors", 'B', 0},  {"UnsetVariablesAsZero", 'B', 0},
  };
  return fields;
}

namespace {

int FieldIndex(const std::string& name) {
  const auto& f = SettingFields();
  for (size_t i = 0; i < f.size(); ++i)
    if (name == f[i].name) return static_cast<int>(i);
  return -1;
}

// A small deterministic generator for the packer's own choices (table, fillers).
uint32_t NextRandom(uint32_t& state) {
  state = state * 134775813u + 1u;
  return state >> 8;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) return false;  // a folder opens but cannot be read
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool ParseInt(const std::string& text, int32_t& value) {
  if (text == "true") { value = 1; return true; }
  if (text == "false") { value = 0; return true; }
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (*end != '\0' || v < INT32_MIN || v > UINT32_MAX) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

std::vector<std::string> ObjectNames(const GameSource& g) {
  std::vector<std::string> names;
  for (const ObjectSource& o : g.objects) names.push_back(o.name);
  return names;
}

// What is wrong with an entry that no rule of its section took: an unknown key, or a
// known key whose value is not of the kind it takes.
std::string EntryProblem(const std::string& section, const std::string& key, const std::string& value) {
  struct Key {
    const char* section;
    const char* key;
    const char* expected;
  };
  static const Key keys[] = {
      {"game", "debug", "true or false"},
      {"game", "last_instance_id", "a whole number"},
      {"game", "last_tile_id", "a whole number"},
      {"included_file", "mode", "a whole number (0 to 3)"},
      {"included_file", "available", "true or false"},
      {"included_file", "stored", "true or false"},
      {"included_file", "overwrite", "true or false"},
      {"included_file", "free_after_export", "true or false"},
      {"included_file", "remove_at_end", "true or false"},
      {"info", "color", "a whole number"},
      {"info", "in_main_window", "true or false"},
      {"info", "left", "a whole number"},
      {"info", "top", "a whole number"},
      {"info", "width", "a whole number"},
      {"info", "height", "a whole number"},
      {"info", "border", "true or false"},
      {"info", "sizeable", "true or false"},
      {"info", "on_top", "true or false"},
      {"info", "pause_game", "true or false"},
  };
  for (const Key& k : keys)
    if (section == k.section && key == k.key)
      return "bad value \"" + value + "\" for " + key + ": expected " + k.expected;
  if (section == "settings") {
    const int index = FieldIndex(key);
    if (index >= 0)
      return "bad value \"" + value + "\" for " + key + ": expected " +
             (SettingFields()[index].form == 'B' ? "true or false" : "a whole number");
  }
  return "unknown key \"" + key + "\" in [" + section + "]";
}

// Room layers and tiles may name their background.
bool ResolveBackgroundNames(GameSource& source, std::string& error) {
  auto find = [&](const std::string& name, const std::string& at, int32_t& index) {
    for (size_t i = 0; i < source.backgrounds.size(); ++i)
      if (source.backgrounds[i].name == name) {
        index = static_cast<int32_t>(i);
        return true;
      }
    error = at + "no background named " + name;
    return false;
  };
  for (RoomSource& room : source.rooms) {
    for (RoomLayerSource& l : room.layers)
      if (!l.index_name.empty() && !find(l.index_name, l.index_place, l.index)) return false;
    for (RoomTileSource& t : room.tiles)
      if (!t.background_name.empty() && !find(t.background_name, t.background_place, t.background)) return false;
  }
  return true;
}

// Objects may name their sprite: each name becomes the index of the sprite section of
// that name.
bool ResolveSpriteNames(GameSource& source, std::string& error) {
  for (ObjectSource& o : source.objects) {
    if (o.sprite_name.empty()) continue;
    o.sprite = -1;
    for (size_t i = 0; i < source.sprites.size(); ++i)
      if (source.sprites[i].name == o.sprite_name) o.sprite = static_cast<int32_t>(i);
    if (o.sprite < 0) {
      error = o.sprite_place + "no sprite named " + o.sprite_name;
      return false;
    }
  }
  return true;
}

}  // namespace

GameSource DefaultSource(int32_t game_id) {
  GameSource source;
  source.game_id = game_id;
  for (const auto& f : SettingFields()) source.settings.push_back(f.default_value);
  uint32_t state = static_cast<uint32_t>(game_id) ^ 0x5A17C0DEu;
  for (auto& b : source.guid) b = static_cast<uint8_t>(NextRandom(state));
  for (int i = 0; i < 256; ++i) source.table[i] = static_cast<uint8_t>(i);
  for (int i = 255; i > 0; --i) std::swap(source.table[i], source.table[NextRandom(state) % (i + 1)]);
  source.fillers_before = static_cast<int32_t>(NextRandom(state) % 8);
  source.fillers_after = static_cast<int32_t>(NextRandom(state) % 8);
  source.body_fillers = static_cast<int32_t>(NextRandom(state) % 8);
  const char text[] = "The graphics utility functions are part of the runner.";
  source.library.assign(text, text + sizeof text - 1);
  return source;
}

namespace {

// What the section readers share while the manifest is read: the source folder (and the
// folders searched after it for a file), the game being read, the first error, the place
// of the entry being read (for the messages of the files it names) and the resource
// names given so far.
struct SourceReader {
  const std::string& folder;
  const std::vector<std::string>& search_folders;
  GameSource& source;
  std::string& error;
  std::string place;
  std::map<std::string, std::string> named;  // name -> "FILE:LINE: " of its first giving
  // [game] shared_names: a name may be given to several resources, as a game's data may
  // hold them (the runner then takes the first kind and the lowest id that has it).
  bool shared_names = false;

  bool File(const std::string& name, std::vector<uint8_t>& bytes) {
    if (ReadFile(folder + "/" + name, bytes)) return true;
    for (const std::string& other : search_folders)
      if (ReadFile(other + "/" + name, bytes)) return true;
    error = place + name + ": " + MissingOrUnreadable(folder + "/" + name);
    return false;
  }
  bool Text(const std::string& name, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!File(name, bytes)) return false;
    return SourceText(name, bytes, out, error);
  }
  // Code of an action or a creation code kept in a file of its own (`code_file = NAME`):
  // stored with CR LF line ends as scripts are; a message names the file alone, the
  // entry that names it puts its own place in front.
  CodeFileReader CodeReader() {
    return [this](const std::string& name, std::string& code, std::string& problem) {
      const std::string saved = place;
      place.clear();
      const bool ok = Text(name, code);
      place = saved;
      if (!ok) {
        problem = error;
        return false;
      }
      code = CodeText(code);
      return true;
    };
  }
  void Warn(std::vector<std::string>& warnings) {
    for (std::string& w : warnings) source.warnings.push_back(std::move(w));
    warnings.clear();
  }
  // Resource names are one name space in the game (each becomes a constant): a name
  // given twice is refused where it is given the second time.
  bool Claim(const std::string& name, const std::string& at) {
    if (name.empty()) return true;
    const auto [it, fresh] = named.emplace(name, at);
    if (fresh || shared_names) return true;
    std::string first = it->second;
    while (!first.empty() && (first.back() == ' ' || first.back() == ':')) first.pop_back();
    error = at + "the name \"" + name + "\" is already given at " + first;
    return false;
  }
};

using Entry = std::pair<std::string, std::string>;

// What an entry reader made of one "key = value" line: taken; not a line the section
// can use (EntryProblem says why); or failed, with the error set.
enum class EntryRead { Taken, Unusable, Failed };

EntryRead Taken(bool ok) { return ok ? EntryRead::Taken : EntryRead::Failed; }

EntryRead GameEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const auto& [key, value] = entry;
  GameSource& g = r.source;
  int32_t number = 0;
  if (key == "id" || key == "shared_names") return EntryRead::Taken;  // read before every other section
  if (key == "debug" && ParseInt(value, number)) { g.debug = number != 0; return EntryRead::Taken; }
  if (key == "last_instance_id" && ParseInt(value, g.last_instance_id)) return EntryRead::Taken;
  if (key == "last_tile_id" && ParseInt(value, g.last_tile_id)) return EntryRead::Taken;
  if (key == "library_name") { g.library_name = value; return EntryRead::Taken; }
  if (key != "room_order") return EntryRead::Unusable;
  g.room_order_place = r.place;
  std::istringstream in(value);
  std::string item;
  while (in >> item) {
    if (!ParseInt(item, number)) { r.error = r.place + "bad room_order"; return EntryRead::Failed; }
    g.room_order.push_back(number);
  }
  return EntryRead::Taken;
}

EntryRead SettingsEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const auto& [key, value] = entry;
  GameSource& g = r.source;
  const int index = FieldIndex(key);
  if (key == "LoadingBarBackImage" || key == "LoadingBarFrontImage" || (index >= 0 && SettingFields()[index].form == 'P')) {
    std::vector<uint8_t> bmp;
    if (!r.File(value, bmp)) return EntryRead::Failed;
    (key == "LoadingImage" ? g.loading_image : key == "LoadingBarBackImage" ? g.bar_back_image : g.bar_front_image) = bmp;
    return EntryRead::Taken;
  }
  int32_t number = 0;
  if (index < 0 || !ParseInt(value, number)) return EntryRead::Unusable;
  g.settings[index] = number;
  return EntryRead::Taken;
}

// package = FOLDER: a package source folder with its package.qvext.
EntryRead ExtensionsEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  if (entry.first != "package") return EntryRead::Unusable;
  ExtensionSource& package = r.source.extensions.emplace_back();
  if (!ReadExtensionPackage(r.folder, entry.second, r.search_folders, package, r.error, r.place))
    return EntryRead::Failed;
  r.Warn(package.warnings);
  return EntryRead::Taken;
}

EntryRead ConstantsEntry(SourceReader& r, const ManifestSection& section, const Entry& entry) {
  r.source.constants.push_back(entry);
  r.source.constant_places.push_back(section.At(&entry));
  return EntryRead::Taken;
}

// In the lists of "name = file" entries, this value stands for an empty slot: the
// resource was deleted and the slot keeps its index with no name and no body.
constexpr const char* EMPTY_SLOT = "(empty)";

// constant = MOMENT file; the file's first line is the trigger's name, the rest its
// condition.
EntryRead TriggersEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const auto& [key, value] = entry;
  static const std::pair<const char*, int32_t> moments[] = {{"step", 0}, {"begin", 1}, {"end", 2}};
  if (value == EMPTY_SLOT) {
    r.source.triggers.emplace_back().exists = false;
    return EntryRead::Taken;
  }
  const size_t blank = value.find(' ');
  if (blank == std::string::npos) { r.error = r.place + "expected \"MOMENT file\""; return EntryRead::Failed; }
  GameSource::Trigger trigger;
  trigger.constant_name = key;
  trigger.moment = -1;
  for (const auto& [word, moment] : moments)
    if (value.compare(0, blank, word) == 0 && std::string(word).size() == blank) trigger.moment = moment;
  if (trigger.moment < 0) { r.error = r.place + "unknown trigger moment"; return EntryRead::Failed; }
  std::string text;
  if (!r.Text(value.substr(blank + 1), text)) return EntryRead::Failed;
  const size_t line_end = text.find('\n');
  trigger.name = text.substr(0, line_end);
  if (!trigger.name.empty() && trigger.name.back() == '\r') trigger.name.pop_back();
  trigger.condition = line_end == std::string::npos ? std::string() : CodeText(text.substr(line_end + 1));
  trigger.place = {value.substr(blank + 1), 2};
  r.source.triggers.push_back(std::move(trigger));
  return EntryRead::Taken;
}

// An object file whose event sections are [moment STEP].
EntryRead TimeLinesEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const auto& [key, value] = entry;
  if (value == EMPTY_SLOT) {
    r.source.time_lines.emplace_back().exists = false;
    return EntryRead::Taken;
  }
  std::string body;
  if (!r.Text(value, body)) return EntryRead::Failed;
  for (size_t at = body.find("[moment "); at != std::string::npos; at = body.find("[moment ", at + 1))
    if (at == 0 || body[at - 1] == '\n') body.replace(at, 8, "[event 0 ");
  ObjectSource& time_line = r.source.time_lines.emplace_back();
  if (!ParseObject(key, body, time_line, r.error, value, true, r.CodeReader())) return EntryRead::Failed;
  for (const EventSource& moment : time_line.events) {
    for (const ActionSource& a : moment.actions) {
      if (a.applies_to > NAMED_PARTNER && moment.number > NAMED_PARTNER) continue;
      r.error = r.place + value + ": time lines give steps and objects as numbers";
      return EntryRead::Failed;
    }
  }
  return EntryRead::Taken;
}

EntryRead ScriptsEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const bool exists = entry.second != EMPTY_SLOT;
  std::string code;
  if (exists && !r.Text(entry.second, code)) return EntryRead::Failed;
  r.source.scripts.emplace_back(exists ? entry.first : std::string(), exists ? CodeText(code) : std::string());
  r.source.script_exists.push_back(exists);
  r.source.script_places.push_back({entry.second, 1});
  return EntryRead::Taken;
}

EntryRead LibraryInitEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  if (entry.first != "file") return EntryRead::Unusable;
  std::string code;
  if (!r.Text(entry.second, code)) return EntryRead::Failed;
  r.source.library_init_code.push_back(CodeText(code));
  r.source.library_init_places.push_back({entry.second, 1});
  return EntryRead::Taken;
}

EntryRead ObjectsEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  if (entry.second == EMPTY_SLOT) {
    r.source.objects.emplace_back().exists = false;
    return EntryRead::Taken;
  }
  std::string body;
  if (!r.Text(entry.second, body)) return EntryRead::Failed;
  ObjectSource& object = r.source.objects.emplace_back();
  if (!ParseObject(entry.first, body, object, r.error, entry.second, false, r.CodeReader())) return EntryRead::Failed;
  r.Warn(object.warnings);
  return EntryRead::Taken;
}

EntryRead RoomsEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  if (entry.second == EMPTY_SLOT) {
    r.source.rooms.emplace_back().exists = false;
    return EntryRead::Taken;
  }
  std::string body;
  if (!r.Text(entry.second, body)) return EntryRead::Failed;
  RoomSource& room = r.source.rooms.emplace_back();
  if (!ParseRoom(entry.first, body, room, r.error, entry.second, r.CodeReader())) return EntryRead::Failed;
  r.Warn(room.warnings);
  return EntryRead::Taken;
}

// One section per file: name, file (its bytes, from the source folder), mode, folder,
// overwrite, free_after_export, remove_at_end, source_path, available, stored.
EntryRead IncludedFileEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const auto& [key, value] = entry;
  IncludedFile& f = r.source.included_files.back();
  if (key == "name") { f.name = value; return EntryRead::Taken; }
  if (key == "source_path") { f.source_path = value; return EntryRead::Taken; }
  if (key == "folder") { f.folder = value; return EntryRead::Taken; }
  if (key == "file") {
    if (!r.File(value, f.bytes)) return EntryRead::Failed;
    if (f.source_path.empty()) f.source_path = value;
    return EntryRead::Taken;
  }
  int32_t number = 0;
  if (!ParseInt(value, number)) return EntryRead::Unusable;
  if (key == "mode") { f.export_mode = number; return EntryRead::Taken; }
  bool* const flags[] = {&f.available, &f.stored, &f.overwrite, &f.free_after_export, &f.remove_at_end};
  const char* const names[] = {"available", "stored", "overwrite", "free_after_export", "remove_at_end"};
  for (size_t i = 0; i < std::size(names); ++i)
    if (key == names[i]) { *flags[i] = number != 0; return EntryRead::Taken; }
  return EntryRead::Unusable;
}

EntryRead InfoEntry(SourceReader& r, const ManifestSection&, const Entry& entry) {
  const auto& [key, value] = entry;
  GameInfo& i = r.source.info;
  if (key == "caption") { i.caption = value; return EntryRead::Taken; }
  if (key == "text") return Taken(r.File(value, i.text));
  int32_t number = 0;
  if (!ParseInt(value, number)) return EntryRead::Unusable;
  int32_t* const numbers[] = {&i.color, &i.left, &i.top, &i.width, &i.height};
  const char* const number_keys[] = {"color", "left", "top", "width", "height"};
  for (size_t k = 0; k < std::size(number_keys); ++k)
    if (key == number_keys[k]) { *numbers[k] = number; return EntryRead::Taken; }
  bool* const flags[] = {&i.in_main_window, &i.border, &i.sizeable, &i.on_top, &i.pause_game};
  const char* const flag_keys[] = {"in_main_window", "border", "sizeable", "on_top", "pause_game"};
  for (size_t k = 0; k < std::size(flag_keys); ++k)
    if (key == flag_keys[k]) { *flags[k] = number != 0; return EntryRead::Taken; }
  return EntryRead::Unusable;
}

// A section that is one resource, read whole by its kind's reader; its name is claimed.
template <typename Resource, std::vector<Resource> GameSource::*List,
          bool (*Read)(const std::string& folder, const ManifestSection&, Resource&, std::string& error)>
bool ReadResource(SourceReader& r, const ManifestSection& section) {
  Resource& resource = (r.source.*List).emplace_back();
  return Read(r.folder, section, resource, r.error) && r.Claim(resource.name, section.Place());
}

// A path needs no files.
bool ReadPath(const std::string&, const ManifestSection& section, PathSource& path, std::string& error) {
  return ReadPathSection(section, path, error);
}

// The sections of game.qvgame. A section that describes one resource is read whole by
// its resource's reader; any other is read entry by entry, after its start (if any).
// In the sections whose keys are resource names, each key is claimed as a name (a name
// given twice is refused); in the others a key given twice warns, except the keys a
// section takes again and again.
struct SectionKind {
  const char* name;
  bool (*whole)(SourceReader& r, const ManifestSection& section);
  void (*start)(SourceReader& r);
  EntryRead (*entry)(SourceReader& r, const ManifestSection& section, const Entry& entry);
  bool keys_are_names;
  const char* repeatable;  // names separated by blanks
};

const SectionKind kSectionKinds[] = {
    {"sprite", ReadResource<SpriteSource, &GameSource::sprites, ReadSpriteSection>, nullptr, nullptr, false, "image"},
    {"sound", ReadResource<SoundSource, &GameSource::sounds, ReadSoundSection>, nullptr, nullptr, false, ""},
    {"font", ReadResource<FontSource, &GameSource::fonts, ReadFontSection>, nullptr, nullptr, false, "char"},
    {"path", ReadResource<PathSource, &GameSource::paths, ReadPath>, nullptr, nullptr, false, "point"},
    {"background", ReadResource<BackgroundSource, &GameSource::backgrounds, ReadBackgroundSection>, nullptr, nullptr,
     false, ""},
    {"game", nullptr, nullptr, GameEntry, false, ""},
    {"settings", nullptr, nullptr, SettingsEntry, false, ""},
    {"extensions", nullptr, nullptr, ExtensionsEntry, false, "package"},
    {"constants", nullptr, nullptr, ConstantsEntry, false, ""},
    {"triggers", nullptr, nullptr, TriggersEntry, false, ""},
    {"time_lines", nullptr, nullptr, TimeLinesEntry, true, ""},
    {"scripts", nullptr, nullptr, ScriptsEntry, true, ""},
    {"library_init", nullptr, nullptr, LibraryInitEntry, false, "file"},
    {"objects", nullptr, nullptr, ObjectsEntry, true, ""},
    {"rooms", nullptr, nullptr, RoomsEntry, true, ""},
    {"included_file", nullptr, [](SourceReader& r) { r.source.included_files.emplace_back(); }, IncludedFileEntry, false,
     ""},
    {"info", nullptr, nullptr, InfoEntry, false, ""},
};

const SectionKind* FindSectionKind(const std::string& name) {
  for (const SectionKind& kind : kSectionKinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

}  // namespace

bool ReadSourceFolder(const std::string& folder, GameSource& source, std::string& error,
                      const std::vector<std::string>& search_folders) {
  std::vector<uint8_t> text;
  if (!ReadFile(folder + "/game.qvgame", text)) {
    error = folder + "/game.qvgame: " + MissingOrUnreadable(folder + "/game.qvgame");
    return false;
  }
  Manifest manifest;
  std::string manifest_text;
  if (!SourceText("game.qvgame", text, manifest_text, error)) return false;
  if (!ParseManifest(manifest_text, manifest, error)) return false;
  // Every [game] section counts, as for its other keys: the last id given is the game's.
  int32_t id = 0, shared_names = 0;
  for (const ManifestSection& game : manifest.sections) {
    if (game.name != "game") continue;
    for (const auto& entry : game.entries) {
      if (entry.first == "id" && !ParseInt(entry.second, id)) {
        error = game.Place(&entry) + "bad value \"" + entry.second + "\" for id: expected a whole number";
        return false;
      }
      if (entry.first == "shared_names" && !ParseInt(entry.second, shared_names)) {
        error = game.Place(&entry) + "bad value \"" + entry.second + "\" for shared_names: expected true or false";
        return false;
      }
    }
  }
  source = DefaultSource(id);
  SourceReader reader{folder, search_folders, source, error, std::string(), {}};
  reader.shared_names = shared_names != 0;
  for (const ManifestSection& section : manifest.sections) {
    const SectionKind* kind = FindSectionKind(section.name);
    if (!kind) {
      error = section.Place() + "unknown section [" + section.name + "]";
      return false;
    }
    if (!kind->keys_are_names) WarnRepeatedKeys(section, kind->repeatable, source.warnings);
    if (kind->whole) {
      if (!kind->whole(reader, section)) return false;
      continue;
    }
    if (kind->start) kind->start(reader);
    for (const Entry& entry : section.entries) {
      reader.place = section.Place(&entry);
      // An empty slot's key is a label only: it names nothing.
      if (kind->keys_are_names && entry.second != EMPTY_SLOT && !reader.Claim(entry.first, reader.place)) return false;
      const EntryRead read = kind->entry(reader, section, entry);
      if (read == EntryRead::Failed) return false;
      if (read == EntryRead::Unusable) {
        error = reader.place + EntryProblem(section.name, entry.first, entry.second);
        return false;
      }
    }
  }
  if (!ResolveSpriteNames(source, error) || !ResolveBackgroundNames(source, error)) return false;
  std::vector<uint8_t> objects;
  if (!WriteObjects(source.objects, objects, error)) return false;
  NumberRoomIds(source.rooms, source.last_instance_id, source.last_tile_id);
  std::vector<uint8_t> rooms;
  if (!WriteRooms(source.rooms, ObjectNames(source), rooms, error)) return false;
  return true;
}

namespace {

// A list written as most sections are: the version, the count, then one compressed
// block per item made by write.
template <typename Item, typename Write>
void WriteBlocks(CStream& s, int32_t version, const std::vector<Item>& items, Write write) {
  s.WriteInteger(version);
  s.WriteInteger(static_cast<int32_t>(items.size()));
  for (const Item& item : items) {
    CStream block;
    write(block, item);
    s.WriteCompressedStream(block.Bytes());
  }
}

void WriteTriggers(CStream& s, const GameSource& g) {
  WriteBlocks(s, 800, g.triggers, [](CStream& b, const GameSource::Trigger& t) {
    b.WriteBoolean(t.exists);
    if (!t.exists) return;
    b.WriteInteger(800);
    b.WriteString(t.name);
    b.WriteString(t.condition);
    b.WriteInteger(t.moment);
    b.WriteString(t.constant_name);
  });
}

void WriteConstants(CStream& s, const GameSource& g) {
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(g.constants.size()));
  for (const auto& [name, value] : g.constants) {
    s.WriteString(name);
    s.WriteString(value);
  }
}

void WriteScripts(CStream& s, const GameSource& g) {
  size_t index = 0;
  WriteBlocks(s, 800, g.scripts, [&](CStream& b, const std::pair<std::string, std::string>& script) {
    const size_t i = index++;
    const bool exists = i >= g.script_exists.size() || g.script_exists[i];
    b.WriteBoolean(exists);
    if (!exists) return;
    b.WriteString(script.first);
    b.WriteInteger(800);
    b.WriteString(script.second);
  });
}

// A time line's moments in step order.
void WriteTimeLines(CStream& s, const GameSource& g) {
  WriteBlocks(s, 800, g.time_lines, [](CStream& b, const ObjectSource& t) {
    b.WriteBoolean(t.exists);
    if (!t.exists) return;
    b.WriteString(t.name);
    b.WriteInteger(500);
    std::vector<const EventSource*> moments;
    for (const EventSource& e : t.events) moments.push_back(&e);
    std::stable_sort(moments.begin(), moments.end(),
                     [](const EventSource* x, const EventSource* y) { return x->number < y->number; });
    b.WriteInteger(static_cast<int32_t>(moments.size()));
    for (const EventSource* e : moments) {
      b.WriteInteger(e->number);
      // Targets were checked to be numbers when the source was read.
      WriteEventRecord(b, *e, [](int32_t value, int32_t& out) {
        out = value;
        return true;
      });
    }
  });
}

void WriteObjectSection(CStream& s, const GameSource& g) {
  std::vector<uint8_t> objects;
  std::string unused;
  // Names that name no object were refused when the source was read.
  WriteObjects(g.objects, objects, unused);
  s.WriteBytes(objects.data(), static_cast<int64_t>(objects.size()));
}

// The rooms, then the two id counters.
void WriteRoomSection(CStream& s, const GameSource& g) {
  std::vector<uint8_t> rooms;
  std::string unused;
  // Objects that rooms name were checked when the source was read.
  WriteRooms(g.rooms, ObjectNames(g), rooms, unused);
  s.WriteBytes(rooms.data(), static_cast<int64_t>(rooms.size()));
  s.WriteInteger(g.last_instance_id);
  s.WriteInteger(g.last_tile_id);
}

void WriteIncludedFiles(CStream& s, const GameSource& g) {
  WriteBlocks(s, 800, g.included_files, [](CStream& b, const IncludedFile& f) {
    b.WriteInteger(800);
    b.WriteString(f.name);
    b.WriteString(f.source_path);
    b.WriteBoolean(f.available);
    b.WriteInteger(static_cast<int32_t>(f.bytes.size()));
    b.WriteBoolean(f.stored);
    if (f.available && f.stored) b.WriteStream(f.bytes);
    b.WriteInteger(f.export_mode);
    b.WriteString(f.folder);
    b.WriteBoolean(f.overwrite);
    b.WriteBoolean(f.free_after_export);
    b.WriteBoolean(f.remove_at_end);
  });
}

void WriteGameInfo(CStream& s, const GameSource& g) {
  const GameInfo& i = g.info;
  s.WriteInteger(800);
  CStream block;
  block.WriteInteger(i.color);
  block.WriteBoolean(i.in_main_window);
  block.WriteString(i.caption);
  block.WriteInteger(i.left);
  block.WriteInteger(i.top);
  block.WriteInteger(i.width);
  block.WriteInteger(i.height);
  block.WriteBoolean(i.border);
  block.WriteBoolean(i.sizeable);
  block.WriteBoolean(i.on_top);
  block.WriteBoolean(i.pause_game);
  block.WriteStream(i.text);
  s.WriteCompressedStream(block.Bytes());
}

void WriteLibraryInitCode(CStream& s, const GameSource& g) {
  s.WriteInteger(500);
  s.WriteInteger(static_cast<int32_t>(g.library_init_code.size()));
  for (const auto& code : g.library_init_code) s.WriteString(code);
}

// As given; else every room in index order. Never empty: a game without rooms gets [0].
void WriteRoomOrder(CStream& s, const GameSource& g) {
  s.WriteInteger(700);
  std::vector<int32_t> order = g.room_order;
  if (order.empty()) {
    for (size_t i = 0; i < g.rooms.size(); ++i)
      if (g.rooms[i].exists) order.push_back(static_cast<int32_t>(i));
    if (order.empty()) order.push_back(0);
  }
  s.WriteInteger(static_cast<int32_t>(order.size()));
  for (int32_t room : order) s.WriteInteger(room);
}

// The sections of the body, in the order the runner reads them.
using SectionWriter = void (*)(CStream& s, const GameSource& g);
const SectionWriter kBodySections[] = {
    [](CStream& s, const GameSource& g) { WriteExtensionPackages(s, g.extensions); },
    WriteTriggers,
    WriteConstants,
    [](CStream& s, const GameSource& g) { WriteSounds(s, g.sounds); },
    [](CStream& s, const GameSource& g) { WriteSprites(s, g.sprites); },
    [](CStream& s, const GameSource& g) { WriteBackgrounds(s, g.backgrounds); },
    [](CStream& s, const GameSource& g) { WritePaths(s, g.paths); },
    WriteScripts,
    [](CStream& s, const GameSource& g) { WriteFonts(s, g.fonts); },
    WriteTimeLines,
    WriteObjectSection,
    WriteRoomSection,
    WriteIncludedFiles,
    WriteGameInfo,
    WriteLibraryInitCode,
    WriteRoomOrder,
};

}  // namespace

std::vector<uint8_t> WriteGameBody(const GameSource& g) {
  CStream s;
  s.WriteInteger(g.body_fillers);
  for (int32_t i = 0; i < g.body_fillers; ++i) s.WriteInteger(i * 7919);
  s.WriteBoolean(false);  // reserved
  s.WriteInteger(g.game_id);
  s.WriteBytes(g.guid.data(), 16);
  for (const SectionWriter write : kBodySections) write(s, g);
  return s.Bytes();
}

std::vector<uint8_t> WriteGameData(const GameSource& g) {
  CStream s;
  s.WriteInteger(1234321);
  s.WriteInteger(800);
  s.WriteBoolean(g.debug);
  s.WriteInteger(800);  // settings
  {
    CStream block;
    const auto& fields = SettingFields();
    for (size_t i = 0; i < fields.size(); ++i) {
      const SettingField& f = fields[i];
      if (f.form == 'P') {
        block.WriteBitmap(g.loading_image ? &*g.loading_image : nullptr);
      } else if (f.form == 'B') {
        // A flag is stored as given (true 1, false 0, or any number), so that a game
        // can hold what another writer may store; the bar images follow a set bar as
        // the runner reads the flag (above 0).
        block.WriteInteger(g.settings[i]);
        if (std::string(f.name) == "ShowLoadingBar" && g.settings[i] > 0) {
          block.WriteBitmap(g.bar_back_image ? &*g.bar_back_image : nullptr);
          block.WriteBitmap(g.bar_front_image ? &*g.bar_front_image : nullptr);
        }
      } else {
        block.WriteInteger(g.settings[i]);
      }
    }
    s.WriteCompressedStream(block.Bytes());
  }
  s.WriteString(g.library_name);
  s.WriteCompressedStream(g.library);
  // The scrambled body.
  std::vector<uint8_t> body = WriteGameBody(g);
  s.WriteInteger(g.fillers_before);
  s.WriteInteger(g.fillers_after);
  for (int32_t i = 0; i < g.fillers_before; ++i) s.WriteInteger(i * 31 + 1);
  s.WriteBytes(g.table.data(), 256);
  for (int32_t i = 0; i < g.fillers_after; ++i) s.WriteInteger(i * 17 + 2);
  qv::ScrambleGameBytes(body.data(), static_cast<int64_t>(body.size()), g.table);
  s.WriteStream(body);
  return s.Bytes();
}

bool CarriesGameData(std::span<const uint8_t> file) {
  constexpr uint32_t magic = 1234321;
  constexpr uint32_t version = 800;
  const auto word_at = [&](size_t at) {
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
  };
  // Searched where the runner searches: past its own image, whose debugging sections
  // hold the magic as a constant's value.
  const size_t start = platform::FirstPlacePastImage(platform::ExecutableImageEnd(file.data(), file.size()), 0, 10000);
  for (size_t at = start; at + 8 <= file.size(); at += 10000) {
    if (word_at(at) == magic && word_at(at + 4) == version) return true;
  }
  return false;
}

std::string SourceSummary(const GameSource& g) {
  const std::pair<size_t, const char*> counts[] = {
      {g.sprites.size(), "sprite"},   {g.backgrounds.size(), "background"}, {g.sounds.size(), "sound"},
      {g.fonts.size(), "font"},       {g.paths.size(), "path"},             {g.scripts.size(), "script"},
      {g.time_lines.size(), "time line"}, {g.objects.size(), "object"},     {g.rooms.size(), "room"},
      {g.triggers.size(), "trigger"}, {g.constants.size(), "constant"},     {g.included_files.size(), "included file"},
      {g.extensions.size(), "extension package"},
  };
  std::string text;
  for (const auto& [count, noun] : counts) {
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
  }
  return text.empty() ? "no resources" : text;
}

std::vector<uint8_t> AppendToRunner(std::span<const uint8_t> runner, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(runner.begin(), runner.end());
  const size_t step = 10000;
  out.resize((runner.size() + step - 1) / step * step, 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace qvpack
