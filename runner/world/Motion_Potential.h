// Motion planning for one instance towards a goal point, without a grid: a straight
// step, a step that steers round obstacles by trying directions fanned out about the
// goal's (a potential-field step), and the same two run ahead into a path. The routines
// change the instance only through CInstance::SetPosition and CInstance::SetDirection
// and never touch its speed.
//
// Obstacles: object -3 (DESIGNATOR_ALL) means every instance when checkAll is set, else
// the solid ones; any other value is what place_meeting takes (an object with its
// descendants, or an instance id; -1 and -2 name nothing here).
#pragma once

#include <cstdint>

namespace qv {

class CInstance;
class CPath;

// The potential-field settings, kept for the whole run: one record, read through
// PotentialSettings.
struct RPotentialSettings {
  double PotentialMaxRotation = 30.0;   // the largest turn in one step, degrees
  double PotentialRotationStep = 10.0;  // spacing of the directions tried, degrees
  double PotentialAhead = 3.0;          // how many steps ahead a direction must be free
  bool PotentialOnSpot = true;          // turn on the spot when no direction works
  // The settings at program start.
  void Reset() { *this = RPotentialSettings(); }
};
extern RPotentialSettings PotentialSettings;

// Each real below 1 is stored as 1, so the searches always end.
void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot);

// Degrees 0..360 from the first point to the second (0 right, 90 up, y downwards); 0
// for the same point.
double PointDirection(double x1, double y1, double x2, double y2);
// The smaller angle between two directions, 0..180.
double AngleDifference(double a, double b);

bool IsMotionFree(CInstance* self, int32_t object, bool checkAll, double x, double y);

// One step of at most stepsize towards the goal, taken when its place is free; true
// when the goal lay within one step (whether or not that last move was taken).
bool StepLinear(CInstance* self, int32_t object, bool checkAll, double xgoal, double ygoal, double stepsize);
// One potential-field step; true when the goal lay within one step.
bool StepPotential(CInstance* self, int32_t object, bool checkAll, double xgoal, double ygoal, double stepsize);

// The whole route as a straight open path from the instance's place, one point per
// step, ending at the goal when it is reached; the instance is put back afterwards.
// False without touching the path when it is none or stepsize is 0 or less. A blocked
// straight route ends with false and the points found so far.
bool ComputeLinearPath(CInstance* self, CPath* path, int32_t object, bool checkAll, double xgoal, double ygoal,
                       double stepsize);
// The same with potential steps; it fails once the route is longer than factor times
// the straight distance, and also when the instance makes no headway for a full turn
// of steps. False without touching the path when it is none, factor is below 1 or
// stepsize is 0 or less.
bool ComputePotentialPath(CInstance* self, CPath* path, int32_t object, bool checkAll, double xgoal,
                          double ygoal, double stepsize, double factor);

// No route is planned with more steps than this: the search gives up with false.
constexpr int32_t MAX_PLANNED_STEPS = 100000;

}  // namespace qv
