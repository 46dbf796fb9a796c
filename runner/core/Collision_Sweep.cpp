#include "runner/core/Collision_Sweep.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>
#include <vector>

#include "runner/core/Instance_Class.h"
#include "runner/core/Room_Class.h"

namespace qv {

namespace {

using Pair = std::pair<int32_t, int32_t>;  // list positions ia < jb

// A box whose right or bottom side is the largest integer is met by every instance: the
// exact test of such a box is left to the instances' own collision test.
bool Wild(const RBox& b) { return b.right == INT_MAX || b.bottom == INT_MAX; }

// The overlap the instances' own collision test begins with, for boxes that are not wild.
bool Overlap(const RBox& a, const RBox& b) {
  return b.left <= a.right && a.left <= b.right && b.top <= a.bottom && a.top <= b.bottom;
}

class CSweep {
 public:
  CSweep(CRoom& room, int32_t object) : room_(room), object_(object) {
    count_ = room.GetExactObjectInstanceCount(object);
    // Boxes that overlap by the thousand (instances without a sprite all share one box)
    // make more pairs than are worth keeping: past this many the plain walk goes on.
    limit_ = 64 * static_cast<size_t>(count_) + (size_t{1} << 20);
    Snapshot();
    pairs_ = AllPairs();
  }

  void Run(bool (*pending)(), void (*collide)(CInstance&, CInstance&)) {
    Pair last{-1, -1};
    int32_t skipping = -1;  // the ia whose remaining pairs are skipped
    while (next_ < pairs_.size() || crowded_) {
      if (crowded_) {
        WalkAllPairs(last, skipping, pending, collide);
        return;
      }
      if (CInstance::BoxChanges() != box_changes_ || room_.GetListsVersion() != lists_version_) {
        Refresh(last);
        continue;
      }
      const Pair p = pairs_[next_++];
      last = p;
      if (pending()) return;
      if (p.first == skipping) continue;
      CInstance* i = room_.GetExactObjectInstance(object_, p.first);
      if (!i || !i->IsLive()) {
        skipping = p.first;
        continue;
      }
      CInstance* j = room_.GetExactObjectInstance(object_, p.second);
      if (j) collide(*i, *j);
    }
  }

 private:
  // Every pair after last, as the list is now, skipping the rest of skipping's pairs.
  void WalkAllPairs(const Pair& last, int32_t skipping, bool (*pending)(), void (*collide)(CInstance&, CInstance&)) {
    for (int32_t ia = std::max(last.first, 0); ia < count_; ++ia) {
      if (ia == skipping) continue;
      for (int32_t jb = ia == last.first ? last.second + 1 : ia; jb < count_; ++jb) {
        if (pending()) return;
        CInstance* i = room_.GetExactObjectInstance(object_, ia);
        if (!i || !i->IsLive()) break;
        CInstance* j = room_.GetExactObjectInstance(object_, jb);
        if (j) collide(*i, *j);
      }
    }
  }

  // Keeps pairs, or gives up the sweep when there are too many.
  bool Keep(std::vector<Pair>& pairs) {
    if (pairs.size() <= limit_) return true;
    crowded_ = true;
    pairs.clear();
    return false;
  }

  void Snapshot() {
    instances_.assign(static_cast<size_t>(count_), nullptr);
    boxes_.assign(static_cast<size_t>(count_), RBox{});
    for (int32_t k = 0; k < count_; ++k) {
      CInstance* inst = room_.GetExactObjectInstance(object_, k);
      instances_[static_cast<size_t>(k)] = inst;
      if (inst) boxes_[static_cast<size_t>(k)] = inst->BoundingBox();
    }
    box_changes_ = CInstance::BoxChanges();
    lists_version_ = room_.GetListsVersion();
  }

  bool Meets(int32_t a, int32_t b) const {
    const RBox& x = boxes_[static_cast<size_t>(a)];
    const RBox& y = boxes_[static_cast<size_t>(b)];
    return Wild(x) || Wild(y) || Overlap(x, y);
  }

  // Every pair of present instances whose boxes overlap, in (ia, jb) order: the boxes
  // sorted by their start along the axis where the starts spread the most, each swept
  // against those that start before it ends.
  std::vector<Pair> AllPairs() {
    std::vector<int32_t> tame, wild;
    int64_t xmin = INT64_MAX, xmax = INT64_MIN, ymin = INT64_MAX, ymax = INT64_MIN;
    for (int32_t k = 0; k < count_; ++k) {
      if (!instances_[static_cast<size_t>(k)]) continue;
      const RBox& b = boxes_[static_cast<size_t>(k)];
      (Wild(b) ? wild : tame).push_back(k);
      xmin = std::min<int64_t>(xmin, b.left);
      xmax = std::max<int64_t>(xmax, b.left);
      ymin = std::min<int64_t>(ymin, b.top);
      ymax = std::max<int64_t>(ymax, b.top);
    }
    const bool alongX = xmax - xmin >= ymax - ymin;
    auto start = [&](int32_t k) { return alongX ? boxes_[static_cast<size_t>(k)].left : boxes_[static_cast<size_t>(k)].top; };
    auto end = [&](int32_t k) { return alongX ? boxes_[static_cast<size_t>(k)].right : boxes_[static_cast<size_t>(k)].bottom; };
    std::sort(tame.begin(), tame.end(), [&](int32_t a, int32_t b) { return start(a) < start(b); });
    std::vector<Pair> pairs;
    for (size_t s = 0; s < tame.size(); ++s) {
      const int32_t a = tame[s];
      for (size_t t = s + 1; t < tame.size() && start(tame[t]) <= end(a); ++t) {
        const int32_t b = tame[t];
        if (Overlap(boxes_[static_cast<size_t>(a)], boxes_[static_cast<size_t>(b)]))
          pairs.emplace_back(std::min(a, b), std::max(a, b));
      }
      if (!Keep(pairs)) return pairs;
    }
    for (int32_t w : wild) {
      for (int32_t k = 0; k < count_; ++k) {
        if (k == w || !instances_[static_cast<size_t>(k)]) continue;
        // A pair of two wild boxes is listed once.
        if (Wild(boxes_[static_cast<size_t>(k)]) && k < w) continue;
        pairs.emplace_back(std::min(w, k), std::max(w, k));
      }
      if (!Keep(pairs)) return pairs;
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  // After a change: the pairs still to come (after last) as the boxes and lists are now.
  void Refresh(const Pair& last) {
    std::vector<Pair> rest;
    if (room_.GetListsVersion() != lists_version_) {
      Snapshot();
      for (const Pair& p : AllPairs())
        if (p > last) rest.push_back(p);
      pairs_ = std::move(rest);
      next_ = 0;
      return;
    }
    std::vector<char> moved(static_cast<size_t>(count_), 0);
    std::vector<int32_t> movers;
    for (int32_t k = 0; k < count_; ++k) {
      const CInstance* inst = instances_[static_cast<size_t>(k)];
      if (!inst) continue;
      const RBox now = inst->BoundingBox();
      RBox& then = boxes_[static_cast<size_t>(k)];
      if (now.left == then.left && now.top == then.top && now.right == then.right && now.bottom == then.bottom)
        continue;
      then = now;
      moved[static_cast<size_t>(k)] = 1;
      movers.push_back(k);
    }
    box_changes_ = CInstance::BoxChanges();
    if (movers.empty()) return;
    for (size_t n = next_; n < pairs_.size(); ++n) {
      const Pair& p = pairs_[n];
      if (!moved[static_cast<size_t>(p.first)] && !moved[static_cast<size_t>(p.second)]) rest.push_back(p);
    }
    std::vector<Pair> found;
    for (int32_t m : movers) {
      for (int32_t k = 0; k < count_; ++k) {
        if (k == m || !instances_[static_cast<size_t>(k)]) continue;
        if (moved[static_cast<size_t>(k)] && k < m) continue;  // found from k's side
        const Pair p{std::min(m, k), std::max(m, k)};
        if (p > last && Meets(m, k)) found.push_back(p);
      }
      if (!Keep(found)) return;
    }
    std::sort(found.begin(), found.end());
    pairs_.clear();
    std::merge(rest.begin(), rest.end(), found.begin(), found.end(), std::back_inserter(pairs_));
    next_ = 0;
  }

  CRoom& room_;
  const int32_t object_;
  int32_t count_ = 0;
  std::vector<CInstance*> instances_;  // the list as swept, 0 .. count - 1
  std::vector<RBox> boxes_;            // their boxes as swept
  std::vector<Pair> pairs_;            // the pairs to meet, in order, from next_ on
  size_t next_ = 0;
  size_t limit_ = 0;
  bool crowded_ = false;  // too many pairs: the plain walk goes on
  uint64_t box_changes_ = 0;
  uint64_t lists_version_ = 0;
};

}  // namespace

void CollideWithinObject(CRoom& room, int32_t object, bool (*pending)(), void (*collide)(CInstance&, CInstance&)) {
  CSweep sweep(room, object);
  sweep.Run(pending, collide);
}

}  // namespace qv
