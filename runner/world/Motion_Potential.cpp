#include "runner/world/Motion_Potential.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/model/Path_Class.h"
#include "runner/world/Run_Command.h"

namespace qv {

RPotentialSettings PotentialSettings;

namespace {

constexpr double DEGREES = std::numbers::pi / 180.0;
constexpr double POINT_SPEED = 100.0;

double AtLeastOne(double v) { return v < 1.0 ? 1.0 : v; }

double Distance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double Normalised(double a) {
  if (!std::isfinite(a)) return a;
  a = std::fmod(a, 360.0);
  return a < 0.0 ? a + 360.0 : a;
}

// Moves to the place along dir when both it and the look-ahead place are free and the
// turn is small enough.
bool TryPotentialDirection(CInstance* self, int32_t object, bool checkAll, double dir, double stepsize) {
  if (AngleDifference(self->direction, dir) > PotentialSettings.PotentialMaxRotation) return false;
  const double c = std::cos(dir * DEGREES);
  const double s = std::sin(dir * DEGREES);
  // Cos (sin) times the step, then times the look-ahead: the order fixes the rounding of
  // the place tested.
  const double aheadX = c * stepsize * PotentialSettings.PotentialAhead;
  const double aheadY = s * stepsize * PotentialSettings.PotentialAhead;
  if (!IsMotionFree(self, object, checkAll, self->x + aheadX, self->y - aheadY)) return false;
  const double nx = self->x + c * stepsize;
  const double ny = self->y - s * stepsize;
  if (!IsMotionFree(self, object, checkAll, nx, ny)) return false;
  self->SetDirection(dir);
  self->SetPosition(nx, ny);
  return true;
}

// The instance's place and direction before planning, put back afterwards.
struct RRememberedPlace {
  double x, y, direction;
  explicit RRememberedPlace(const CInstance& i) : x(i.x), y(i.y), direction(i.direction) {}
  void Restore(CInstance& i) const {
    i.SetPosition(x, y);
    i.SetDirection(direction);
  }
};

}  // namespace

void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot) {
  PotentialSettings.PotentialMaxRotation = AtLeastOne(maxrot);
  PotentialSettings.PotentialRotationStep = AtLeastOne(rotstep);
  PotentialSettings.PotentialAhead = AtLeastOne(ahead);
  PotentialSettings.PotentialOnSpot = onspot;
}

double PointDirection(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx == 0.0) return dy > 0.0 ? 270.0 : dy < 0.0 ? 90.0 : 0.0;
  const double g = std::atan2(dy, dx) / DEGREES;
  return g > 0.0 ? 360.0 - g : -g;
}

double AngleDifference(double a, double b) {
  const double d = std::fabs(Normalised(a) - Normalised(b));
  return d > 180.0 ? 360.0 - d : d;
}

bool IsMotionFree(CInstance* self, int32_t object, bool checkAll, double x, double y) {
  if (object == DESIGNATOR_ALL) return checkAll ? IsPlaceEmpty(self, x, y) : IsPlaceFree(self, x, y);
  return !IsPlaceMeeting(self, object, x, y);
}

bool StepLinear(CInstance* self, int32_t object, bool checkAll, double xgoal, double ygoal, double stepsize) {
  if (!self) return false;
  if (self->x == xgoal && self->y == ygoal) return true;
  const double d = Distance(self->x, self->y, xgoal, ygoal);
  const bool arrived = d <= stepsize;
  const double nx = arrived ? xgoal : self->x + stepsize * (xgoal - self->x) / d;
  const double ny = arrived ? ygoal : self->y + stepsize * (ygoal - self->y) / d;
  if (IsMotionFree(self, object, checkAll, nx, ny)) {
    self->SetDirection(PointDirection(self->x, self->y, nx, ny));
    self->SetPosition(nx, ny);
  }
  return arrived;
}

bool StepPotential(CInstance* self, int32_t object, bool checkAll, double xgoal, double ygoal, double stepsize) {
  if (!self) return false;
  if (self->x == xgoal && self->y == ygoal) return true;
  if (Distance(self->x, self->y, xgoal, ygoal) <= stepsize) {
    if (IsMotionFree(self, object, checkAll, xgoal, ygoal)) {
      self->SetDirection(PointDirection(self->x, self->y, xgoal, ygoal));
      self->SetPosition(xgoal, ygoal);
    }
    return true;
  }
  const double g = PointDirection(self->x, self->y, xgoal, ygoal);
  for (double a = 0.0; a < 180.0; a += PotentialSettings.PotentialRotationStep) {
    if (TryPotentialDirection(self, object, checkAll, g - a, stepsize)) return false;
    if (TryPotentialDirection(self, object, checkAll, g + a, stepsize)) return false;
  }
  if (PotentialSettings.PotentialOnSpot) self->SetDirection(self->direction + PotentialSettings.PotentialMaxRotation);
  return false;
}

bool ComputeLinearPath(CInstance* self, CPath* path, int32_t object, bool checkAll, double xgoal, double ygoal,
                       double stepsize) {
  if (!self || !path || !(stepsize > 0.0)) return false;
  const RRememberedPlace start(*self);
  std::vector<RPathPoint> points{{self->x, self->y, POINT_SPEED}};
  bool reached = false;
  for (int32_t step = 0; step < MAX_PLANNED_STEPS; ++step) {
    const double before = Distance(self->x, self->y, xgoal, ygoal);
    const double x = self->x, y = self->y;
    if (StepLinear(self, object, checkAll, xgoal, ygoal, stepsize)) {
      reached = true;
      break;
    }
    // Blocked, or a step too small to change the place (or a goal that cannot be
    // measured): the route ends here.
    if ((self->x == x && self->y == y) || !(Distance(self->x, self->y, xgoal, ygoal) < before)) break;
    points.push_back({self->x, self->y, POINT_SPEED});
  }
  if (reached) points.push_back({xgoal, ygoal, POINT_SPEED});
  path->SetStraightOpen(std::move(points));
  start.Restore(*self);
  return reached;
}

bool ComputePotentialPath(CInstance* self, CPath* path, int32_t object, bool checkAll, double xgoal,
                          double ygoal, double stepsize, double factor) {
  if (!self || !path || factor < 1.0 || !(stepsize > 0.0)) return false;
  const double limit = Distance(self->x, self->y, xgoal, ygoal) * factor;
  const RRememberedPlace start(*self);
  std::vector<RPathPoint> points{{self->x, self->y, POINT_SPEED}};
  double length = 0.0;  // of the straight open path through the points so far
  // Turning on the spot goes round once in this many steps; an instance that has not
  // moved for longer than that cannot get anywhere.
  // The largest turn is at least 1 degree, so a full turn takes at most 360 steps; a
  // largest turn that is not a number limits no turn and counts as the smallest.
  const double turnSteps = std::ceil(360.0 / PotentialSettings.PotentialMaxRotation);
  const int32_t stuckLimit = (turnSteps >= 0.0 && turnSteps <= 360.0 ? static_cast<int32_t>(turnSteps) : 360) + 1;
  int32_t stuck = 0;
  bool reached = false;
  for (int32_t step = 0; step < MAX_PLANNED_STEPS; ++step) {
    if (StepPotential(self, object, checkAll, xgoal, ygoal, stepsize)) {
      reached = true;
      break;
    }
    const RPathPoint& last = points.back();
    const double moved = Distance(last.x, last.y, self->x, self->y);
    points.push_back({self->x, self->y, POINT_SPEED});
    length += moved;
    if (length > limit) break;
    stuck = moved > 0.0 ? 0 : stuck + 1;
    if (stuck > stuckLimit || !(length == length)) break;
  }
  if (reached) points.push_back({xgoal, ygoal, POINT_SPEED});
  path->SetStraightOpen(std::move(points));
  start.Restore(*self);
  return reached;
}

}  // namespace qv
