/*
 * Tests CTimeLine, which keeps moments sorted by step and gives each one its own CEvent of
 * actions. Stored bodies, sound and damaged, are loaded first; then lookups, adding, deleting and
 * clearing are checked on time lines built in memory. Fill builds them and Steps reads the steps
 * back in index order, so one comparison covers both content and sorting. Event pointers are
 * compared as well, because changing the list must not replace the events of the moments that
 * stay.
 */
#include "runner/model/TimeLine_Class.h"

#include <gtest/gtest.h>

#include <map>

#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

// A time line with empty moments at the steps, in the order given.
void Fill(CTimeLine& t, std::initializer_list<int32_t> steps) {
  for (int32_t step : steps) t.AddMoment(step);
}

std::vector<int32_t> Steps(const CTimeLine& t) {
  std::vector<int32_t> steps;
  for (int32_t i = 0; i < t.Count(); ++i) steps.push_back(t.GetMomentTime(i));
  return steps;
}

TEST(TimeLineStore, ReadsMomentsAsStored) {
  CStream s;
  // The body is a version and a moment count, then for each moment its step and its event, here an
  // event version and an action count.
  s.WriteInteger(500);
  s.WriteInteger(3);
  s.WriteInteger(7);
  s.WriteInteger(400);  // an event without actions
  s.WriteInteger(0);
  s.WriteInteger(12);
  s.WriteInteger(300);  // an event of another version reads as empty
  // The 300 event ends at its version number. Reading an action count after it would swallow this
  // 30 and put the third moment out of step.
  s.WriteInteger(30);
  s.WriteInteger(400);
  s.WriteInteger(0);
  s.Seek(0);
  CTimeLine t;
  t.AddMoment(99);  // replaced by the stored moments
  ASSERT_TRUE(t.LoadFromStream(s));
  EXPECT_EQ(Steps(t), (std::vector<int32_t>{7, 12, 30}));
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(t.GetMomentEvent(i), nullptr);
    EXPECT_EQ(t.GetMomentEvent(i)->ActionCount(), 0);
  }
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(TimeLineStore, DamagedBodiesFailOrThrowAndLeaveNoMoments) {
  struct Case {
    const char* what;
    std::vector<int32_t> ints;
    bool throws;
  };
  const Case cases[] = {
      {"another version", {499, 0}, false},
      {"negative count", {500, -1}, true},
      {"count beyond the data", {500, 1000, 1, 400, 0}, true},
      {"event with too many actions", {500, 1, 5, 400, 1000000}, false},
      {"second moment cut short", {500, 2, 5, 400, 0, 6}, true},
  };
  for (const Case& c : cases) {
    CStream s;
    for (int32_t v : c.ints) s.WriteInteger(v);
    s.Seek(0);
    CTimeLine t;
    // Gives the load something to discard, so a count of 0 afterwards shows that the failure
    // cleared the old moment.
    t.AddMoment(1);
    if (c.throws) {
      EXPECT_THROW(t.LoadFromStream(s), EStreamReadError) << c.what;
    } else {
      EXPECT_FALSE(t.LoadFromStream(s)) << c.what;
      EXPECT_EQ(t.Count(), 0) << c.what;
    }
  }
}

TEST(TimeLineMoments, PositionLookups) {
  CTimeLine empty;
  EXPECT_EQ(empty.FindFirstMomentAtOrAfter(0.0), -1);
  EXPECT_EQ(empty.FindLastMomentAtOrBefore(0.0), -1);
  EXPECT_EQ(empty.FindMoment(0), -1);

  CTimeLine t;
  Fill(t, {5, 10, 20});
  struct Case {
    double position;
    int32_t first_at_or_after;
    int32_t last_at_or_before;
  };
  // At 5.5 the next moment is index 1 (step 10) and the previous one index 0 (step 5); on an exact
  // step both agree. Past the last step the forward search gives the count, 3, whereas on an empty
  // time line it gives -1.
  const Case cases[] = {
      {-3.0, 0, -1}, {4.0, 0, -1},  {4.999, 0, -1}, {5.0, 0, 0},  {5.5, 1, 0},
      {10.0, 1, 1},  {10.5, 2, 1},  {20.0, 2, 2},   {20.01, 3, 2}, {25.0, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.FindFirstMomentAtOrAfter(c.position), c.first_at_or_after) << c.position;
    EXPECT_EQ(t.FindLastMomentAtOrBefore(c.position), c.last_at_or_before) << c.position;
  }
  EXPECT_EQ(t.FindMoment(10), 1);
  EXPECT_EQ(t.FindMoment(11), -1);
  for (int32_t outside : {-1, 3, 1000}) {
    EXPECT_EQ(t.GetMomentEvent(outside), nullptr) << outside;
    // 0 is also a valid step, so callers cannot detect a bad index from the time alone.
    EXPECT_EQ(t.GetMomentTime(outside), 0) << outside;
  }
}

TEST(TimeLineMoments, AddingKeepsOrderAndAnExistingMoment) {
  CTimeLine t;
  Fill(t, {10, 5, 20});
  // Step 5 was added second but sorts to index 0.
  CEvent* five = t.GetMomentEvent(0);
  five->AddCodeAction("x = 1");
  // Adding a step that is already there changes nothing: the same event stays, with its action.
  t.AddMoment(5);
  EXPECT_EQ(Steps(t), (std::vector<int32_t>{5, 10, 20}));
  EXPECT_EQ(t.GetMomentEvent(0), five);
  EXPECT_EQ(five->ActionCount(), 1);
  EXPECT_NE(t.GetMomentEvent(1), t.GetMomentEvent(2));
}

TEST(TimeLineMoments, DeletingKeepsTheOtherActionLists) {
  struct Case {
    int32_t deleted;
    std::vector<int32_t> left;
  };
  const Case cases[] = {
      {10, {5, 20}}, {20, {5, 10}}, {5, {10, 20}}, {7, {5, 10, 20}}, {25, {5, 10, 20}}, {-5, {5, 10, 20}},
  };
  for (const Case& c : cases) {
    CTimeLine t;
    Fill(t, {5, 10, 20});
    std::map<int32_t, CEvent*> before;
    // Keyed by step because indexes shift: once 10 is deleted, step 20 moves from index 2 to 1 but
    // must keep its event.
    for (int32_t i = 0; i < 3; ++i) before[t.GetMomentTime(i)] = t.GetMomentEvent(i);
    t.DeleteMoment(c.deleted);
    EXPECT_EQ(Steps(t), c.left) << c.deleted;
    for (int32_t i = 0; i < t.Count(); ++i) EXPECT_EQ(t.GetMomentEvent(i), before[t.GetMomentTime(i)]) << c.deleted;
    EXPECT_EQ(t.GetMomentEvent(t.Count()), nullptr) << c.deleted;
  }
  CTimeLine empty;
  empty.DeleteMoment(0);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(TimeLineMoments, ClearLeavesNoMoments) {
  CTimeLine t;
  Fill(t, {1, 2});
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.FindFirstMomentAtOrAfter(0.0), -1);
  t.AddMoment(3);
  EXPECT_EQ(Steps(t), (std::vector<int32_t>{3}));
}

}  // namespace
}  // namespace qv
