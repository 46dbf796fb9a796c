// A room: a room definition as read from the game data and the run-time state of the
// room being played. Its settings, 8 background layers, 8 views, its creation code, its
// active and deactivated instances (which it owns), the per-object instance lists and
// its tiles.
//
// Per-object lists: the exact list of an object holds the active instances whose
// object_index is that object; the object list of an object holds those of the object
// and of every object that has it as an ancestor. Both hold references only; they are
// rebuilt after a purge that freed something and after activation changes, appended to
// by AddInstance, and never reordered by the depth sort.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Room_Tile.h"

namespace qv {

class CInstance;
class CStream;

constexpr int32_t ROOM_LAYER_COUNT = 8;
constexpr int32_t ROOM_VIEW_COUNT = 8;
constexpr int32_t ROOM_DEFINITION_VERSION = 541;
constexpr int32_t ROOM_STATE_VERSION = 540;

// A background layer of a room.
struct CBack {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;  // background resource, -1 none
  double x = 0.0;
  double y = 0.0;
  bool htiled = true;
  bool vtiled = true;
  double hspeed = 0.0;  // pixels per step
  double vspeed = 0.0;
  double xscale = 1.0;
  double yscale = 1.0;
  int32_t blend = 16777215;
  double alpha = 1.0;
};

// A view: the part of the room shown and where it goes in the window.
struct CView {
  bool visible = false;
  int32_t xview = 0;
  int32_t yview = 0;
  int32_t wview = 640;
  int32_t hview = 480;
  int32_t xport = 0;
  int32_t yport = 0;
  int32_t wport = 640;
  int32_t hport = 480;
  double angle = 0.0;
  int32_t hborder = 32;
  int32_t vborder = 32;
  int32_t hspeed = -1;  // -1: no limit
  int32_t vspeed = -1;
  int32_t object = -1;  // -1: follows nothing
};

class CRoom {
 public:
  CRoom();
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  std::string room_caption;
  int32_t room_speed = 30;
  int32_t room_width = 640;
  int32_t room_height = 480;
  bool room_persistent = false;
  int32_t background_color = 12632256;
  bool background_showcolor = true;
  bool view_enabled = false;
  std::string creation_code;

  // Back to the defaults: every instance (active and deactivated) freed, no tiles,
  // empty object lists.
  void Clear();
  // Clear, then (with a source) a copy of it: settings, layers, views, instances with
  // their ids, tiles; the object lists are rebuilt. A room assigned from itself is left
  // as it is.
  void Assign(const CRoom* source);

  CBack* GetBack(int32_t i);  // null outside 0..7
  CView* GetView(int32_t i);
  const CBack* GetBack(int32_t i) const;
  const CView* GetView(int32_t i) const;

  int32_t GetInstanceCount() const { return static_cast<int32_t>(instances_.size()); }
  int32_t GetDeactivatedCount() const { return static_cast<int32_t>(deactivated_.size()); }
  // Null outside 0 .. count-1. Inline, as the exact lists below: the phases of a step
  // walk every instance through them.
  CInstance* GetInstance(int32_t i) const {
    return i >= 0 && i < GetInstanceCount() ? instances_[static_cast<size_t>(i)].get() : nullptr;
  }
  CInstance* GetDeactivatedInstance(int32_t i) const;
  // A new instance of object at (x, y) with the id LastInstanceId + 1, appended to the
  // active list and to the object lists. No event is performed.
  CInstance* AddInstance(int32_t object, double x, double y);
  // Frees the active instances and empties the object lists; deactivated ones stay.
  void ClearInstances();

  // Changes each time the object lists are emptied or refilled (not when one is appended to).
  uint64_t GetListsVersion() const { return lists_version_; }
  int32_t GetExactObjectInstanceCount(int32_t object) const {
    return object >= 0 && object < static_cast<int32_t>(exact_lists_.size())
               ? static_cast<int32_t>(exact_lists_[static_cast<size_t>(object)].size())
               : 0;
  }
  CInstance* GetExactObjectInstance(int32_t object, int32_t j) const {
    if (object < 0 || object >= static_cast<int32_t>(exact_lists_.size())) return nullptr;
    const InstanceList& list = exact_lists_[static_cast<size_t>(object)];
    return j >= 0 && j < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(j)] : nullptr;
  }
  int32_t GetObjectInstanceCount(int32_t object) const;
  CInstance* GetObjectInstance(int32_t object, int32_t j) const;

  void RebuildExactObjectLists();
  void RebuildObjectLists();
  void ClearExactObjectLists();
  void ClearObjectLists();
  void AddToExactObjectList(CInstance* instance);
  void AddToObjectLists(CInstance* instance);

  // Larger depth first, equal depths keep their order; the active list itself is sorted.
  void SortInstancesByDepth();
  // Frees the destroyed active instances, keeping the order of the rest; rebuilds the
  // object lists when one was freed.
  void PurgeDestroyedInstances();
  // Moves instances between the active and the deactivated list after their
  // deactivated flags were set or cleared.
  void ApplyInstanceActivation();
  // One step of every layer's motion.
  void MoveBackgrounds();

  // The room definition of the game data (false for another version, nothing more read).
  bool LoadFromStream(CStream& stream);
  // The saved room state.
  void SaveState(CStream& stream) const;
  bool LoadState(CStream& stream);

  // Tiles (defined in Room_Tile.cpp). Positions are list positions 0 .. count-1.
  int32_t GetTileCount() const { return static_cast<int32_t>(tiles_.size()); }
  int32_t GetLastFoundTile() const { return last_found_tile_; }
  void AddTile(const RTile& tile);  // stamps the id LastTileId + 1
  void GetTile(int32_t position, RTile& tile) const;  // tile unchanged when out of range
  void SetTile(int32_t position, const RTile& tile);
  void ClearTiles();
  void DeleteTile(int32_t position);
  int32_t FindTileIndex(int32_t id);
  int32_t FindTileAt(int32_t x, int32_t y, bool foreground);
  void DeleteTilesAt(int32_t x, int32_t y, bool foreground);
  int32_t FindTileInLayer(double depth, double x, double y);
  int32_t DeleteTileLayerAt(double depth, double x, double y);
  void HideTileLayer(double depth);
  void ShowTileLayer(double depth);
  int32_t DeleteTileLayer(double depth);
  void ShiftTileLayer(double depth, double dx, double dy);
  void SetTileLayerDepth(double depth, double new_depth);
  void SortTilesByDepth();

 private:
  // The settings both stored forms begin with: caption to creation code.
  void ReadSettings(CStream& stream);
  using InstanceList = std::vector<CInstance*>;
  void SizeObjectLists(std::vector<InstanceList>& lists) const;
  // Empties each list, keeping its storage, and sizes the lists to the objects.
  void EmptyLists(std::vector<InstanceList>& lists);
  template <class Keep>
  int32_t KeepTiles(Keep keep);

  std::array<CBack, ROOM_LAYER_COUNT> backs_{};
  std::array<CView, ROOM_VIEW_COUNT> views_{};
  std::vector<std::unique_ptr<CInstance>> instances_;
  std::vector<std::unique_ptr<CInstance>> deactivated_;
  std::vector<InstanceList> exact_lists_;
  std::vector<InstanceList> object_lists_;
  // The walk up the parents in AddToObjectLists: per object, the number of the last walk
  // that met it.
  std::vector<uint32_t> walk_marks_;
  uint32_t walk_number_ = 0;
  uint64_t lists_version_ = 0;
  std::vector<RTile> tiles_;
  int32_t last_found_tile_ = -1;
};

}  // namespace qv
