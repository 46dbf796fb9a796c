// A sequence of items addressed by position whose access, insertion and removal at any
// position take time logarithmic in its length: a B+ tree whose inner nodes count the
// items below their children and keep a copy of each child's first item. An insertion
// or removal moves (never copies) at most one leaf's items, and copies no more than one
// item into each inner node on its way, so long sequences of strings cost no more to
// grow than short ones.
//
// CountLeading finds where a predicate that holds for a leading run of the items stops
// holding by going down the tree once, comparing with the children's first items.
//
// A CSequenceReader reads many positions in a row, as a binary search does, and goes
// down the tree only when a position leaves the leaf it read last.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

template <typename T>
class CSequenceReader;

template <typename T>
class CIndexedSequence {
 public:
  CIndexedSequence() = default;
  CIndexedSequence(const CIndexedSequence& other) { CopyFrom(other); }
  // A move leaves the source empty.
  CIndexedSequence(CIndexedSequence&& other) noexcept { *this = std::move(other); }
  CIndexedSequence& operator=(const CIndexedSequence& other) {
    if (this != &other) {
      CIndexedSequence copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  CIndexedSequence& operator=(CIndexedSequence&& other) noexcept {
    if (this != &other) {
      root_ = std::move(other.root_);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }

  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  // Position i must be below Size().
  const T& At(size_t i) const {
    const Node* leaf = Locate(i);
    return leaf->items[i];
  }
  // Position i must be below Size().
  void Set(size_t i, T item) { SetIn(*root_, i, std::move(item)); }

  // How many leading items satisfy holds(const T&), for a predicate that holds for the
  // items up to some position and for none after it.
  template <typename Holds>
  size_t CountLeading(Holds holds) const {
    if (!root_) return 0;
    size_t base = 0;
    const Node* n = root_.get();
    while (!n->leaf) {
      const size_t k = CountHolding(n->firsts, holds);
      if (k == 0) return base;
      if (k > 1) base += n->ends[k - 2];
      n = n->children[k - 1].get();
    }
    return base + CountHolding(n->items, holds);
  }

  // Position i may be Size() (the end); the items from i on move up by one.
  void Insert(size_t i, T item) {
    if (!root_) root_ = NewNode(true);
    std::unique_ptr<Node> right = InsertInto(*root_, i, std::move(item));
    if (right) {
      std::unique_ptr<Node> root = NewNode(false);
      root->ends.push_back(CountOf(*root_));
      root->ends.push_back(root->ends[0] + CountOf(*right));
      root->firsts.push_back(FirstOf(*root_));
      root->firsts.push_back(FirstOf(*right));
      root->children.push_back(std::move(root_));
      root->children.push_back(std::move(right));
      root_ = std::move(root);
    }
    ++size_;
  }
  void PushBack(T item) { Insert(size_, std::move(item)); }

  // Position i must be below Size(); the items after it move down by one.
  void Erase(size_t i) {
    EraseFrom(*root_, i);
    --size_;
    if (size_ == 0) {
      root_.reset();
      return;
    }
    while (!root_->leaf && root_->children.size() == 1) root_ = std::move(root_->children[0]);
  }

  void Clear() {
    root_.reset();
    size_ = 0;
  }

  // f(const T&) for every item in order.
  template <typename F>
  void ForEach(F f) const {
    if (root_) Visit(*root_, f);
  }

 private:
  friend class CSequenceReader<T>;

  static constexpr size_t kLeafMax = 256;  // items in a leaf
  static constexpr size_t kInnerMax = 32;  // children of an inner node
  // A node with fewer than this many entries is merged with a neighbour that has room.
  static constexpr size_t kLeafLow = kLeafMax / 4;
  static constexpr size_t kInnerLow = kInnerMax / 4;

  struct Node {
    bool leaf = true;
    std::vector<T> items;                         // a leaf's items
    std::vector<std::unique_ptr<Node>> children;  // an inner node's children
    std::vector<size_t> ends;                     // the items under children 0 to k
    std::vector<T> firsts;                        // the first item under each child
  };

  static std::unique_ptr<Node> NewNode(bool leaf) {
    auto n = std::make_unique<Node>();
    n->leaf = leaf;
    return n;
  }

  static size_t CountOf(const Node& n) {
    if (n.leaf) return n.items.size();
    return n.ends.back();
  }
  // A node holds at least one item.
  static const T& FirstOf(const Node& n) { return n.leaf ? n.items.front() : n.firsts.front(); }

  // How many leading entries of items satisfy holds (a halving search).
  template <typename Holds>
  static size_t CountHolding(const std::vector<T>& items, Holds& holds) {
    size_t low = 0, high = items.size();
    while (low < high) {
      const size_t mid = low + (high - low) / 2;
      if (holds(items[mid])) low = mid + 1; else high = mid;
    }
    return low;
  }

  static void SetIn(Node& n, size_t i, T&& item) {
    if (n.leaf) {
      n.items[i] = std::move(item);
      return;
    }
    const size_t c = ChildAt(n, i, false);
    SetIn(*n.children[c], i, std::move(item));
    n.firsts[c] = FirstOf(*n.children[c]);
  }

  // The leaf that holds position i, with i made relative to it.
  const Node* Locate(size_t& i) const {
    const Node* parent = nullptr;
    size_t parent_start = 0;
    return Locate(i, parent, parent_start);
  }
  // The same, with the leaf's parent (null for a leaf at the root) and the position of
  // the parent's first item.
  const Node* Locate(size_t& i, const Node*& parent, size_t& parent_start) const {
    const size_t position = i;
    parent = nullptr;
    const Node* n = root_.get();
    while (!n->leaf) {
      parent = n;
      parent_start = position - i;
      n = n->children[ChildAt(*n, i, false)].get();
    }
    return n;
  }

  // How many of the ascending ends are at most i: a halving search whose steps are
  // conditional moves, since a mispredicted branch costs more than the search.
  static size_t CountNotAbove(const std::vector<size_t>& ends, size_t i) {
    const size_t* base = ends.data();
    size_t length = ends.size();
    while (length > 1) {
      const size_t half = length / 2;
      base = base[half - 1] <= i ? base + half : base;
      length -= half;
    }
    return static_cast<size_t>(base - ends.data()) + (*base <= i ? 1 : 0);
  }

  // The child of an inner node holding position i (a child's end counting as outside
  // it, or inside when at_end), with i made relative to it.
  static size_t ChildAt(const Node& n, size_t& i, bool at_end) {
    size_t c = 0;
    if (at_end) {
      c = i == 0 ? 0 : CountNotAbove(n.ends, i - 1);
      if (c == n.ends.size()) c = n.ends.size() - 1;
    } else {
      c = CountNotAbove(n.ends, i);
    }
    if (c > 0) i -= n.ends[c - 1];
    return c;
  }

  // Adds one (grow) or takes one away from the ends of children from on.
  static void AddToEnds(Node& n, size_t from, bool grow) {
    for (size_t k = from; k < n.ends.size(); ++k) {
      if (grow) ++n.ends[k]; else --n.ends[k];
    }
  }

  // Inserts at position i of the subtree n; the new right half when n split.
  static std::unique_ptr<Node> InsertInto(Node& n, size_t i, T&& item) {
    if (n.leaf) {
      n.items.insert(n.items.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
      if (n.items.size() <= kLeafMax) return nullptr;
      std::unique_ptr<Node> right = NewNode(true);
      const auto half = n.items.begin() + static_cast<std::ptrdiff_t>(n.items.size() / 2);
      right->items.assign(std::make_move_iterator(half), std::make_move_iterator(n.items.end()));
      n.items.erase(half, n.items.end());
      return right;
    }
    // A position at a child's end goes to that child, so that appending stays in the
    // last leaf.
    const size_t c = ChildAt(n, i, true);
    std::unique_ptr<Node> split = InsertInto(*n.children[c], i, std::move(item));
    AddToEnds(n, c, true);
    n.firsts[c] = FirstOf(*n.children[c]);
    if (!split) return nullptr;
    const size_t moved = CountOf(*split);
    n.firsts.insert(n.firsts.begin() + static_cast<std::ptrdiff_t>(c + 1), FirstOf(*split));
    n.children.insert(n.children.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(split));
    const size_t end = n.ends[c];
    n.ends.insert(n.ends.begin() + static_cast<std::ptrdiff_t>(c + 1), end);
    n.ends[c] -= moved;
    if (n.children.size() <= kInnerMax) return nullptr;
    std::unique_ptr<Node> right = NewNode(false);
    const size_t half = n.children.size() / 2;
    const size_t base = n.ends[half - 1];
    right->children.assign(std::make_move_iterator(n.children.begin() + static_cast<std::ptrdiff_t>(half)),
                           std::make_move_iterator(n.children.end()));
    for (size_t k = half; k < n.ends.size(); ++k) right->ends.push_back(n.ends[k] - base);
    right->firsts.assign(std::make_move_iterator(n.firsts.begin() + static_cast<std::ptrdiff_t>(half)),
                         std::make_move_iterator(n.firsts.end()));
    n.children.erase(n.children.begin() + static_cast<std::ptrdiff_t>(half), n.children.end());
    n.ends.erase(n.ends.begin() + static_cast<std::ptrdiff_t>(half), n.ends.end());
    n.firsts.erase(n.firsts.begin() + static_cast<std::ptrdiff_t>(half), n.firsts.end());
    return right;
  }

  static size_t Entries(const Node& n) { return n.leaf ? n.items.size() : n.children.size(); }

  // Moves the entries of child c + 1 into child c and drops child c + 1.
  static void MergeChildren(Node& n, size_t c) {
    Node& left = *n.children[c];
    Node& right = *n.children[c + 1];
    if (left.leaf) {
      left.items.insert(left.items.end(), std::make_move_iterator(right.items.begin()),
                        std::make_move_iterator(right.items.end()));
    } else {
      const size_t base = CountOf(left);
      left.children.insert(left.children.end(), std::make_move_iterator(right.children.begin()),
                           std::make_move_iterator(right.children.end()));
      for (size_t e : right.ends) left.ends.push_back(base + e);
      left.firsts.insert(left.firsts.end(), std::make_move_iterator(right.firsts.begin()),
                         std::make_move_iterator(right.firsts.end()));
    }
    n.children.erase(n.children.begin() + static_cast<std::ptrdiff_t>(c + 1));
    n.ends.erase(n.ends.begin() + static_cast<std::ptrdiff_t>(c));
    n.firsts.erase(n.firsts.begin() + static_cast<std::ptrdiff_t>(c + 1));
  }

  static void EraseFrom(Node& n, size_t i) {
    if (n.leaf) {
      n.items.erase(n.items.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    const size_t c = ChildAt(n, i, false);
    EraseFrom(*n.children[c], i);
    AddToEnds(n, c, false);
    const Node& child = *n.children[c];
    const size_t low = child.leaf ? kLeafLow : kInnerLow;
    const size_t max = child.leaf ? kLeafMax : kInnerMax;
    if (Entries(child) == 0) {
      n.children.erase(n.children.begin() + static_cast<std::ptrdiff_t>(c));
      n.ends.erase(n.ends.begin() + static_cast<std::ptrdiff_t>(c));
      n.firsts.erase(n.firsts.begin() + static_cast<std::ptrdiff_t>(c));
      return;
    }
    n.firsts[c] = FirstOf(child);
    if (Entries(child) < low) {
      if (c + 1 < n.children.size() && Entries(child) + Entries(*n.children[c + 1]) <= max) {
        MergeChildren(n, c);
      } else if (c > 0 && Entries(child) + Entries(*n.children[c - 1]) <= max) {
        MergeChildren(n, c - 1);
      }
    }
  }

  void CopyFrom(const CIndexedSequence& other) {
    other.ForEach([this](const T& item) { PushBack(item); });
  }

  template <typename F>
  static void Visit(const Node& n, F& f) {
    if (n.leaf) {
      for (const T& item : n.items) f(item);
      return;
    }
    for (const auto& child : n.children) Visit(*child, f);
  }

  std::unique_ptr<Node> root_;
  size_t size_ = 0;
};

// Reads positions of a sequence that does not change while the reader lives. Besides the
// leaf read last it keeps that leaf's parent: a halving search soon narrows to the
// leaves of one parent, and going from there to a neighbouring leaf takes one step
// instead of a walk down from the root.
template <typename T>
class CSequenceReader {
 public:
  explicit CSequenceReader(const CIndexedSequence<T>& sequence) : sequence_(sequence) {}

  __attribute__((always_inline)) const T& operator[](size_t i) {
    // One unsigned comparison tells a position inside the leaf read last.
    if (i - start_ >= length_) Move(i);
    return items_[i - start_];
  }

 private:
  using Node = typename CIndexedSequence<T>::Node;

  __attribute__((noinline)) void Move(size_t i) {
    size_t offset = i;
    const Node* leaf = nullptr;
    if (parent_ != nullptr && i - parent_start_ < parent_length_) {
      offset = i - parent_start_;
      leaf = parent_->children[CIndexedSequence<T>::ChildAt(*parent_, offset, false)].get();
    } else {
      leaf = sequence_.Locate(offset, parent_, parent_start_);
      if (parent_ != nullptr) parent_length_ = parent_->ends.back();
    }
    start_ = i - offset;
    length_ = leaf->items.size();
    items_ = leaf->items.data();
  }

  const CIndexedSequence<T>& sequence_;
  const T* items_ = nullptr;
  size_t start_ = 0;
  size_t length_ = 0;  // none read yet: every position misses
  const Node* parent_ = nullptr;
  size_t parent_start_ = 0;
  size_t parent_length_ = 0;
};

}  // namespace qv
