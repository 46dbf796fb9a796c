// The depth order of a room's instances and tiles: larger depth first, equal depths in
// the order they stood in.
//
// This is the order an insertion sort that moves an item back past every item of a
// smaller depth gives. Without a NaN depth that is a stable sort; a NaN depth compares
// with nothing, so it stops the items that move back past it, and only that insertion
// sort gives the order a NaN leaves: the rare list holding one is sorted by it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace qv {

template <class T, class DepthOf>
void SortByDepthDescending(std::vector<T>& items, DepthOf depth_of) {
  const size_t n = items.size();
  bool sorted = true;
  bool nan = false;
  for (size_t i = 0; i < n; ++i) {
    const double d = depth_of(items[i]);
    nan = nan || std::isnan(d);
    if (i > 0) sorted = sorted && d <= depth_of(items[i - 1]);
  }
  if (sorted) return;
  if (!nan) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return depth_of(a) > depth_of(b); });
    return;
  }
  for (size_t i = 1; i < n; ++i) {
    for (size_t j = i; j > 0 && depth_of(items[j]) > depth_of(items[j - 1]); --j) std::swap(items[j], items[j - 1]);
  }
}

}  // namespace qv
