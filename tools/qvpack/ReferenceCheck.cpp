/*
 * Walks a parsed game and stops at the first index or argument that leads to no existing resource.
 * The constructor builds a table of names and slot flags for each resource kind; Check then goes
 * through objects, time lines, rooms and the room order and looks their references up in the
 * matching table. Placeholders for names and instance ids share the number fields with real
 * indices, so they are filtered out before the lookup.
 */
#include "tools/qvpack/ReferenceCheck.h"

#include <cstddef>
#include <vector>

namespace qvpack {

namespace {

// The resources of one kind, by index: their names, and whether each slot holds one.
struct ResourceKind {
  const char* noun;
  // Parallel to exists: Named reads exists[i] for every i in names, so both must keep the same
  // length.
  std::vector<std::string> names;
  std::vector<bool> exists;

  // Any int32 may come in, so both ends are tested before the vector is read: with 3 slots, -1 and
  // 3 both give false.
  bool Has(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < exists.size() && exists[static_cast<size_t>(index)];
  }
  bool Named(const std::string& name) const {
    // An empty slot keeps its position in names, but its name does not count as a match.
    for (size_t i = 0; i < names.size(); ++i)
      if (exists[i] && names[i] == name) return true;
    return false;
  }
};

// The name callable hides where an item keeps its name, since scripts are pairs and triggers use
// constant_name. Slots start out as existing; the caller then copies in the real flags.
template <typename List, typename Name>
ResourceKind Kind(const char* noun, const List& list, Name name) {
  ResourceKind kind{noun, {}, {}};
  for (const auto& item : list) kind.names.push_back(name(item));
  kind.exists.assign(kind.names.size(), true);
  return kind;
}

std::string Where(const SourcePlace& place) { return place.file + ":" + std::to_string(place.line) + ": "; }

class ReferenceChecker {
 public:
  // Keeps a reference to the game, which must outlive the checker; the names and flags are copied.
  explicit ReferenceChecker(const GameSource& g) : g_(g) {
    auto named = [](const auto& item) -> const std::string& { return item.name; };
    sprites_ = Kind("sprite", g.sprites, named);
    for (size_t i = 0; i < g.sprites.size(); ++i) sprites_.exists[i] = g.sprites[i].exists;
    sounds_ = Kind("sound", g.sounds, named);
    for (size_t i = 0; i < g.sounds.size(); ++i) sounds_.exists[i] = g.sounds[i].exists;
    backgrounds_ = Kind("background", g.backgrounds, named);
    for (size_t i = 0; i < g.backgrounds.size(); ++i) backgrounds_.exists[i] = g.backgrounds[i].exists;
    paths_ = Kind("path", g.paths, named);
    scripts_ = Kind("script", g.scripts, [](const auto& s) -> const std::string& { return s.first; });
    objects_ = Kind("object", g.objects, named);
    rooms_ = Kind("room", g.rooms, named);
    fonts_ = Kind("font", g.fonts, named);
    time_lines_ = Kind("time line", g.time_lines, named);
    triggers_ = Kind("trigger", g.triggers, [](const auto& t) -> const std::string& { return t.constant_name; });
    // Script flags live in a list of their own that may be shorter than scripts; a script past its
    // end counts as existing.
    for (size_t i = 0; i < g.scripts.size() && i < g.script_exists.size(); ++i) scripts_.exists[i] = g.script_exists[i];
    for (size_t i = 0; i < g.paths.size(); ++i) paths_.exists[i] = g.paths[i].exists;
    for (size_t i = 0; i < g.fonts.size(); ++i) fonts_.exists[i] = g.fonts[i].exists;
    for (size_t i = 0; i < g.objects.size(); ++i) objects_.exists[i] = g.objects[i].exists;
    for (size_t i = 0; i < g.rooms.size(); ++i) rooms_.exists[i] = g.rooms[i].exists;
    for (size_t i = 0; i < g.time_lines.size(); ++i) time_lines_.exists[i] = g.time_lines[i].exists;
    for (size_t i = 0; i < g.triggers.size(); ++i) triggers_.exists[i] = g.triggers[i].exists;
  }

  bool Check(std::string& error) {
    // The helpers report through this pointer, so it has to be set before any of them runs.
    error_ = &error;
    for (const ObjectSource& o : g_.objects) {
      if (!Index(sprites_, o.sprite, o.sprite_at, true) || !Index(sprites_, o.mask, o.mask_at, true)) return false;
      int32_t parent = -1;
      // Only a parent given as a number is looked up here; other text is passed over.
      if (Number(o.parent, parent) && !Index(objects_, parent, o.parent_at, true)) return false;
      for (const EventSource& e : o.events) {
        // A collision number of -1000 or below is a placeholder (-1002 stands for names[2]) and
        // has no index to look up yet.
        if (e.type == EVENT_COLLISION && e.number > NAMED_PARTNER && !Index(objects_, e.number, e.place, false))
          return false;
        if (e.type == EVENT_TRIGGER && !Index(triggers_, e.number, e.place, false)) return false;
        if (!Actions(e)) return false;
      }
    }
    // Time lines reuse ObjectSource, but only the actions of their moments are checked: a moment's
    // number is a step, not a resource.
    for (const ObjectSource& t : g_.time_lines)
      for (const EventSource& moment : t.events)
        if (!Actions(moment)) return false;
    for (const RoomSource& room : g_.rooms) {
      for (const RoomLayerSource& l : room.layers)
        if (!IndexAt(backgrounds_, l.index, l.index_place, true)) return false;
      for (const RoomTileSource& t : room.tiles)
        if (!IndexAt(backgrounds_, t.background, t.background_place, true)) return false;
      for (const RoomInstanceSource& i : room.instances) {
        int32_t object = -1;
        // An instance needs a real object, so -1 is refused here although a view accepts it.
        if (Number(i.object, object) && !IndexAt(objects_, object, i.place, false)) return false;
      }
      for (const RoomViewSource& v : room.views) {
        int32_t object = -1;
        // The default view object "-1" passes as none, and 100000 or more is an instance id that
        // no table holds.
        if (Number(v.object, object) && object < FIRST_INSTANCE_ID && !IndexAt(objects_, object, v.place, true))
          return false;
      }
    }
    for (const int32_t room : g_.room_order)
      if (!IndexAt(rooms_, room, g_.room_order_place, false)) return false;
    return true;
  }

 private:
  static constexpr int32_t EVENT_COLLISION = 4;
  static constexpr int32_t EVENT_TRIGGER = 11;
  // Applies-to values and views' objects from here on are instance ids, not objects.
  static constexpr int32_t FIRST_INSTANCE_ID = 100000;

  bool Actions(const EventSource& e) {
    for (const ActionSource& a : e.actions) {
      // Negative targets skip the lookup, which covers self, other and the name placeholders;
      // 99999 is still looked up as an object, 100000 is not.
      if (a.applies_to >= 0 && a.applies_to < FIRST_INSTANCE_ID && !Index(objects_, a.applies_to, a.applies_to_place, false))
        return false;
      // The two lists may differ in length; only arguments that have a kind are checked.
      for (size_t k = 0; k < a.arguments.size() && k < a.argument_kinds.size(); ++k) {
        const ResourceKind* kind = ArgumentKind(a.argument_kinds[k]);
        if (kind && !Argument(*kind, a.arguments[k], a.arguments_place)) return false;
      }
    }
    return true;
  }

  // Null means that the argument names no resource, and Actions then leaves its text unchecked.
  const ResourceKind* ArgumentKind(int32_t kind) const {
    switch (kind) {
      case ARGUMENT_SPRITE: return &sprites_;
      case ARGUMENT_SOUND: return &sounds_;
      case ARGUMENT_BACKGROUND: return &backgrounds_;
      case ARGUMENT_PATH: return &paths_;
      case ARGUMENT_SCRIPT: return &scripts_;
      case ARGUMENT_OBJECT: return &objects_;
      case ARGUMENT_ROOM: return &rooms_;
      case ARGUMENT_FONT: return &fonts_;
      case ARGUMENT_TIME_LINE: return &time_lines_;
      default: return nullptr;
    }
  }

  // An argument names a resource of the kind by its name or its index.
  bool Argument(const ResourceKind& kind, const std::string& text, const SourcePlace& place) {
    int32_t index = 0;
    // A number is tried first, so "3" means index 3 even if a resource bears that name. Other text
    // must be the exact name of an existing resource; an expression such as "a + 1" is refused.
    if (Number(text, index)) return Index(kind, index, place, false);
    if (kind.Named(text)) return true;
    *error_ = Where(place) + "no " + kind.noun + " named " + text;
    return false;
  }

  // For places kept as file and line; rooms store theirs as finished text and call IndexAt
  // directly.
  bool Index(const ResourceKind& kind, int32_t index, const SourcePlace& place, bool none_allowed) {
    return IndexAt(kind, index, Where(place), none_allowed);
  }
  bool IndexAt(const ResourceKind& kind, int32_t index, const std::string& where, bool none_allowed) {
    // Only -1 can stand for none; -2 fails even where none is allowed.
    if ((none_allowed && index == -1) || kind.Has(index)) return true;
    *error_ = where + "no " + kind.noun + " " + std::to_string(index);
    return false;
  }

  const GameSource& g_;
  std::string* error_ = nullptr;
  ResourceKind sprites_, sounds_, backgrounds_, paths_, scripts_, objects_, rooms_, fonts_, time_lines_, triggers_;
};

}  // namespace

bool CheckReferences(const GameSource& source, std::string& error) { return ReferenceChecker(source).Check(error); }

}  // namespace qvpack
