/*
 * Takes rooms from text to the binary rooms section. ParseRoom reads one room file, giving each
 * section a table of keys and the fields they set; NumberRoomIds hands out missing ids across all
 * rooms; WriteRooms resolves object names and writes one compressed block per room. Numbering has
 * to come before writing, because WriteRooms stores an id of 0 as it stands. Background names are
 * only recorded while parsing, and WriteRooms writes just the numeric index, so they must be
 * resolved in between.
 */
#include "tools/qvpack/RoomSource.h"

#include <cstdlib>
#include <sstream>

#include "runner/support/Support_Stream.h"
#include "tools/qvpack/Manifest.h"
#include "tools/qvpack/ObjectSource.h"

namespace qvpack {

using qv::CStream;

namespace {

// One accepted key and where its value goes. Exactly one of number and flag must be set, since
// SetField writes through flag whenever number is null. The pointers lead into the room being
// parsed.
struct Field {
  const char* key;
  int32_t* number;
  bool* flag;
};

// Sets the named field; false when the key is none of them or the value is no number.
bool SetField(const std::vector<Field>& fields, const std::string& key, const std::string& value) {
  int32_t n = 0;
  // The value is parsed before any field is touched, so a bad value changes nothing. Words count
  // as numbers too: "width = true" stores 1.
  if (!Number(value, n)) return false;
  for (const Field& f : fields) {
    if (key != f.key) continue;
    if (f.number) *f.number = n;
    else *f.flag = n != 0;
    return true;
  }
  return false;
}

// True when the key names a flag field (true/false accepted as well as numbers).
bool IsFlagField(const std::vector<Field>& fields, const std::string& key) {
  // Serves only the wording of ParseRoom's error message; SetField does not depend on it.
  for (const Field& f : fields)
    if (key == f.key) return f.flag != nullptr;
  return false;
}

// A number is returned as it is, without a range check: "12" gives 12 even with three objects. A
// name gives its position in names, the first one if it occurs twice.
bool ResolveObject(const std::string& text, const std::vector<std::string>& names, int32_t& index) {
  if (Number(text, index)) return true;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) {
      index = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseRoom(const std::string& name, const std::string& text, RoomSource& room, std::string& error,
               const std::string& file_name,
               const std::function<bool(const std::string&, std::string&, std::string&)>& read_code) {
  Manifest file;
  if (!ParseManifest(text, file, error, file_name)) return false;
  // From here on the old content is gone, so a later failure leaves the room partly filled; a text
  // that does not parse leaves it untouched.
  room = RoomSource();
  room.name = name;
  for (const ManifestSection& section : file.sections) {
    const std::string where = section.Place();
    WarnRepeatedKeys(section, "", room.warnings);
    // Splits a header such as "view 3" into the word and its number; for [room], [instance] and
    // [tile] the number must be missing.
    std::istringstream header(section.name);
    std::string word, number;
    header >> word >> number;
    int32_t n = -1;
    std::vector<Field> fields;
    // These pointers say what the section accepts besides its table: one left null makes its key
    // unknown there, so "caption" works in [room] but not in [view 0].
    std::string* object = nullptr;
    std::string* object_place = nullptr;
    std::string* code = nullptr;
    SourcePlace* code_place = nullptr;
    std::string* caption = nullptr;
    // The entry that may name a background instead of giving its index.
    const char* background_key = nullptr;
    std::string* background_name = nullptr;
    std::string* background_place = nullptr;
    if (word == "room" && number.empty()) {
      fields = {{"width", &room.width, nullptr},       {"height", &room.height, nullptr},
                {"speed", &room.speed, nullptr},       {"persistent", nullptr, &room.persistent},
                {"color", &room.color, nullptr},       {"show_color", nullptr, &room.show_color},
                {"views_enabled", nullptr, &room.views_enabled}};
      code = &room.code;
      code_place = &room.code_place;
      caption = &room.caption;
    } else if (word == "background" && Number(number, n) && n >= 0 && n < 8) {
      RoomLayerSource& l = room.layers[static_cast<size_t>(n)];
      background_key = "index";
      background_name = &l.index_name;
      background_place = &l.index_place;
      fields = {{"visible", nullptr, &l.visible}, {"foreground", nullptr, &l.foreground},
                {"index", &l.index, nullptr},     {"x", &l.x, nullptr},
                {"y", &l.y, nullptr},             {"htiled", nullptr, &l.htiled},
                {"vtiled", nullptr, &l.vtiled},   {"hspeed", &l.hspeed, nullptr},
                {"vspeed", &l.vspeed, nullptr},   {"stretch", nullptr, &l.stretch}};
    } else if (word == "view" && Number(number, n) && n >= 0 && n < 8) {
      RoomViewSource& v = room.views[static_cast<size_t>(n)];
      fields = {{"visible", nullptr, &v.visible}, {"xview", &v.xview, nullptr}, {"yview", &v.yview, nullptr},
                {"wview", &v.wview, nullptr},     {"hview", &v.hview, nullptr}, {"xport", &v.xport, nullptr},
                {"yport", &v.yport, nullptr},     {"wport", &v.wport, nullptr}, {"hport", &v.hport, nullptr},
                {"hborder", &v.hborder, nullptr}, {"vborder", &v.vborder, nullptr},
                {"hspeed", &v.hspeed, nullptr},   {"vspeed", &v.vspeed, nullptr}};
      object = &v.object;
      object_place = &v.place;
    } else if (word == "instance" && number.empty()) {
      // The pointers taken below stay valid because nothing more is appended while this section is
      // read; the next [instance] may move all elements.
      RoomInstanceSource& i = room.instances.emplace_back();
      fields = {{"x", &i.x, nullptr}, {"y", &i.y, nullptr}, {"id", &i.id, nullptr}};
      object = &i.object;
      object_place = &i.place;
      // Starts as the section's header so that a missing object can be reported; an object entry
      // replaces it with its own line.
      i.place = where;
      code = &i.code;
      code_place = &i.code_place;
    } else if (word == "tile" && number.empty()) {
      RoomTileSource& t = room.tiles.emplace_back();
      background_key = "background";
      background_name = &t.background_name;
      background_place = &t.background_place;
      fields = {{"x", &t.x, nullptr},          {"y", &t.y, nullptr},       {"background", &t.background, nullptr},
                {"left", &t.left, nullptr},    {"top", &t.top, nullptr},   {"width", &t.width, nullptr},
                {"height", &t.height, nullptr}, {"depth", &t.depth, nullptr}, {"id", &t.id, nullptr}};
    } else {
      error = where + "expected [room], [background N], [view N], [instance] or [tile] (N 0..7)";
      return false;
    }
    for (const auto& entry : section.entries) {
      const auto& [key, value] = entry;
      if (key == "object" && object) {
        *object = value;
        *object_place = section.Place(&entry);
        continue;
      }
      if (key == "code" && code) {
        *code = value;
        *code_place = section.At(&entry);
        continue;
      }
      int32_t number = 0;
      // Recorded for an index as well as for a name, since a wrong index is reported by this place
      // later.
      if (background_key && key == background_key) *background_place = section.Place(&entry);
      // A name is stored beside the index, which keeps its value for now. An empty value is no
      // name and goes on to SetField, which refuses it.
      if (background_key && key == background_key && !value.empty() && !Number(value, number)) {
        *background_name = value;
        continue;
      }
      if (key == "code_file" && code) {
        // This text is reported when no reader was passed in; a reader that fails can replace it
        // with its own.
        std::string problem = "code_file cannot be read here";
        if (!read_code || !read_code(value, *code, problem)) {
          error = section.Place(&entry) + problem;
          return false;
        }
        *code_place = {value, 1};
        continue;
      }
      if (key == "caption" && caption) { *caption = value; continue; }
      if (SetField(fields, key, value)) continue;
      bool known = (key == "object" && object) || (key == "code" && code) || (key == "caption" && caption);
      // SetField fails alike for an unknown key and a bad value, so the table is searched again:
      // "width = wide" is reported as a bad value, "widht = 3" as an unknown key.
      for (const Field& f : fields) known = known || key == f.key;
      const std::string expected = IsFlagField(fields, key) ? "true or false" : "a whole number";
      error = section.Place(&entry) + (known ? "bad value \"" + value + "\" for " + key + ": expected " + expected
                                             : "unknown key \"" + key + "\" in [" + section.name + "]");
      return false;
    }
  }
  // Checked once all sections are read, because the object entry may stand anywhere in its
  // section.
  for (const RoomInstanceSource& i : room.instances) {
    if (i.object.empty()) {
      error = i.place + "an [instance] without an object";
      return false;
    }
  }
  return true;
}

void NumberRoomIds(std::vector<RoomSource>& rooms, int32_t& last_instance_id, int32_t& last_tile_id) {
  for (RoomSource& room : rooms) {
    for (RoomInstanceSource& i : room.instances) {
      // The counter is raised first: with last_instance_id at 100004, the next new instance gets
      // 100005. Given ids are kept and do not raise the counter, so it must start at or above them
      // for new ids to be distinct. Both counters run on from room to room.
      if (i.id == 0) i.id = ++last_instance_id;
    }
    for (RoomTileSource& t : room.tiles) {
      if (t.id == 0) t.id = ++last_tile_id;
    }
  }
}

bool WriteRooms(const std::vector<RoomSource>& rooms, const std::vector<std::string>& object_names,
                std::vector<uint8_t>& out, std::string& error) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(rooms.size()));
  for (const RoomSource& r : rooms) {
    CStream b;
    b.WriteBoolean(r.exists);
    if (!r.exists) {
      // An empty slot is written as the flag alone and keeps its index among the rooms.
      s.WriteCompressedStream(b.Bytes());
      continue;
    }
    b.WriteString(r.name);
    b.WriteInteger(541);
    b.WriteString(r.caption);
    b.WriteInteger(r.width);
    b.WriteInteger(r.height);
    b.WriteInteger(r.speed);
    b.WriteBoolean(r.persistent);
    b.WriteInteger(r.color);
    b.WriteBoolean(r.show_color);
    b.WriteString(r.code);
    // The counts of layers and views are written as literals and must match the sizes of the
    // arrays in RoomSource.
    b.WriteInteger(8);
    for (const RoomLayerSource& l : r.layers) {
      b.WriteBoolean(l.visible);
      b.WriteBoolean(l.foreground);
      b.WriteInteger(l.index);
      b.WriteInteger(l.x);
      b.WriteInteger(l.y);
      b.WriteBoolean(l.htiled);
      b.WriteBoolean(l.vtiled);
      b.WriteInteger(l.hspeed);
      b.WriteInteger(l.vspeed);
      b.WriteBoolean(l.stretch);
    }
    b.WriteBoolean(r.views_enabled);
    b.WriteInteger(8);
    for (const RoomViewSource& v : r.views) {
      int32_t object = -1;
      // The default "-1" is a number, so a view that follows nothing resolves without a name
      // lookup.
      if (!ResolveObject(v.object, object_names, object)) {
        error = v.place + "no object named " + v.object;
        return false;
      }
      b.WriteBoolean(v.visible);
      // The order of this list is the stored order, with the resolved object last.
      for (int32_t value : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                            v.vborder, v.hspeed, v.vspeed, object}) {
        b.WriteInteger(value);
      }
    }
    b.WriteInteger(static_cast<int32_t>(r.instances.size()));
    for (const RoomInstanceSource& i : r.instances) {
      int32_t object = -1;
      // Only an unknown name fails here; an index beyond the object list is written as given.
      if (!ResolveObject(i.object, object_names, object)) {
        error = i.place + "no object named " + i.object;
        return false;
      }
      b.WriteInteger(i.x);
      b.WriteInteger(i.y);
      b.WriteInteger(object);
      b.WriteInteger(i.id);
      b.WriteString(i.code);
    }
    b.WriteInteger(static_cast<int32_t>(r.tiles.size()));
    for (const RoomTileSource& t : r.tiles) {
      // Writes the background's index only; background_name is not looked at.
      for (int32_t value : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) {
        b.WriteInteger(value);
      }
    }
    s.WriteCompressedStream(b.Bytes());
  }
  // Set only on success, so a name that fails to resolve leaves the caller's vector as it was.
  out = s.Bytes();
  return true;
}

}  // namespace qvpack
