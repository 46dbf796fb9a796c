#include "runner/model/Collision_Sweep.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Class.h"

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
      // An instance made by the events joins the inner walks of the later instances:
      // the plain walk goes on from here, counting the list anew for each of them.
      if (room_.GetExactObjectInstanceCount(object_) > count_ && room_.GetListsVersion() == lists_version_) {
        WalkAllPairs(p, skipping, pending, collide);
        return;
      }
    }
  }

 private:
  // Every pair after last, as the list is now, skipping the rest of skipping's pairs.
  // The instances of the walk are the count_ the sweep began with; each one's partners
  // are counted when its turn begins (last's own turn began with count_).
  void WalkAllPairs(const Pair& last, int32_t skipping, bool (*pending)(), void (*collide)(CInstance&, CInstance&)) {
    for (int32_t ia = std::max(last.first, 0); ia < count_; ++ia) {
      if (ia == skipping) continue;
      const int32_t partners = ia == last.first ? count_ : room_.GetExactObjectInstanceCount(object_);
      for (int32_t jb = ia == last.first ? last.second + 1 : ia; jb < partners; ++jb) {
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

  // Every pair of present instances whose boxes overlap, in (ia, jb) order. The boxes go
  // into the cells of a uniform grid they cover (cells about as large as a common box);
  // a pair is found in the one cell that holds the top left corner of its overlap. Boxes
  // that cover many cells (or are turned inside out) are met with every box instead.
  std::vector<Pair> AllPairs() {
    std::vector<int32_t> tame, loose, wild;
    std::vector<int64_t> widths, heights;
    for (int32_t k = 0; k < count_; ++k) {
      if (!instances_[static_cast<size_t>(k)]) continue;
      const RBox& b = boxes_[static_cast<size_t>(k)];
      if (Wild(b)) {
        wild.push_back(k);
        continue;
      }
      tame.push_back(k);
      widths.push_back(static_cast<int64_t>(b.right) - b.left + 1);
      heights.push_back(static_cast<int64_t>(b.bottom) - b.top + 1);
    }
    int64_t cell = 1;
    if (!tame.empty()) {
      auto median = [](std::vector<int64_t>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
      };
      cell = std::max<int64_t>({1, median(widths), median(heights)});
    }
    auto cellOf = [cell](int64_t v) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); };
    struct RCellEntry {
      int64_t cx, cy;
      int32_t k;
    };
    std::vector<RCellEntry> entries;
    std::vector<int32_t> grid;  // the tame boxes in the grid
    for (int32_t k : tame) {
      const RBox& b = boxes_[static_cast<size_t>(k)];
      const int64_t x0 = cellOf(b.left), x1 = cellOf(b.right), y0 = cellOf(b.top), y1 = cellOf(b.bottom);
      if (b.left > b.right || b.top > b.bottom || x1 - x0 > 3 || y1 - y0 > 3) {
        loose.push_back(k);
        continue;
      }
      grid.push_back(k);
      for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy) entries.push_back({cx, cy, k});
    }
    std::sort(entries.begin(), entries.end(), [](const RCellEntry& a, const RCellEntry& b) {
      return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy;
    });
    std::vector<Pair> pairs;
    for (size_t s = 0; s < entries.size();) {
      size_t e = s;
      while (e < entries.size() && entries[e].cx == entries[s].cx && entries[e].cy == entries[s].cy) ++e;
      for (size_t u = s; u < e; ++u) {
        const RBox& a = boxes_[static_cast<size_t>(entries[u].k)];
        for (size_t v = u + 1; v < e; ++v) {
          const RBox& b = boxes_[static_cast<size_t>(entries[v].k)];
          if (!Overlap(a, b)) continue;
          if (cellOf(std::max(a.left, b.left)) != entries[s].cx || cellOf(std::max(a.top, b.top)) != entries[s].cy)
            continue;
          pairs.emplace_back(std::min(entries[u].k, entries[v].k), std::max(entries[u].k, entries[v].k));
        }
      }
      if (!Keep(pairs)) return pairs;
      s = e;
    }
    for (size_t u = 0; u < loose.size(); ++u) {
      const int32_t a = loose[u];
      auto meet = [&](int32_t b) {
        if (Overlap(boxes_[static_cast<size_t>(a)], boxes_[static_cast<size_t>(b)]))
          pairs.emplace_back(std::min(a, b), std::max(a, b));
      };
      for (int32_t b : grid) meet(b);
      for (size_t v = u + 1; v < loose.size(); ++v) meet(loose[v]);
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
