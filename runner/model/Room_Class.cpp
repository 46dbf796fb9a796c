#include "runner/model/Room_Class.h"

#include <algorithm>

#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Depth_Order.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

// Stored sizes of the fixed records of a room definition.
constexpr int64_t DEFINITION_LAYER_BYTES = 10 * 4;
constexpr int64_t DEFINITION_VIEW_BYTES = 14 * 4;
constexpr int64_t DEFINITION_INSTANCE_BYTES = 5 * 4;  // x, y, object, id, code length
constexpr int64_t STATE_LAYER_BYTES = 6 * 4 + 7 * 8;
constexpr int64_t STATE_VIEW_BYTES = 14 * 4 + 8;
constexpr int64_t STATE_INSTANCE_MIN_BYTES = 4;

// The stored number of layers or views: every one is read, the first 8 are kept (a
// room has exactly 8; a stored count other than that is read through, not refused).
template <class Item, size_t N, class Read>
void ReadFixedList(CStream& stream, std::array<Item, N>& items, int64_t min_bytes, Read read) {
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, min_bytes);
  for (int32_t i = 0; i < count; ++i) {
    Item item;
    read(item);
    if (i < static_cast<int32_t>(N)) items[static_cast<size_t>(i)] = item;
  }
}

// The two stored forms of a layer and a view: the room definition's, and the saved
// state's, which adds what a running room changes (real places and speeds, the scales,
// blend and alpha of a layer; the angle of a view).
enum class RStoredForm { Definition, State };

// Reads one layer; for the definition form, gives its stretch flag (which the state
// form keeps as the scales instead).
bool ReadLayer(CStream& stream, CBack& b, RStoredForm form) {
  const bool state = form == RStoredForm::State;
  b.visible = stream.ReadBoolean();
  b.foreground = stream.ReadBoolean();
  b.index = stream.ReadInteger();
  b.x = state ? stream.ReadReal() : stream.ReadInteger();
  b.y = state ? stream.ReadReal() : stream.ReadInteger();
  b.htiled = stream.ReadBoolean();
  b.vtiled = stream.ReadBoolean();
  if (state) {
    b.xscale = stream.ReadReal();
    b.yscale = stream.ReadReal();
  }
  b.hspeed = state ? stream.ReadReal() : stream.ReadInteger();
  b.vspeed = state ? stream.ReadReal() : stream.ReadInteger();
  if (!state) return stream.ReadBoolean();
  b.blend = stream.ReadInteger();
  b.alpha = stream.ReadReal();
  return false;
}

// Writes one layer in the state form.
void WriteLayer(CStream& stream, const CBack& b) {
  stream.WriteBoolean(b.visible);
  stream.WriteBoolean(b.foreground);
  stream.WriteInteger(b.index);
  stream.WriteReal(b.x);
  stream.WriteReal(b.y);
  stream.WriteBoolean(b.htiled);
  stream.WriteBoolean(b.vtiled);
  stream.WriteReal(b.xscale);
  stream.WriteReal(b.yscale);
  stream.WriteReal(b.hspeed);
  stream.WriteReal(b.vspeed);
  stream.WriteInteger(b.blend);
  stream.WriteReal(b.alpha);
}

void ReadView(CStream& stream, CView& v, RStoredForm form) {
  v.visible = stream.ReadBoolean();
  for (int32_t* value : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport}) {
    *value = stream.ReadInteger();
  }
  if (form == RStoredForm::State) v.angle = stream.ReadReal();
  for (int32_t* value : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object}) *value = stream.ReadInteger();
}

// Writes one view in the state form.
void WriteView(CStream& stream, const CView& v) {
  stream.WriteBoolean(v.visible);
  for (int32_t value : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport}) {
    stream.WriteInteger(value);
  }
  stream.WriteReal(v.angle);
  for (int32_t value : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object}) stream.WriteInteger(value);
}

}  // namespace

CRoom::CRoom() { Clear(); }

CRoom::~CRoom() { Clear(); }

void CRoom::Clear() {
  room_caption.clear();
  room_speed = 30;
  room_width = 640;
  room_height = 480;
  room_persistent = false;
  background_color = 12632256;
  background_showcolor = true;
  view_enabled = false;
  creation_code.clear();
  backs_.fill(CBack{});
  views_.fill(CView{});
  // The lists refer to the instances: empty them before the instances go.
  ClearExactObjectLists();
  ClearObjectLists();
  instances_.clear();
  deactivated_.clear();
  tiles_.clear();
  last_found_tile_ = -1;
}

void CRoom::Assign(const CRoom* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  room_caption = source->room_caption;
  room_speed = source->room_speed;
  room_width = source->room_width;
  room_height = source->room_height;
  room_persistent = source->room_persistent;
  background_color = source->background_color;
  background_showcolor = source->background_showcolor;
  view_enabled = source->view_enabled;
  creation_code = source->creation_code;
  backs_ = source->backs_;
  views_ = source->views_;
  auto copy = [](const std::vector<std::unique_ptr<CInstance>>& from,
                 std::vector<std::unique_ptr<CInstance>>& to) {
    to.reserve(from.size());
    for (const auto& inst : from) {
      auto made = std::make_unique<CInstance>(0, 0.0, 0.0, 0);
      made->Assign(*inst);
      to.push_back(std::move(made));
    }
  };
  copy(source->instances_, instances_);
  copy(source->deactivated_, deactivated_);
  tiles_ = source->tiles_;
  RebuildExactObjectLists();
  RebuildObjectLists();
}

CBack* CRoom::GetBack(int32_t i) {
  return i >= 0 && i < ROOM_LAYER_COUNT ? &backs_[static_cast<size_t>(i)] : nullptr;
}
CView* CRoom::GetView(int32_t i) {
  return i >= 0 && i < ROOM_VIEW_COUNT ? &views_[static_cast<size_t>(i)] : nullptr;
}
const CBack* CRoom::GetBack(int32_t i) const { return const_cast<CRoom*>(this)->GetBack(i); }
const CView* CRoom::GetView(int32_t i) const { return const_cast<CRoom*>(this)->GetView(i); }

CInstance* CRoom::GetDeactivatedInstance(int32_t i) const {
  return i >= 0 && i < GetDeactivatedCount() ? deactivated_[static_cast<size_t>(i)].get() : nullptr;
}

CInstance* CRoom::AddInstance(int32_t object, double x, double y) {
  ++GameState.LastInstanceId;
  instances_.push_back(std::make_unique<CInstance>(GameState.LastInstanceId, x, y, object));
  CInstance* inst = instances_.back().get();
  AddToExactObjectList(inst);
  AddToObjectLists(inst);
  return inst;
}

void CRoom::ClearInstances() {
  ClearExactObjectLists();
  ClearObjectLists();
  instances_.clear();
}

namespace {
CInstance* ListEntry(const std::vector<std::vector<CInstance*>>& lists, int32_t object, int32_t j) {
  if (object < 0 || object >= static_cast<int32_t>(lists.size())) return nullptr;
  const auto& list = lists[static_cast<size_t>(object)];
  return j >= 0 && j < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(j)] : nullptr;
}
int32_t ListCount(const std::vector<std::vector<CInstance*>>& lists, int32_t object) {
  if (object < 0 || object >= static_cast<int32_t>(lists.size())) return 0;
  return static_cast<int32_t>(lists[static_cast<size_t>(object)].size());
}
}  // namespace

int32_t CRoom::GetObjectInstanceCount(int32_t object) const { return ListCount(object_lists_, object); }
CInstance* CRoom::GetObjectInstance(int32_t object, int32_t j) const {
  return ListEntry(object_lists_, object, j);
}

void CRoom::SizeObjectLists(std::vector<InstanceList>& lists) const {
  lists.resize(static_cast<size_t>(std::max(GetObjectCount(), 0)));
}

void CRoom::ClearExactObjectLists() {
  ++lists_version_;
  exact_lists_.clear();
  SizeObjectLists(exact_lists_);
}

void CRoom::ClearObjectLists() {
  ++lists_version_;
  object_lists_.clear();
  SizeObjectLists(object_lists_);
}

void CRoom::RebuildExactObjectLists() {
  EmptyLists(exact_lists_);
  for (const auto& inst : instances_) AddToExactObjectList(inst.get());
}

void CRoom::RebuildObjectLists() {
  EmptyLists(object_lists_);
  for (const auto& inst : instances_) AddToObjectLists(inst.get());
}

void CRoom::EmptyLists(std::vector<InstanceList>& lists) {
  // The lists keep their storage: a list is refilled to about the size it had.
  ++lists_version_;
  for (InstanceList& list : lists) list.clear();
  SizeObjectLists(lists);
}

void CRoom::AddToExactObjectList(CInstance* instance) {
  SizeObjectLists(exact_lists_);
  const int32_t o = instance->object_index;
  // An instance outside the object slots has no exact list to stand in.
  if (o < 0 || o >= static_cast<int32_t>(exact_lists_.size())) return;
  exact_lists_[static_cast<size_t>(o)].push_back(instance);
}

void CRoom::AddToObjectLists(CInstance* instance) {
  SizeObjectLists(object_lists_);
  const int32_t objects = static_cast<int32_t>(object_lists_.size());
  // A loop in the parents must neither hang the room nor list an instance twice: the
  // walk stops at the first object it has seen before. An object is seen when its mark
  // holds this walk's number, so no walk clears the marks.
  if (walk_marks_.size() != static_cast<size_t>(objects)) {
    walk_marks_.assign(static_cast<size_t>(objects), 0);
    walk_number_ = 0;
  }
  if (++walk_number_ == 0) {
    std::fill(walk_marks_.begin(), walk_marks_.end(), 0);
    walk_number_ = 1;
  }
  int32_t b = instance->object_index;
  while (b >= 0 && b < objects && ObjectExists(b) && walk_marks_[static_cast<size_t>(b)] != walk_number_) {
    walk_marks_[static_cast<size_t>(b)] = walk_number_;
    object_lists_[static_cast<size_t>(b)].push_back(instance);
    b = GetObjectResource(b)->parent_index;
  }
}

void CRoom::SortInstancesByDepth() {
  SortByDepthDescending(instances_, [](const std::unique_ptr<CInstance>& inst) { return inst->depth; });
}

void CRoom::PurgeDestroyedInstances() {
  const auto first = std::find_if(instances_.begin(), instances_.end(),
                                  [](const std::unique_ptr<CInstance>& inst) { return inst->deleted; });
  if (first == instances_.end()) return;
  // The lists refer to the instances about to go; they keep their storage.
  EmptyLists(exact_lists_);
  EmptyLists(object_lists_);
  instances_.erase(std::remove_if(first, instances_.end(),
                                  [](const std::unique_ptr<CInstance>& inst) { return inst->deleted; }),
                   instances_.end());
  RebuildExactObjectLists();
  RebuildObjectLists();
}

namespace {
// Moves the entries of from that leave (per leaves) to the end of to, in their order, and
// closes the gaps in from, keeping the order of those that stay: one pass, in place.
template <class Leaves>
void MoveLeaving(std::vector<std::unique_ptr<CInstance>>& from, std::vector<std::unique_ptr<CInstance>>& to,
                 Leaves leaves) {
  size_t kept = 0;
  for (size_t k = 0; k < from.size(); ++k) {
    if (leaves(*from[k])) to.push_back(std::move(from[k]));
    else if (kept++ != k) from[kept - 1] = std::move(from[k]);
  }
  from.resize(kept);
}
}  // namespace

void CRoom::ApplyInstanceActivation() {
  const auto isOff = [](const CInstance& inst) { return inst.deactivated; };
  const auto isOn = [](const CInstance& inst) { return !inst.deactivated; };
  const bool leaving = std::any_of(instances_.begin(), instances_.end(), [&](const auto& p) { return isOff(*p); });
  const bool coming = std::any_of(deactivated_.begin(), deactivated_.end(), [&](const auto& p) { return isOn(*p); });
  if (!leaving && !coming) return;
  // The re-activated come at the end of the active list, in their order; then the newly
  // deactivated go to the end of the deactivated list, in theirs.
  if (coming) MoveLeaving(deactivated_, instances_, isOn);
  if (leaving) MoveLeaving(instances_, deactivated_, isOff);
  RebuildExactObjectLists();
  RebuildObjectLists();
}

void CRoom::MoveBackgrounds() {
  for (CBack& back : backs_) {
    back.x += back.hspeed;
    back.y += back.vspeed;
  }
}

void CRoom::ReadSettings(CStream& stream) {
  room_caption = stream.ReadString();
  room_width = stream.ReadInteger();
  room_height = stream.ReadInteger();
  room_speed = stream.ReadInteger();
  room_persistent = stream.ReadBoolean();
  background_color = stream.ReadInteger();
  background_showcolor = stream.ReadBoolean();
  creation_code = stream.ReadString();
}

bool CRoom::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != ROOM_DEFINITION_VERSION) return false;
  ReadSettings(stream);
  ReadFixedList(stream, backs_, DEFINITION_LAYER_BYTES, [&](CBack& b) {
    const bool stretch = ReadLayer(stream, b, RStoredForm::Definition);
    // A stretched layer fills the room; the scales stay 1 without an image to scale.
    const CBackground* image = stretch ? GetBackground(b.index) : nullptr;
    if (image != nullptr && image->GetWidth() >= 1) {
      b.xscale = static_cast<double>(room_width) / image->GetWidth();
      if (image->GetHeight() >= 1) b.yscale = static_cast<double>(room_height) / image->GetHeight();
    }
  });
  view_enabled = stream.ReadBoolean();
  ReadFixedList(stream, views_, DEFINITION_VIEW_BYTES, [&](CView& v) { ReadView(stream, v, RStoredForm::Definition); });
  const int32_t n = stream.ReadInteger();
  CheckStoredCount(stream, n, DEFINITION_INSTANCE_BYTES);
  instances_.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = stream.ReadInteger();
    const int32_t y = stream.ReadInteger();
    const int32_t object = stream.ReadInteger();
    const int32_t id = stream.ReadInteger();
    auto inst = std::make_unique<CInstance>(id, x, y, object);
    inst->creation_code = stream.ReadString();
    instances_.push_back(std::move(inst));
  }
  const int32_t m = stream.ReadInteger();
  CheckStoredCount(stream, m, DEFINITION_TILE_BYTES);
  tiles_.reserve(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) tiles_.push_back(ReadDefinitionTile(stream));
  RebuildExactObjectLists();
  RebuildObjectLists();
  return true;
}

void CRoom::SaveState(CStream& stream) const {
  stream.WriteInteger(ROOM_STATE_VERSION);
  stream.WriteString(room_caption);
  stream.WriteInteger(room_width);
  stream.WriteInteger(room_height);
  stream.WriteInteger(room_speed);
  stream.WriteBoolean(room_persistent);
  stream.WriteInteger(background_color);
  stream.WriteBoolean(background_showcolor);
  stream.WriteString(creation_code);
  stream.WriteInteger(ROOM_LAYER_COUNT);
  for (const CBack& b : backs_) WriteLayer(stream, b);
  stream.WriteBoolean(view_enabled);
  stream.WriteInteger(ROOM_VIEW_COUNT);
  for (const CView& v : views_) WriteView(stream, v);
  stream.WriteInteger(GetInstanceCount());
  for (const auto& inst : instances_) inst->SaveToStream(stream);
  stream.WriteInteger(GetDeactivatedCount());
  for (const auto& inst : deactivated_) inst->SaveToStream(stream);
  stream.WriteInteger(GetTileCount());
  for (const RTile& tile : tiles_) WriteStateTile(stream, tile);
}

bool CRoom::LoadState(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != ROOM_STATE_VERSION) return false;
  ReadSettings(stream);
  ReadFixedList(stream, backs_, STATE_LAYER_BYTES, [&](CBack& b) { ReadLayer(stream, b, RStoredForm::State); });
  view_enabled = stream.ReadBoolean();
  ReadFixedList(stream, views_, STATE_VIEW_BYTES, [&](CView& v) { ReadView(stream, v, RStoredForm::State); });
  for (auto* list : {&instances_, &deactivated_}) {
    const int32_t n = stream.ReadInteger();
    CheckStoredCount(stream, n, STATE_INSTANCE_MIN_BYTES);
    for (int32_t i = 0; i < n; ++i) {
      auto inst = std::make_unique<CInstance>(0, 0.0, 0.0, 0);
      inst->LoadFromStream(stream);
      list->push_back(std::move(inst));
    }
  }
  const int32_t m = stream.ReadInteger();
  CheckStoredCount(stream, m, STATE_TILE_BYTES);
  tiles_.reserve(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) tiles_.push_back(ReadStateTile(stream));
  RebuildExactObjectLists();
  RebuildObjectLists();
  return true;
}

}  // namespace qv
