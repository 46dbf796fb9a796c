// A time line: moments, each a step number with its own action list, kept in strictly
// ascending step order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/model/Event_Class.h"

namespace qv {

class CStream;

constexpr int32_t TIMELINE_VERSION = 500;

class CTimeLine {
 public:
  CTimeLine() = default;
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  int32_t Count() const { return count_; }
  // Frees every moment (the engine side of timeline_clear).
  void Clear();
  // Version 500, the count, then per moment its step and its event record. False for
  // another version or a damaged record; the time line is then left empty.
  bool LoadFromStream(CStream& stream);
  // Compiles each moment's actions with the event type of a moment and the moment's step
  // as event number (left set afterwards); false at the first failure, which the action
  // compiler has already reported.
  bool CompileMoments();

  // Null / 0 when position is not a moment.
  CEvent* GetMomentEvent(int32_t position) const;
  // The same event shared: it outlives the moment's removal while the share is held.
  std::shared_ptr<CEvent> ShareMomentEvent(int32_t position) const;
  int32_t GetMomentTime(int32_t position) const;
  // The position whose step is exactly step; -1 when none.
  int32_t FindMoment(int32_t step) const;
  // -1 without moments; Count() when every step lies below position; else the first
  // position whose step >= position.
  int32_t FindFirstMomentAtOrAfter(double position) const;
  // -1 without moments or when the first step lies above position; else the last
  // position whose step <= position.
  int32_t FindLastMomentAtOrBefore(double position) const;
  // Inserts an empty moment at its sorted place; an existing moment of that step is
  // kept as it is.
  void AddMoment(int32_t step);
  // Removes the moment of that step, if any.
  void DeleteMoment(int32_t step);

 private:
  // The first position whose step >= step; count_ when none.
  int32_t LowerBound(int32_t step) const;

  // Position i belongs to moment i. Shared with a moment being performed, so that
  // removing the moment from inside its own actions leaves them intact until they end.
  std::vector<std::shared_ptr<CEvent>> events_;
  std::vector<int32_t> times_;                   // parallel to events_
  int32_t count_ = 0;
};

}  // namespace qv
