#include "runner/model/Path_Class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

CPath Triangle(bool closed, int32_t kind = PATH_STRAIGHT) {
  CPath p;
  p.SetKind(kind);
  p.SetClosed(closed);
  p.AddPoint(0, 0, 100);
  p.AddPoint(100, 0, 100);
  p.AddPoint(100, 100, 100);
  return p;
}

struct XY {
  double x, y;
};

std::vector<XY> Curve(const CPath& p) {
  std::vector<XY> out;
  for (const RPathCurvePoint& c : p.ComputedPoints()) out.push_back({c.x, c.y});
  return out;
}

void ExpectCurve(const CPath& p, const std::vector<XY>& want) {
  const std::vector<XY> got = Curve(p);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << i;
  }
}

TEST(PathClass, StraightClosedAndOpen) {
  CPath closed = Triangle(true);
  ExpectCurve(closed, {{0, 0}, {100, 0}, {100, 100}, {0, 0}});
  EXPECT_NEAR(closed.GetLength(), 200 + std::sqrt(20000.0), 1e-9);
  EXPECT_NEAR(closed.GetLength(), 341.42, 0.01);
  CPath open = Triangle(false);
  EXPECT_DOUBLE_EQ(open.GetLength(), 200);
  const RPathPoint quarter = open.GetPosition(0.25);
  EXPECT_DOUBLE_EQ(quarter.x, 50);
  EXPECT_DOUBLE_EQ(quarter.y, 0);
  EXPECT_DOUBLE_EQ(quarter.speed, 100);
  const RPathPoint three = open.GetPosition(0.75);
  EXPECT_DOUBLE_EQ(three.x, 100);
  EXPECT_DOUBLE_EQ(three.y, 50);
  // The fraction is clamped; the ends are the first and last computed points.
  EXPECT_DOUBLE_EQ(open.GetX(-3), 0);
  EXPECT_DOUBLE_EQ(open.GetY(7), 100);
  // Exactly at an inner point the next segment is taken.
  EXPECT_DOUBLE_EQ(open.GetX(0.5), 100);
  EXPECT_DOUBLE_EQ(open.GetY(0.5), 0);
}

TEST(PathClass, SpeedsAreInterpolated) {
  CPath p;
  p.SetClosed(false);
  p.AddPoint(0, 0, 0);
  p.AddPoint(10, 0, 200);
  EXPECT_DOUBLE_EQ(p.GetSpeed(0.25), 50);
  EXPECT_DOUBLE_EQ(p.GetSpeed(1), 200);
}

TEST(PathClass, SmoothCorners) {
  // One corner at (100, 0): from the middle of the first leg (50, 0) to the middle of
  // the second (100, 50). Precision 1 gives only the corner's middle point.
  CPath p = Triangle(false, PATH_SMOOTH);
  p.SetPrecision(1);
  ExpectCurve(p, {{0, 0}, {87.5, 12.5}, {100, 100}});
  // Precision 2: the halves around it, each a quadratic point of its own.
  p.SetPrecision(2);
  ExpectCurve(p, {{0, 0}, {71.875, 3.125}, {87.5, 12.5}, {96.875, 28.125}, {100, 100}});
  // A closed path has a corner at every point and repeats its first computed point.
  CPath c = Triangle(true, PATH_SMOOTH);
  c.SetPrecision(1);
  ExpectCurve(c, {{87.5, 12.5}, {87.5, 75}, {25, 12.5}, {87.5, 12.5}});
}

TEST(PathClass, SmoothEdgeCases) {
  CPath two;
  two.SetKind(PATH_SMOOTH);
  two.SetClosed(false);
  two.AddPoint(0, 0, 100);
  two.AddPoint(30, 40, 100);
  ExpectCurve(two, {{0, 0}, {30, 40}});
  EXPECT_DOUBLE_EQ(two.GetLength(), 50);
  CPath open = Triangle(false, PATH_SMOOTH);
  open.SetPrecision(0);
  ExpectCurve(open, {{0, 0}, {100, 100}});
  // Closed without smoothing there is nothing to close with.
  CPath closed = Triangle(true, PATH_SMOOTH);
  closed.SetPrecision(0);
  EXPECT_TRUE(closed.ComputedPoints().empty());
  EXPECT_DOUBLE_EQ(closed.GetLength(), 0);
  EXPECT_DOUBLE_EQ(closed.GetSpeed(0.5), 100);
  // Legs of 4 pixels or less are not halved, whatever the precision.
  CPath tiny;
  tiny.SetKind(PATH_SMOOTH);
  tiny.SetClosed(false);
  tiny.SetPrecision(8);
  tiny.AddPoint(0, 0, 100);
  tiny.AddPoint(8, 0, 100);
  tiny.AddPoint(8, 8, 100);
  EXPECT_EQ(tiny.ComputedPoints().size(), 3u);
  // A full corner yields 2^precision - 1 points.
  CPath big = Triangle(false, PATH_SMOOTH);
  big.SetPrecision(4);
  EXPECT_EQ(big.ComputedPoints().size(), 2u + 15u);
}

TEST(PathClass, SettingsAreClampedAndRecompute) {
  CPath p = Triangle(true);
  p.SetPrecision(12);
  EXPECT_EQ(p.GetPrecision(), 8);
  p.SetPrecision(-3);
  EXPECT_EQ(p.GetPrecision(), 0);
  p.SetKind(5);
  EXPECT_EQ(p.GetKind(), PATH_STRAIGHT);
  p.SetClosed(false);
  EXPECT_DOUBLE_EQ(p.GetLength(), 200);
}

TEST(PathClass, PointEdits) {
  CPath p = Triangle(false);
  p.InsertPoint(3, 0, 100, 50);  // at the count: appended
  EXPECT_EQ(p.GetPointCount(), 4);
  p.InsertPoint(5, 1, 1, 1);  // past it: nothing
  p.InsertPoint(-1, 1, 1, 1);
  EXPECT_EQ(p.GetPointCount(), 4);
  EXPECT_DOUBLE_EQ(p.GetLength(), 300);
  p.InsertPoint(0, -100, 0, 100);
  EXPECT_DOUBLE_EQ(p.GetPoint(0).x, -100);
  EXPECT_DOUBLE_EQ(p.GetLength(), 400);
  p.ChangePoint(0, 0, 0, 100);
  p.ChangePoint(9, 5, 5, 5);
  EXPECT_DOUBLE_EQ(p.GetLength(), 300);
  p.DeletePoint(0);
  p.DeletePoint(4);
  EXPECT_EQ(p.GetPointCount(), 4);
  const RPathPoint none = p.GetPoint(-1);
  EXPECT_DOUBLE_EQ(none.x, 0);
  EXPECT_DOUBLE_EQ(none.y, 0);
  EXPECT_DOUBLE_EQ(none.speed, 1);
  EXPECT_EQ(p.AddPoint(1, 2, 3), 4);
  p.ClearPoints();
  EXPECT_EQ(p.GetPointCount(), 0);
  EXPECT_DOUBLE_EQ(p.GetLength(), 0);
  const RPathPoint empty = p.GetPosition(0.5);
  EXPECT_DOUBLE_EQ(empty.x, 0);
  EXPECT_DOUBLE_EQ(empty.y, 0);
  EXPECT_DOUBLE_EQ(empty.speed, 100);
}

TEST(PathClass, OnePointAnswersThatPoint) {
  CPath p;
  p.SetClosed(false);
  p.AddPoint(7, 9, 40);
  const RPathPoint at = p.GetPosition(0.6);
  EXPECT_DOUBLE_EQ(at.x, 7);
  EXPECT_DOUBLE_EQ(at.y, 9);
  EXPECT_DOUBLE_EQ(at.speed, 40);
}

TEST(PathClass, TransformsAboutTheCentre) {
  CPath line;
  line.AddPoint(0, 0, 100);
  line.AddPoint(10, 0, 100);
  line.Rotate(90);
  EXPECT_NEAR(line.GetPoint(0).x, 5, 1e-12);
  EXPECT_NEAR(line.GetPoint(0).y, 5, 1e-12);
  EXPECT_NEAR(line.GetPoint(1).x, 5, 1e-12);
  EXPECT_NEAR(line.GetPoint(1).y, -5, 1e-12);

  CPath square;
  square.AddPoint(0, 0, 100);
  square.AddPoint(10, 10, 70);
  square.Scale(2, 2);
  EXPECT_DOUBLE_EQ(square.GetPoint(0).x, -5);
  EXPECT_DOUBLE_EQ(square.GetPoint(0).y, -5);
  EXPECT_DOUBLE_EQ(square.GetPoint(1).x, 15);
  EXPECT_DOUBLE_EQ(square.GetPoint(1).y, 15);
  EXPECT_DOUBLE_EQ(square.GetPoint(1).speed, 70);

  CPath span;
  span.AddPoint(10, 1, 100);
  span.AddPoint(30, 5, 100);
  span.AddPoint(25, 2, 100);
  span.Mirror();
  EXPECT_DOUBLE_EQ(span.GetPoint(0).x, 30);
  EXPECT_DOUBLE_EQ(span.GetPoint(1).x, 10);
  EXPECT_DOUBLE_EQ(span.GetPoint(2).x, 15);
  span.Flip();
  EXPECT_DOUBLE_EQ(span.GetPoint(0).y, 5);
  EXPECT_DOUBLE_EQ(span.GetPoint(1).y, 1);
  EXPECT_DOUBLE_EQ(span.GetPoint(2).y, 4);
  span.Shift(-30, 1);
  EXPECT_DOUBLE_EQ(span.GetPoint(0).x, 0);
  EXPECT_DOUBLE_EQ(span.GetPoint(0).y, 6);

  CPath empty;
  double cx = 1, cy = 1;
  empty.GetCenter(cx, cy);
  EXPECT_DOUBLE_EQ(cx, 0);
  EXPECT_DOUBLE_EQ(cy, 0);
}

TEST(PathClass, ReverseAppendAssign) {
  CPath one;
  one.AddPoint(3, 4, 100);
  one.Reverse();
  EXPECT_DOUBLE_EQ(one.GetPoint(0).x, 3);
  CPath p = Triangle(false);
  p.Reverse();
  EXPECT_DOUBLE_EQ(p.GetPoint(0).y, 100);
  EXPECT_DOUBLE_EQ(p.GetPoint(2).x, 0);
  p.Append(p);  // onto itself: doubled
  EXPECT_EQ(p.GetPointCount(), 6);
  EXPECT_DOUBLE_EQ(p.GetLength(), 200 + std::sqrt(20000.0) + 200);
  CPath empty;
  p.Append(empty);
  EXPECT_EQ(p.GetPointCount(), 6);
  CPath copy;
  copy.Assign(Triangle(true, PATH_SMOOTH));
  EXPECT_EQ(copy.GetKind(), PATH_SMOOTH);
  EXPECT_TRUE(copy.GetClosed());
  EXPECT_EQ(copy.GetPointCount(), 3);
  EXPECT_EQ(copy.ComputedPoints().size(), Triangle(true, PATH_SMOOTH).ComputedPoints().size());
}

struct Recorder : CPathPen {
  std::vector<std::vector<XY>> strips;
  void BeginStrip() override { strips.emplace_back(); }
  void AddVertex(double x, double y) override { strips.back().push_back({x, y}); }
  void EndStrip() override {}
};

TEST(PathClass, DrawingVertexCounts) {
  struct Case {
    double length;
    size_t vertices;
  };
  for (const Case& c : {Case{2, 0}, Case{6, 3}, Case{4, 2}, Case{10, 3}}) {
    CPath p;
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(c.length, 0, 100);
    Recorder r;
    p.Draw(true, 0, 0, r);
    size_t n = 0;
    for (const auto& s : r.strips) n += s.size();
    EXPECT_EQ(n, c.vertices) << c.length;
  }
  // Relative: shifted so that the path starts at the given place.
  CPath p;
  p.SetClosed(false);
  p.AddPoint(10, 20, 100);
  p.AddPoint(16, 20, 100);
  Recorder r;
  p.Draw(false, 100, 200, r);
  ASSERT_EQ(r.strips.size(), 1u);
  ASSERT_EQ(r.strips[0].size(), 3u);
  EXPECT_DOUBLE_EQ(r.strips[0][0].x, 100);
  EXPECT_DOUBLE_EQ(r.strips[0][1].x, 103);
  EXPECT_DOUBLE_EQ(r.strips[0][2].x, 106);
  EXPECT_DOUBLE_EQ(r.strips[0][2].y, 200);
}

TEST(PathClass, LongPathsDrawInStrips) {
  // 4400 pixels: 1101 vertices; strips break after vertex 500 and 1000, each next strip
  // starting with the vertex the last one ended on.
  CPath p;
  p.SetClosed(false);
  p.AddPoint(0, 0, 100);
  p.AddPoint(4400, 0, 100);
  Recorder r;
  p.Draw(true, 0, 0, r);
  ASSERT_EQ(r.strips.size(), 3u);
  EXPECT_EQ(r.strips[0].size(), 501u);
  EXPECT_EQ(r.strips[1].size(), 501u);
  EXPECT_EQ(r.strips[2].size(), 101u);
  EXPECT_DOUBLE_EQ(r.strips[1][0].x, r.strips[0].back().x);
  EXPECT_DOUBLE_EQ(r.strips[2].back().x, 4400);
}

CStream Record(int32_t version, int32_t kind, int32_t precision, int32_t count, int32_t stored) {
  CStream s;
  s.WriteInteger(version);
  s.WriteInteger(kind);
  s.WriteBoolean(false);
  s.WriteInteger(precision);
  s.WriteInteger(count);
  for (int32_t i = 0; i < stored; ++i) {
    s.WriteReal(i * 10.0);
    s.WriteReal(0);
    s.WriteReal(100);
  }
  s.Seek(0);
  return s;
}

TEST(PathClass, StoredForm) {
  CStream good = Record(530, 0, 4, 3, 3);
  CPath p;
  ASSERT_TRUE(p.LoadFromStream(good));
  EXPECT_EQ(p.GetPointCount(), 3);
  EXPECT_FALSE(p.GetClosed());
  EXPECT_DOUBLE_EQ(p.GetLength(), 20);
  // Kind and precision are kept as stored; a deep precision smooths until the legs are
  // short (here after two halvings), not to its full depth.
  CStream odd = Record(530, 1, 40, 3, 3);
  CPath q;
  ASSERT_TRUE(q.LoadFromStream(odd));
  EXPECT_EQ(q.GetPrecision(), 40);
  EXPECT_LE(q.ComputedPoints().size(), 2u + 255u);
  CStream wrong = Record(531, 0, 4, 0, 0);
  EXPECT_FALSE(CPath().LoadFromStream(wrong));
  for (int32_t count : {-1, 4, 0x7FFFFFFF}) {
    CStream cut = Record(530, 0, 4, count, 3);
    EXPECT_THROW(CPath().LoadFromStream(cut), EStreamReadError) << count;
  }
}

// A stored path of count control points whose legs are never short (a zigzag of huge
// steps), smooth and closed, at the given precision.
CStream HugeZigzag(int32_t precision, int32_t count) {
  CStream s;
  s.WriteInteger(530);
  s.WriteInteger(1);
  s.WriteBoolean(true);
  s.WriteInteger(precision);
  s.WriteInteger(count);
  for (int32_t i = 0; i < count; ++i) {
    s.WriteReal(i * 1e12);
    s.WriteReal(i % 2 == 0 ? 0 : 1e12);
    s.WriteReal(100);
  }
  s.Seek(0);
  return s;
}

TEST(PathClass, StoredPrecisionBeyondTheEditors) {
  // Each corner of legs that stay long gives 2^depth - 1 points, and the closing point
  // follows: a stored 12 smooths 12 deep, a negative one 16 deep; with so many corners
  // that 16 levels would make millions of points, no deeper than the budget allows.
  struct Case {
    int32_t precision, count;
    size_t points;
  } cases[] = {
      {12, 3, 3 * 4095 + 1},
      {-1, 3, 3 * 65535 + 1},
      {16, 4096, 4096 * 255 + 1},
  };
  for (const Case& c : cases) {
    CStream stored = HugeZigzag(c.precision, c.count);
    CPath p;
    ASSERT_TRUE(p.LoadFromStream(stored));
    EXPECT_EQ(p.GetPrecision(), c.precision);
    EXPECT_EQ(p.ComputedPoints().size(), c.points) << c.precision << " " << c.count;
  }
}

}  // namespace
}  // namespace qv
