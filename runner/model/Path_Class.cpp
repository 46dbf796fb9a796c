/*
 * Turns control points into a dense polyline with running lengths and answers positions by
 * fraction of the total length. Edits change the control data and mark the curve stale, except
 * that clearing the points empties it at once. The next query passes through Refresh, which
 * rebuilds the polyline, straight or by halving corners, and then measures it. GetPosition
 * searches those lengths and interpolates, and Draw samples GetPosition at equal steps. The
 * computed data is a mutable cache, so even const queries may write to it.
 */
#include "runner/model/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "runner/support/Resource_Section.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

RPathPoint Middle(const RPathPoint& a, const RPathPoint& b) {
  return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.speed + b.speed) / 2.0};
}

double SquaredDistance(const RPathPoint& a, const RPathPoint& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The corners of a smooth path stop halving where a control leg is this short (the
// square of 4 pixels).
constexpr double SHORT_LEG = 16.0;

// Vertices per drawn strip before the next strip begins.
constexpr int32_t STRIP_VERTICES = 500;

}  // namespace

bool CPath::LoadFromStream(CStream& stream) {
  if (stream.ReadInteger() != PATH_RECORD_VERSION) return false;
  // Everything is read into locals first, so a read that throws midway leaves the path as it was.
  const int32_t kind = stream.ReadInteger();
  const bool closed = stream.ReadBoolean();
  const int32_t precision = stream.ReadInteger();
  const int32_t count = stream.ReadInteger();
  // A point takes three 8-byte reals. The check comes before the vector is sized, so a damaged
  // count cannot ask for a huge allocation.
  CheckStoredCount(stream, count, 3 * 8);
  std::vector<RPathPoint> points(static_cast<size_t>(count));
  for (RPathPoint& p : points) {
    p.x = stream.ReadReal();
    p.y = stream.ReadReal();
    p.speed = stream.ReadReal();
  }
  // Kept as stored, without the mapping SetKind does; Refresh treats any value but PATH_SMOOTH as
  // straight.
  kind_ = kind;
  closed_ = closed;
  precision_ = precision;
  points_ = std::move(points);
  Changed();
  return true;
}

RPathPoint CPath::GetPoint(int32_t index) const {
  if (index < 0 || index >= GetPointCount()) return {0.0, 0.0, 1.0};
  return points_[static_cast<size_t>(index)];
}

void CPath::SetKind(int32_t kind) {
  kind_ = kind == PATH_SMOOTH ? PATH_SMOOTH : PATH_STRAIGHT;
  Changed();
}

void CPath::SetClosed(bool closed) {
  closed_ = closed;
  Changed();
}

void CPath::SetPrecision(int32_t precision) {
  precision_ = std::clamp(precision, 0, PATH_MAX_PRECISION);
  Changed();
}

int32_t CPath::AddPoint(double x, double y, double speed) {
  const int32_t index = GetPointCount();
  InsertPoint(index, x, y, speed);
  return index;
}

void CPath::InsertPoint(int32_t index, double x, double y, double speed) {
  if (index < 0 || index > GetPointCount()) return;
  points_.insert(points_.begin() + index, RPathPoint{x, y, speed});
  Changed();
}

void CPath::ChangePoint(int32_t index, double x, double y, double speed) {
  if (index < 0 || index >= GetPointCount()) return;
  points_[static_cast<size_t>(index)] = {x, y, speed};
  Changed();
}

void CPath::DeletePoint(int32_t index) {
  if (index < 0 || index >= GetPointCount()) return;
  points_.erase(points_.begin() + index);
  Changed();
}

void CPath::ClearPoints() {
  // Without control points the result is known, so the cache is set here directly and no
  // recomputation is left pending.
  points_.clear();
  computed_.clear();
  length_ = 0.0;
  stale_ = false;
}

void CPath::SetStraightOpen(std::vector<RPathPoint> points) {
  kind_ = PATH_STRAIGHT;
  closed_ = false;
  points_ = std::move(points);
  Changed();
}

void CPath::Assign(const CPath& other) {
  if (&other == this) return;
  kind_ = other.kind_;
  closed_ = other.closed_;
  precision_ = other.precision_;
  points_ = other.points_;
  Changed();
}

void CPath::Append(const CPath& other) {
  if (other.points_.empty()) return;
  const std::vector<RPathPoint> added = other.points_;  // a copy: other may be this path
  points_.insert(points_.end(), added.begin(), added.end());
  Changed();
}

void CPath::Reverse() {
  if (points_.size() < 2) return;
  // Speeds travel with their points. A closed straight path then starts at the former last point.
  std::reverse(points_.begin(), points_.end());
  Changed();
}

void CPath::Shift(double dx, double dy) {
  for (RPathPoint& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  Changed();
}

void CPath::GetCenter(double& cx, double& cy) const {
  cx = 0.0;
  cy = 0.0;
  if (points_.empty()) return;
  // The centre is that of the box, not the average: x values 0, 0 and 30 give 15, not 10. Control
  // points count here, not the smoothed curve.
  double left = points_[0].x, right = left, top = points_[0].y, bottom = top;
  for (const RPathPoint& p : points_) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  cx = (left + right) / 2.0;
  cy = (top + bottom) / 2.0;
}

template <typename Change>
void CPath::TransformAboutCenter(Change change) {
  // The centre is taken once, before any point moves; change then edits each offset from it in
  // place.
  double cx = 0.0, cy = 0.0;
  GetCenter(cx, cy);
  for (RPathPoint& p : points_) {
    double x = p.x - cx;
    double y = p.y - cy;
    change(x, y);
    p.x = x + cx;
    p.y = y + cy;
  }
  Changed();
}

void CPath::Mirror() {
  // With x values 10, 20 and 40 the centre is 25; the offsets -15, -5 and 15 change sign, giving
  // 40, 30 and 10.
  TransformAboutCenter([](double& x, double&) { x = -x; });
}

void CPath::Flip() {
  TransformAboutCenter([](double&, double& y) { y = -y; });
}

void CPath::Rotate(double angle) {
  const double a = angle * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  TransformAboutCenter([c, s](double& x, double& y) {
    // Both results need the old x and y, so neither is stored until both are known. With y growing
    // downwards, 90 degrees takes the offset (10, 0) to (0, -10), which is up.
    const double nx = c * x + s * y;
    const double ny = c * y - s * x;
    x = nx;
    y = ny;
  });
}

void CPath::Scale(double xscale, double yscale) {
  TransformAboutCenter([xscale, yscale](double& x, double& y) {
    x *= xscale;
    y *= yscale;
  });
}

RPathPoint CPath::GetPosition(double pos) const {
  Refresh();
  if (computed_.empty()) return {0.0, 0.0, 100.0};
  const RPathCurvePoint& first = computed_.front();
  if (computed_.size() == 1 || length_ == 0.0) return {first.x, first.y, first.speed};
  pos = std::clamp(pos, 0.0, 1.0);
  if (pos == 0.0) return {first.x, first.y, first.speed};
  // The ends are returned outright, so they are exact and owe nothing to rounding in the search.
  if (pos == 1.0) {
    const RPathCurvePoint& last = computed_.back();
    return {last.x, last.y, last.speed};
  }
  const double l = pos * length_;
  // The first point i whose successor lies further along than l, searching no further
  // than the last segment. The lengths only grow, so the points up to there form a
  // sorted run.
  const auto last_start = computed_.end() - 2;
  // Leaving out the first point keeps after - 1 inside the list. With lengths 0, 10 and 30, pos
  // 0.5 gives l = 15: the search stops at the last point, so the segment from 10 to 30 is used, a
  // quarter of the way along.
  const auto after = std::upper_bound(computed_.begin() + 1, computed_.end() - 1, l,
                                      [](double v, const RPathCurvePoint& p) { return v < p.length; });
  const auto at = std::min(after - 1, last_start);
  const RPathCurvePoint& a = *at;
  const RPathCurvePoint& b = *(at + 1);
  RPathPoint result{a.x, a.y, a.speed};
  const double s = b.length - a.length;
  // A segment without length would divide by zero; its start point is the answer then.
  if (s != 0.0) {
    const double t = l - a.length;
    result.x = a.x + t * (b.x - a.x) / s;
    result.y = a.y + t * (b.y - a.y) / s;
    result.speed = a.speed + t * (b.speed - a.speed) / s;
  }
  return result;
}

void CPath::GetPosition(double fraction, double& x, double& y, double& speed) const {
  const RPathPoint p = GetPosition(fraction);
  x = p.x;
  y = p.y;
  speed = p.speed;
}

void CPath::Draw(bool absolute, double x, double y, CPathPen& pen) const {
  // On a closed smooth path this is a computed point of the first corner, not a control point.
  const RPathPoint start = GetPosition(0.0);
  const double ox = absolute ? x : x - start.x;
  const double oy = absolute ? y : y - start.y;
  // One step per 4 pixels or so: a length of 40 gives 10 steps and 11 vertices, while a length of
  // 1 rounds to 0 and draws nothing.
  const int32_t n = RoundToInt(GetLength() / 4.0);
  if (n <= 0) return;
  pen.BeginStrip();
  for (int32_t i = 0; i <= n; ++i) {
    const RPathPoint p = GetPosition(static_cast<double>(i) / n);
    pen.AddVertex(ox + p.x, oy + p.y);
    // The vertex is repeated in the next strip, so no gap shows: the first strip covers steps 0 to
    // 500, the second starts again at 500.
    if (i >= 1 && i % STRIP_VERTICES == 0) {
      pen.EndStrip();
      pen.BeginStrip();
      pen.AddVertex(ox + p.x, oy + p.y);
    }
  }
  pen.EndStrip();
}

void CPath::Refresh() const {
  if (!stale_) return;
  stale_ = false;
  // The builders only append, so the old points must go first; ComputeLength comes last because it
  // measures what they made.
  computed_.clear();
  if (kind_ == PATH_SMOOTH) ComputeSmooth();
  else ComputeStraight();
  ComputeLength();
}

void CPath::AddComputedPoint(const RPathPoint& point) const {
  computed_.push_back({point.x, point.y, point.speed, 0.0});
}

void CPath::ComputeStraight() const {
  if (points_.empty()) return;
  for (const RPathPoint& p : points_) AddComputedPoint(p);
  // Repeating the first point makes the closing segment count in the length like the others.
  if (closed_) AddComputedPoint(points_.front());
}

void CPath::ComputeSmooth() const {
  const size_t n = points_.size();
  if (n == 0) return;
  // A precision read from a file is kept as stored and smooths that deep (a negative
  // one as deep as the legs allow), within the bound that keeps the points countable.
  const size_t corners = closed_ ? n : (n >= 3 ? n - 2 : 0);
  // A corner halved to depth d makes at most 2^d - 1 points. With 100 corners, depth 16 could make
  // 6553500, above the limit of 1048576, so the loop lowers it to 13, which makes at most 819100.
  // Depths up to 8 are not lowered.
  int32_t depth = precision_ < 0 ? PATH_MAX_STORED_DEPTH : std::min(precision_, PATH_MAX_STORED_DEPTH);
  while (depth > PATH_MAX_PRECISION && corners * ((uint64_t{1} << depth) - 1) > PATH_MAX_DEEP_POINTS) --depth;
  // The corners run from leg middle to leg middle, so an open path needs its two end points added
  // separately.
  if (!closed_) AddComputedPoint(points_.front());
  for (size_t i = 0; i < corners; ++i) {
    // The indexes wrap for a closed path: with 4 points, the corner at i = 3 uses points 3, 0 and
    // 1. Neighbouring corners share a leg's middle, so the curve joins there.
    const RPathPoint& p0 = points_[i % n];
    const RPathPoint& p1 = points_[(i + 1) % n];
    const RPathPoint& p2 = points_[(i + 2) % n];
    SubdivideCorner(depth, Middle(p0, p1), p1, Middle(p1, p2));
  }
  if (closed_) {
    // Without any smoothed point (precision 0) there is no first point to close with.
    if (!computed_.empty()) computed_.push_back(computed_.front());
  } else {
    // An open path of one point gets that point twice, so its length is 0 and GetPosition returns
    // it.
    AddComputedPoint(points_.back());
  }
}

void CPath::SubdivideCorner(int32_t depth, const RPathPoint& p1, const RPathPoint& p2, const RPathPoint& p3) const {
  if (depth <= 0) return;
  // The middle of the quadratic curve from p1 to p3 that p2 pulls on: (0, 0), (10, 10) and (20, 0)
  // give (10, 5).
  const RPathPoint m{(p1.x + 2.0 * p2.x + p3.x) / 4.0, (p1.y + 2.0 * p2.y + p3.y) / 4.0,
                     (p1.speed + 2.0 * p2.speed + p3.speed) / 4.0};
  // First half, middle, second half: this order lists the points along the curve, as ComputeLength
  // needs. Each half tests its own leg, so one side may go deeper than the other; a leg of exactly
  // 4 pixels stops.
  if (SquaredDistance(p2, p1) > SHORT_LEG) SubdivideCorner(depth - 1, p1, Middle(p1, p2), m);
  AddComputedPoint(m);
  if (SquaredDistance(p2, p3) > SHORT_LEG) SubdivideCorner(depth - 1, m, Middle(p2, p3), p3);
}

void CPath::ComputeLength() const {
  length_ = 0.0;
  if (computed_.empty()) return;
  computed_[0].length = 0.0;
  // Points (0, 0), (3, 4) and (3, 10) get lengths 0, 5 and 11. The values never fall, which the
  // binary search in GetPosition relies on.
  for (size_t i = 1; i < computed_.size(); ++i) {
    const double dx = computed_[i].x - computed_[i - 1].x;
    const double dy = computed_[i].y - computed_[i - 1].y;
    length_ += std::sqrt(dx * dx + dy * dy);
    computed_[i].length = length_;
  }
}

}  // namespace qv
