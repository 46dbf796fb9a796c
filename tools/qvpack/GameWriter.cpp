#include "tools/qvpack/GameWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/os/CodePage.h"
#include "runner/core/Support_Stream.h"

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

// Code texts are stored with CR LF line ends, as a game's editor on its home platform
// stores them: the runner's compile messages cut the line they show at CRs. A lone LF
// of a source file becomes CR LF; CR LF and a lone CR stay.
std::string CodeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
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

// A text of the source folder (UTF-8) in the 8-bit code page the runner uses; false with
// "NAME:LINE: ..." for a character the page cannot hold or bytes that are not UTF-8.
bool SourceText(const std::string& name, const std::vector<uint8_t>& bytes, std::string& out, std::string& error) {
  const std::string text(bytes.begin(), bytes.end());
  size_t at = 0;
  std::string what;
  if (platform::Utf8ToWindows1252Exactly(text, out, at, what)) return true;
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  error = name + ":" + std::to_string(line) + ": " +
          (what.empty() ? std::string("not UTF-8 text")
                        : "\"" + what + "\" cannot be stored: game texts use the Windows-1252 code page");
  return false;
}

// Why a file named by the source cannot be used.
std::string MissingOrUnreadable(const std::string& path) {
  std::error_code code;
  if (!std::filesystem::exists(path, code)) return "does not exist";
  if (std::filesystem::is_directory(path, code)) return "is a folder, not a file";
  return "cannot be read";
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
  int32_t id = 0;
  if (const ManifestSection* game = manifest.Find("game"))
    for (const auto& entry : game->entries)
      if (entry.first == "id" && !ParseInt(entry.second, id)) {
        error = game->Place(&entry) + "bad value \"" + entry.second + "\" for id: expected a whole number";
        return false;
      }
  source = DefaultSource(id);
  // The place of the entry being read, for the messages of the files it names.
  std::string place;
  auto file = [&](const std::string& name, std::vector<uint8_t>& bytes) {
    if (ReadFile(folder + "/" + name, bytes)) return true;
    for (const std::string& other : search_folders)
      if (ReadFile(other + "/" + name, bytes)) return true;
    error = place + name + ": " + MissingOrUnreadable(folder + "/" + name);
    return false;
  };
  auto text_of = [&](const std::string& name, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!file(name, bytes)) return false;
    return SourceText(name, bytes, out, error);
  };
  // Code of an action or a creation code kept in a file of its own (`code_file = NAME`):
  // stored with CR LF line ends as scripts are; a message names the file alone, the
  // entry that names it puts its own place in front.
  auto read_code = [&](const std::string& name, std::string& code, std::string& problem) {
    const std::string saved = place;
    place.clear();
    const bool ok = text_of(name, code);
    place = saved;
    if (!ok) {
      problem = error;
      return false;
    }
    code = CodeText(code);
    return true;
  };
  // Resource names are one name space in the game (each becomes a constant): a name
  // given twice is refused where it is given the second time.
  std::map<std::string, std::string> named;  // name -> "FILE:LINE: " of its first giving
  auto claim = [&](const std::string& name, const std::string& at) {
    if (name.empty()) return true;
    const auto [it, fresh] = named.emplace(name, at);
    if (fresh) return true;
    std::string first = it->second;
    while (!first.empty() && (first.back() == ' ' || first.back() == ':')) first.pop_back();
    error = at + "the name \"" + name + "\" is already given at " + first;
    return false;
  };
  for (const ManifestSection& section : manifest.sections) {
    if (section.name == "included_file") source.included_files.emplace_back();
    if (section.name == "sprite") {
      source.sprites.emplace_back();
      if (!ReadSpriteSection(folder, section, source.sprites.back(), error)) return false;
      if (!claim(source.sprites.back().name, section.Place())) return false;
      continue;
    }
    if (section.name == "sound") {
      source.sounds.emplace_back();
      if (!ReadSoundSection(folder, section, source.sounds.back(), error)) return false;
      if (!claim(source.sounds.back().name, section.Place())) return false;
      continue;
    }
    if (section.name == "font") {
      source.fonts.emplace_back();
      if (!ReadFontSection(folder, section, source.fonts.back(), error)) return false;
      if (!claim(source.fonts.back().name, section.Place())) return false;
      continue;
    }
    if (section.name == "path") {
      source.paths.emplace_back();
      if (!ReadPathSection(section, source.paths.back(), error)) return false;
      if (!claim(source.paths.back().name, section.Place())) return false;
      continue;
    }
    if (section.name == "background") {
      source.backgrounds.emplace_back();
      if (!ReadBackgroundSection(folder, section, source.backgrounds.back(), error)) return false;
      if (!claim(source.backgrounds.back().name, section.Place())) return false;
      continue;
    }
    for (const auto& entry : section.entries) {
      const auto& [key, value] = entry;
      const std::string where = section.Place(&entry);
      place = where;
      int32_t number = 0;
      if ((section.name == "scripts" || section.name == "objects" || section.name == "rooms" ||
           section.name == "time_lines") &&
          !claim(key, where))
        return false;
      if (section.name == "game") {
        if (key == "id") continue;
        if (key == "debug" && ParseInt(value, number)) { source.debug = number != 0; continue; }
        if (key == "last_instance_id" && ParseInt(value, source.last_instance_id)) continue;
        if (key == "last_tile_id" && ParseInt(value, source.last_tile_id)) continue;
        if (key == "library_name") { source.library_name = value; continue; }
        if (key == "room_order") {
          source.room_order_place = where;
          std::istringstream in(value);
          std::string item;
          while (in >> item) {
            if (!ParseInt(item, number)) { error = where + "bad room_order"; return false; }
            source.room_order.push_back(number);
          }
          continue;
        }
      } else if (section.name == "settings") {
        const int index = FieldIndex(key);
        if (key == "LoadingBarBackImage" || key == "LoadingBarFrontImage" || (index >= 0 && SettingFields()[index].form == 'P')) {
          std::vector<uint8_t> bmp;
          if (!file(value, bmp)) return false;
          (key == "LoadingImage" ? source.loading_image : key == "LoadingBarBackImage" ? source.bar_back_image : source.bar_front_image) = bmp;
          continue;
        }
        if (index >= 0 && ParseInt(value, number)) { source.settings[index] = number; continue; }
      } else if (section.name == "extensions") {
        // package = FOLDER: a package source folder with its package.qvext.
        if (key == "package") {
          source.extensions.emplace_back();
          if (!ReadExtensionPackage(folder + "/" + value, search_folders, source.extensions.back(), error)) return false;
          continue;
        }
      } else if (section.name == "constants") {
        source.constants.emplace_back(key, value);
        source.constant_places.push_back(section.At(&entry));
        continue;
      } else if (section.name == "triggers") {
        // constant = MOMENT file; the file's first line is the trigger's name, the rest
        // its condition.
        static const std::pair<const char*, int32_t> moments[] = {{"step", 0}, {"begin", 1}, {"end", 2}};
        const size_t blank = value.find(' ');
        std::string text;
        if (blank == std::string::npos) { error = where + "expected \"MOMENT file\""; return false; }
        GameSource::Trigger trigger;
        trigger.constant_name = key;
        trigger.moment = -1;
        for (const auto& [word, moment] : moments)
          if (value.compare(0, blank, word) == 0 && std::string(word).size() == blank) trigger.moment = moment;
        if (trigger.moment < 0) { error = where + "unknown trigger moment"; return false; }
        if (!text_of(value.substr(blank + 1), text)) return false;
        const size_t line_end = text.find('\n');
        trigger.name = text.substr(0, line_end);
        if (!trigger.name.empty() && trigger.name.back() == '\r') trigger.name.pop_back();
        trigger.condition = line_end == std::string::npos ? std::string() : CodeText(text.substr(line_end + 1));
        trigger.place = {value.substr(blank + 1), 2};
        source.triggers.push_back(std::move(trigger));
        continue;
      } else if (section.name == "time_lines") {
        // An object file whose event sections are [moment STEP].
        std::string body;
        if (!text_of(value, body)) return false;
        for (size_t at = body.find("[moment "); at != std::string::npos; at = body.find("[moment ", at + 1))
          if (at == 0 || body[at - 1] == '\n') body.replace(at, 8, "[event 0 ");
        source.time_lines.emplace_back();
        if (!ParseObject(key, body, source.time_lines.back(), error, value, true)) return false;
        for (const EventSource& moment : source.time_lines.back().events) {
          for (const ActionSource& a : moment.actions) {
            if (a.applies_to > NAMED_PARTNER && moment.number > NAMED_PARTNER) continue;
            error = where + value + ": time lines give steps and objects as numbers";
            return false;
          }
        }
        continue;
      } else if (section.name == "scripts") {
        std::string code;
        if (!text_of(value, code)) return false;
        source.scripts.emplace_back(key, CodeText(code));
        source.script_places.push_back({value, 1});
        continue;
      } else if (section.name == "library_init") {
        std::string code;
        if (key == "file" && text_of(value, code)) {
          source.library_init_code.push_back(CodeText(code));
          source.library_init_places.push_back({value, 1});
          continue;
        }
        if (key == "file") return false;
      } else if (section.name == "objects") {
        std::string body;
        if (!text_of(value, body)) return false;
        source.objects.emplace_back();
        if (!ParseObject(key, body, source.objects.back(), error, value, false, read_code)) return false;
        continue;
      } else if (section.name == "rooms") {
        std::string body;
        if (!text_of(value, body)) return false;
        source.rooms.emplace_back();
        if (!ParseRoom(key, body, source.rooms.back(), error, value, read_code)) return false;
        continue;
      } else if (section.name == "included_file") {
        // One section per file: name, file (its bytes, from the source folder), mode,
        // folder, overwrite, free_after_export, remove_at_end, source_path, available.
        IncludedFile& f = source.included_files.back();
        if (key == "name") { f.name = value; continue; }
        if (key == "source_path") { f.source_path = value; continue; }
        if (key == "folder") { f.folder = value; continue; }
        if (key == "file") {
          if (!file(value, f.bytes)) return false;
          if (f.source_path.empty()) f.source_path = value;
          continue;
        }
        if (ParseInt(value, number)) {
          if (key == "mode") { f.export_mode = number; continue; }
          if (key == "available") { f.available = number != 0; continue; }
          if (key == "stored") { f.stored = number != 0; continue; }
          if (key == "overwrite") { f.overwrite = number != 0; continue; }
          if (key == "free_after_export") { f.free_after_export = number != 0; continue; }
          if (key == "remove_at_end") { f.remove_at_end = number != 0; continue; }
        }
      } else if (section.name == "info") {
        GameInfo& i = source.info;
        if (key == "caption") { i.caption = value; continue; }
        if (key == "text") { if (!file(value, i.text)) return false; continue; }
        bool flag = false;
        if (ParseInt(value, number)) {
          flag = number != 0;
          if (key == "color") { i.color = number; continue; }
          if (key == "in_main_window") { i.in_main_window = flag; continue; }
          if (key == "left") { i.left = number; continue; }
          if (key == "top") { i.top = number; continue; }
          if (key == "width") { i.width = number; continue; }
          if (key == "height") { i.height = number; continue; }
          if (key == "border") { i.border = flag; continue; }
          if (key == "sizeable") { i.sizeable = flag; continue; }
          if (key == "on_top") { i.on_top = flag; continue; }
          if (key == "pause_game") { i.pause_game = flag; continue; }
        }
      } else {
        error = section.Place() + "unknown section [" + section.name + "]";
        return false;
      }
      error = where + EntryProblem(section.name, key, value);
      return false;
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

std::vector<uint8_t> WriteGameBody(const GameSource& g) {
  CStream s;
  s.WriteInteger(g.body_fillers);
  for (int32_t i = 0; i < g.body_fillers; ++i) s.WriteInteger(i * 7919);
  s.WriteBoolean(false);  // reserved
  s.WriteInteger(g.game_id);
  s.WriteBytes(g.guid.data(), 16);
  WriteExtensionPackages(s, g.extensions);
  s.WriteInteger(800);  // triggers
  s.WriteInteger(static_cast<int32_t>(g.triggers.size()));
  for (const GameSource::Trigger& t : g.triggers) {
    CStream block;
    block.WriteBoolean(true);
    block.WriteInteger(800);
    block.WriteString(t.name);
    block.WriteString(t.condition);
    block.WriteInteger(t.moment);
    block.WriteString(t.constant_name);
    s.WriteCompressedStream(block.Bytes());
  }
  s.WriteInteger(800);     // user constants
  s.WriteInteger(static_cast<int32_t>(g.constants.size()));
  for (const auto& [name, value] : g.constants) {
    s.WriteString(name);
    s.WriteString(value);
  }
  WriteSounds(s, g.sounds);
  WriteSprites(s, g.sprites);
  WriteBackgrounds(s, g.backgrounds);
  WritePaths(s, g.paths);
  s.WriteInteger(800);     // scripts
  s.WriteInteger(static_cast<int32_t>(g.scripts.size()));
  for (const auto& [name, code] : g.scripts) {
    CStream block;
    block.WriteBoolean(true);
    block.WriteString(name);
    block.WriteInteger(800);
    block.WriteString(code);
    s.WriteCompressedStream(block.Bytes());
  }
  WriteFonts(s, g.fonts);
  s.WriteInteger(800);  // time lines
  s.WriteInteger(static_cast<int32_t>(g.time_lines.size()));
  for (const ObjectSource& t : g.time_lines) {
    CStream block;
    block.WriteBoolean(true);
    block.WriteString(t.name);
    block.WriteInteger(500);
    std::vector<const EventSource*> moments;
    for (const EventSource& e : t.events) moments.push_back(&e);
    std::stable_sort(moments.begin(), moments.end(),
                     [](const EventSource* a, const EventSource* b) { return a->number < b->number; });
    block.WriteInteger(static_cast<int32_t>(moments.size()));
    for (const EventSource* e : moments) {
      block.WriteInteger(e->number);
      // Targets were checked to be numbers when the source was read.
      WriteEventRecord(block, *e, [](int32_t value, int32_t& out) {
        out = value;
        return true;
      });
    }
    s.WriteCompressedStream(block.Bytes());
  }
  {
    std::vector<uint8_t> objects;
    std::string unused;
    // Names that name no object were refused when the source was read.
    WriteObjects(g.objects, objects, unused);
    s.WriteBytes(objects.data(), static_cast<int64_t>(objects.size()));
  }
  {
    std::vector<uint8_t> rooms;
    std::string unused;
    // Objects that rooms name were checked when the source was read.
    WriteRooms(g.rooms, ObjectNames(g), rooms, unused);
    s.WriteBytes(rooms.data(), static_cast<int64_t>(rooms.size()));
  }
  s.WriteInteger(g.last_instance_id);
  s.WriteInteger(g.last_tile_id);
  s.WriteInteger(800);  // included files
  s.WriteInteger(static_cast<int32_t>(g.included_files.size()));
  for (const IncludedFile& f : g.included_files) {
    CStream block;
    block.WriteInteger(800);
    block.WriteString(f.name);
    block.WriteString(f.source_path);
    block.WriteBoolean(f.available);
    block.WriteInteger(static_cast<int32_t>(f.bytes.size()));
    block.WriteBoolean(f.stored);
    if (f.available && f.stored) block.WriteStream(f.bytes);
    block.WriteInteger(f.export_mode);
    block.WriteString(f.folder);
    block.WriteBoolean(f.overwrite);
    block.WriteBoolean(f.free_after_export);
    block.WriteBoolean(f.remove_at_end);
    s.WriteCompressedStream(block.Bytes());
  }
  s.WriteInteger(800);     // game information
  {
    const GameInfo& i = g.info;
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
  s.WriteInteger(500);  // library initialization code
  s.WriteInteger(static_cast<int32_t>(g.library_init_code.size()));
  for (const auto& code : g.library_init_code) s.WriteString(code);
  // Room order: as given; else every room in index order. Never empty: a game without
  // rooms gets [0].
  s.WriteInteger(700);
  std::vector<int32_t> order = g.room_order;
  if (order.empty()) {
    for (size_t i = 0; i < g.rooms.size(); ++i) order.push_back(static_cast<int32_t>(i));
    if (order.empty()) order.push_back(0);
  }
  s.WriteInteger(static_cast<int32_t>(order.size()));
  for (int32_t room : order) s.WriteInteger(room);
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
        block.WriteBoolean(g.settings[i] != 0);
        if (std::string(f.name) == "ShowLoadingBar" && g.settings[i] != 0) {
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

bool CarriesGameData(const std::vector<uint8_t>& file) {
  constexpr uint32_t magic = 1234321;
  for (size_t at = 0; at + 4 <= file.size(); at += 10000) {
    const uint32_t word = file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
    if (word == magic) return true;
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

std::vector<uint8_t> AppendToRunner(const std::vector<uint8_t>& runner, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = runner;
  const size_t step = 10000;
  out.resize((runner.size() + step - 1) / step * step, 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace qvpack
