// A path resource: control points (position and speed factor) followed as straight
// segments or smoothed into a curve, open or closed. From the control points the path
// keeps a dense list of computed points with the running length along them; instances
// and the drawing follow it by a fraction 0..1 of that length. Every change of the
// points, the kind, the closed flag or the precision recomputes the curve before it
// returns.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/model/Instance_Class.h"

namespace qv {

class CStream;

// A control point; speed is a factor in percent (100: the instance's own path speed).
struct RPathPoint {
  double x = 0.0;
  double y = 0.0;
  double speed = 0.0;
};

// A computed point; length is the distance along the computed points from the first.
struct RPathCurvePoint {
  double x = 0.0;
  double y = 0.0;
  double speed = 0.0;
  double length = 0.0;
};

// Where a drawn path goes: one line strip after another (each begun, given its
// vertices and ended). The drawing layer supplies it.
class CPathPen {
 public:
  virtual ~CPathPen() = default;
  virtual void BeginStrip() = 0;
  virtual void AddVertex(double x, double y) = 0;
  virtual void EndStrip() = 0;
};

constexpr int32_t PATH_STRAIGHT = 0;
constexpr int32_t PATH_SMOOTH = 1;
constexpr int32_t PATH_MAX_PRECISION = 8;
// The deepest smoothing of a stored precision. The halving ends where a corner's legs
// are 4 pixels or shorter, which a leg below 4 x 2^16 pixels reaches within this many
// levels: a precision above it, or a negative one (which only the legs end), smooths
// such paths fully. Below it, a path smooths deeper than 8 only while its corners could
// make no more than PATH_MAX_DEEP_POINTS points, so that damaged data (many corners of
// huge legs) cannot make billions of them.
constexpr int32_t PATH_MAX_STORED_DEPTH = 16;
constexpr uint64_t PATH_MAX_DEEP_POINTS = uint64_t{1} << 20;
constexpr int32_t PATH_RECORD_VERSION = 530;

class CPath : public CInstancePath {
 public:
  CPath() = default;

  // The stored form: version 530, kind, closed, precision, the point count, then x, y
  // and speed of every point. False (the path unchanged) for another version; a record
  // cut short or a count that does not fit in the stream throws EStreamReadError.
  bool LoadFromStream(CStream& stream);

  int32_t GetKind() const { return kind_; }
  bool GetClosed() const { return closed_; }
  int32_t GetPrecision() const { return precision_; }
  int32_t GetPointCount() const { return static_cast<int32_t>(points_.size()); }
  // (0, 0, 1) for an index out of range.
  RPathPoint GetPoint(int32_t index) const;
  // The curve through the points and its length, computed when first asked for after a
  // change, so that building a path point by point stays linear.
  const std::vector<RPathCurvePoint>& ComputedPoints() const {
    Refresh();
    return computed_;
  }
  double GetLength() const {
    Refresh();
    return length_;
  }

  // 0 and 1 are stored, anything else stores 0.
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  // Clamped to 0..8.
  void SetPrecision(int32_t precision);

  // Returns the new point's index.
  int32_t AddPoint(double x, double y, double speed);
  // Nothing for an index below 0 or above the count; at the count it appends.
  void InsertPoint(int32_t index, double x, double y, double speed);
  // Nothing for an index out of range.
  void ChangePoint(int32_t index, double x, double y, double speed);
  void DeletePoint(int32_t index);
  // No control and no computed points; the length is 0.
  void ClearPoints();
  // Straight and open, with these control points: what clearing the points, setting
  // the kind and the flag and adding the points one by one gives, computed once (the
  // planners build their routes point by point).
  void SetStraightOpen(std::vector<RPathPoint> points);

  // Kind, closed flag, precision and control points of the other path.
  void Assign(const CPath& other);
  // The other path's control points after this path's own (itself: doubled). Nothing
  // for a path without points.
  void Append(const CPath& other);
  // Nothing with fewer than two points.
  void Reverse();
  void Shift(double dx, double dy);
  // About the centre of the points' bounding box: left to right, top to bottom, by an
  // angle in degrees (counter-clockwise on the screen), by two factors.
  void Mirror();
  void Flip();
  void Rotate(double angle);
  void Scale(double xscale, double yscale);
  // The middle of the bounding box of the control points; (0, 0) without points.
  void GetCenter(double& cx, double& cy) const;

  // x, y and speed at the fraction pos (clamped to 0..1) of the length: (0, 0, 100)
  // without computed points, the first computed point when there is one or the length
  // is 0.
  RPathPoint GetPosition(double pos) const;
  double GetX(double pos) const { return GetPosition(pos).x; }
  double GetY(double pos) const { return GetPosition(pos).y; }
  double GetSpeed(double pos) const { return GetPosition(pos).speed; }

  // A line strip through nearest(length / 4) + 1 positions at equal fractions (nothing
  // when that count is 0), in strips of at most 501 vertices, each new strip starting
  // at the last vertex of the one before. Absolute: at the path's own positions; else
  // shifted so that the path starts at (x, y).
  void Draw(bool absolute, double x, double y, CPathPen& pen) const;

  // What an instance on the path reads.
  double Length() const override { return GetLength(); }
  void GetPosition(double fraction, double& x, double& y, double& speed) const override;

 private:
  // The points, kind, closed flag or precision changed: the curve is made anew when it
  // is next needed.
  void Changed() { stale_ = true; }
  void Refresh() const;
  void ComputeStraight() const;
  void ComputeSmooth() const;
  void SubdivideCorner(int32_t depth, const RPathPoint& p1, const RPathPoint& p2, const RPathPoint& p3) const;
  void AddComputedPoint(const RPathPoint& point) const;
  void ComputeLength() const;
  // Moves every point by minus the centre, applies change, and moves it back.
  template <typename Change>
  void TransformAboutCenter(Change change);

  std::vector<RPathPoint> points_;
  int32_t kind_ = PATH_STRAIGHT;
  bool closed_ = true;
  int32_t precision_ = 4;
  mutable std::vector<RPathCurvePoint> computed_;
  mutable double length_ = 0.0;
  mutable bool stale_ = false;
};

}  // namespace qv
