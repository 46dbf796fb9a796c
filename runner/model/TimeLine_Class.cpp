/*
 * Keeps a time line as two parallel arrays, steps and shared events, with count_ tracking their
 * common length. Loading fills them in the order of the stream; adding and deleting find their
 * place through LowerBound, which relies on ascending steps and keeps them so. Compiling walks the
 * moments by position and puts each step into GameState before that moment's actions are compiled.
 */
#include "runner/model/TimeLine_Class.h"

#include "runner/model/Object_Class.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qv {

void CTimeLine::Clear() {
  events_.clear();
  times_.clear();
  count_ = 0;
}

bool CTimeLine::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != TIMELINE_VERSION) return false;
  const int32_t count = stream.ReadInteger();
  // Must come before the reserves: cast to size_t, a count of -1 would ask for the largest size
  // there is.
  CheckStoredCount(stream, count, 8);  // a step and an event version at least
  times_.reserve(static_cast<size_t>(count));
  events_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t step = stream.ReadInteger();
    auto event = std::make_shared<CEvent>();
    // An event of another version reads as empty and is accepted; a damaged one would
    // leave the following moments reading garbage, so the time line fails instead.
    if (!event->LoadFromStream(stream)) {
      Clear();
      return false;
    }
    times_.push_back(step);
    events_.push_back(std::move(event));
    count_ = i + 1;
  }
  return true;
}

bool CTimeLine::CompileMoments() {
  GameState.CurrentEventType = EVENT_TIMELINE;
  for (int32_t i = 0; i < count_; ++i) {
    GameState.CurrentEventNumber = times_[static_cast<size_t>(i)];
    if (!events_[static_cast<size_t>(i)]->CompileActions()) return false;
  }
  return true;
}

CEvent* CTimeLine::GetMomentEvent(int32_t position) const {
  if (position < 0 || position >= count_) return nullptr;
  return events_[static_cast<size_t>(position)].get();
}

std::shared_ptr<CEvent> CTimeLine::ShareMomentEvent(int32_t position) const {
  if (position < 0 || position >= count_) return nullptr;
  return events_[static_cast<size_t>(position)];
}

int32_t CTimeLine::GetMomentTime(int32_t position) const {
  if (position < 0 || position >= count_) return 0;
  return times_[static_cast<size_t>(position)];
}

int32_t CTimeLine::FindMoment(int32_t step) const {
  for (int32_t i = 0; i < count_; ++i)
    if (times_[static_cast<size_t>(i)] == step) return i;
  return -1;
}

// Scans upwards and compares as double, so a position between two steps works. With steps 10, 20,
// 30, position 15 or 20 gives 1 and 31 gives 3, the count.
int32_t CTimeLine::FindFirstMomentAtOrAfter(double position) const {
  if (count_ == 0) return -1;
  for (int32_t i = 0; i < count_; ++i)
    if (static_cast<double>(times_[static_cast<size_t>(i)]) >= position) return i;
  return count_;
}

// Scans downwards, so the first match is the last moment not above position: with steps 10, 20,
// 30, position 15 gives 0 and 5 gives -1. Without moments the loop starts at -1 and does not run.
int32_t CTimeLine::FindLastMomentAtOrBefore(double position) const {
  for (int32_t i = count_ - 1; i >= 0; --i)
    if (static_cast<double>(times_[static_cast<size_t>(i)]) <= position) return i;
  return -1;
}

int32_t CTimeLine::LowerBound(int32_t step) const {
  int32_t p = 0;
  while (p < count_ && times_[static_cast<size_t>(p)] < step) ++p;
  return p;
}

void CTimeLine::AddMoment(int32_t step) {
  const int32_t p = LowerBound(step);
  if (p < count_ && times_[static_cast<size_t>(p)] == step) return;
  // Both arrays take the new entry at the same p, which keeps them parallel. Adding 20 to steps
  // 10, 30 gives p = 1 and moves 30 to position 2, so positions obtained earlier may now mean
  // another moment.
  times_.insert(times_.begin() + p, step);
  events_.insert(events_.begin() + p, std::make_shared<CEvent>());
  ++count_;
}

void CTimeLine::DeleteMoment(int32_t step) {
  if (count_ == 0) return;
  const int32_t p = LowerBound(step);
  if (p >= count_ || times_[static_cast<size_t>(p)] != step) return;
  times_.erase(times_.begin() + p);
  events_.erase(events_.begin() + p);
  --count_;
}

}  // namespace qv
