/*
 * Carries the behaviour of one instance: its sprite and bounding box, its speed in two forms, path
 * following, saving and collision tests. Setters keep derived values in step: a change of sprite,
 * mask, scale or angle recomputes the box, and a change of direction and speed or of hspeed and
 * vspeed recomputes the other pair. The collision tests start from that stored box and only ask
 * the sprite's mask when a precise answer is wanted. Sprites and paths come from the shared
 * CInstanceResources, looked up by index at each use, and a missing one is handled as null.
 */
#include "runner/model/Instance_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runner/model/Object_Main.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

// What every instance shares: the count of settings of any instance's box (see
// BoxChanges) and the resources they take their sprites and paths from (installed at
// program start): one record.
struct RInstancesShared {
  // Only ever goes up. A caller can keep the value and compare it later: if it is the same, no box
  // was set by the code here in between.
  uint64_t BoxChangeCount = 0;
  // Null until SetInstanceResources is called; lookups then find no sprite and no path. Nothing
  // here deletes it.
  CInstanceResources* InstalledResources = nullptr;
};
RInstancesShared Shared;

constexpr double DEGREES = std::numbers::pi / 180.0;

// A value within 0.0001 of an integer becomes that integer.
double Snap(double v) {
  // Removes the rounding residue of the sine and cosine: 2.99995 becomes 3, while 2.9998 stays as
  // it is.
  const double n = std::nearbyint(v);
  return std::fabs(v - n) < 0.0001 ? n : v;
}

// Floor and not truncation, so negative angles come out right: -90 gives -90 + 360 = 270, and 720
// gives 0.
double WrapDegrees(double d) { return d - std::floor(d / 360.0) * 360.0; }

const CInstanceSprite* SpriteAt(int32_t index) {
  return Shared.InstalledResources ? Shared.InstalledResources->GetSprite(index) : nullptr;
}

}  // namespace

CInstanceResources* InstanceResources() { return Shared.InstalledResources; }
void SetInstanceResources(CInstanceResources* resources) { Shared.InstalledResources = resources; }

// SetObjectIndex runs before the position is stored, so a box it computes is for the wrong place.
// It also returns early for an object that does not exist. The last line therefore computes the
// box again from the final values.
CInstance::CInstance(int32_t id, double x, double y, int32_t objectIndex) : CCodeInstance(this) {
  alarm.fill(-1);
  SetObjectIndex(objectIndex);
  this->x = x;
  this->y = y;
  this->id = id;
  xstart = xprevious = x;
  ystart = yprevious = y;
  ComputeBoundingBox();
}

// A mask index of 0 or more wins even when no such sprite exists: the result is then null, without
// falling back to sprite_index.
const CInstanceSprite* CInstance::BoxSprite() const {
  return SpriteAt(mask_index >= 0 ? mask_index : sprite_index);
}

bool CInstance::HasSpriteOrMask() const { return SpriteAt(sprite_index) || SpriteAt(mask_index); }

const CInstancePath* CInstance::FollowedPath() const {
  if (path_index < 0 || !Shared.InstalledResources) return nullptr;
  return Shared.InstalledResources->GetPath(path_index);
}

void CInstance::SetSpriteIndex(int32_t value) {
  sprite_index = value;
  const CInstanceSprite* sprite = SpriteAt(value);
  const int32_t n = sprite ? sprite->SubimageCount() : 0;
  // Compares the whole frame number: with 4 subimages 3.9 stays and 4.0 goes back to 0. Without a
  // sprite the count is 0, so any index that is not negative is reset.
  if (std::floor(image_index) >= n) image_index = 0.0;
  ComputeBoundingBox();
}

void CInstance::SetMaskIndex(int32_t value) {
  mask_index = value;
  ComputeBoundingBox();
}

// The index is kept even when the object does not exist, with object null and the other fields as
// they were. Otherwise the instance takes over the object's defaults, which overwrites values set
// on the instance before.
void CInstance::SetObjectIndex(int32_t value) {
  object_index = value;
  object = GetObjectResource(value);
  if (!object) return;
  SetSpriteIndex(object->sprite_index);
  mask_index = object->mask_index;
  depth = object->depth;
  solid = object->solid;
  visible = object->visible;
  persistent = object->persistent;
  // Needed although SetSpriteIndex computed a box: that one still used the old mask_index, as the
  // new mask is assigned directly after it.
  ComputeBoundingBox();
}

void CInstance::SetImageXScale(double value) {
  // An unchanged value returns early, which saves the work and leaves BoxChanges as it was, so
  // nobody takes the box for a new one.
  if (value == image_xscale) return;
  image_xscale = value;
  ComputeBoundingBox();
}

void CInstance::SetImageYScale(double value) {
  if (value == image_yscale) return;
  image_yscale = value;
  ComputeBoundingBox();
}

void CInstance::SetImageAngle(double value) {
  if (value == image_angle) return;
  image_angle = value;
  ComputeBoundingBox();
}

void CInstance::SetDirection(double value) {
  if (value == direction) return;
  // Kept wrapped: setting -90 stores 270. The test above sees the value before wrapping, so
  // setting 360 over 0 passes it and simply computes the same components again.
  direction = WrapDegrees(value);
  ComputeHVSpeed();
}

// The direction is left alone, also at speed 0, so a stopped instance still knows which way it
// faced. A negative speed is kept and moves it backwards.
void CInstance::SetSpeed(double value) {
  if (value == speed) return;
  speed = value;
  ComputeHVSpeed();
}

// Goes the other way round from SetSpeed: direction and speed follow from the components, so
// setting the last non-zero one to 0 also turns direction to 0.
void CInstance::SetHSpeed(double value) {
  if (value == hspeed) return;
  hspeed = value;
  ComputeDirectionSpeed();
}

void CInstance::SetVSpeed(double value) {
  if (value == vspeed) return;
  vspeed = value;
  ComputeDirectionSpeed();
}

void CInstance::SetPathPosition(double value) { path_position = std::clamp(value, 0.0, 1.0); }
void CInstance::SetPathPositionPrevious(double value) {
  path_positionprevious = std::clamp(value, 0.0, 1.0);
}
void CInstance::SetPathSpeed(double value) { path_speed = value; }

// Out of range reads as -1, the value the constructor gives an alarm that is not set.
int32_t CInstance::GetAlarm(int32_t n) const {
  return n >= 0 && n < ALARM_COUNT ? alarm[static_cast<size_t>(n)] : -1;
}

void CInstance::SetAlarm(int32_t n, int32_t value) {
  if (n >= 0 && n < ALARM_COUNT) alarm[static_cast<size_t>(n)] = value;
}

int32_t CInstance::GetImageNumber() const {
  const CInstanceSprite* sprite = SpriteAt(sprite_index);
  return sprite ? sprite->SubimageCount() : 0;
}

// Copies the fields directly instead of through the setters, which would recompute the box and the
// speeds from half-copied values. The id is copied too, so both instances then carry the same one.
void CInstance::Assign(const CInstance& s) {
  id = s.id;
  sprite_index = s.sprite_index;
  image_index = s.image_index;
  image_speed = s.image_speed;
  image_xscale = s.image_xscale;
  image_yscale = s.image_yscale;
  image_angle = s.image_angle;
  image_alpha = s.image_alpha;
  image_blend = s.image_blend;
  mask_index = s.mask_index;
  depth = s.depth;
  x = s.x;
  y = s.y;
  xstart = s.xstart;
  ystart = s.ystart;
  xprevious = s.xprevious;
  yprevious = s.yprevious;
  direction = s.direction;
  speed = s.speed;
  friction = s.friction;
  gravity_direction = s.gravity_direction;
  gravity = s.gravity;
  hspeed = s.hspeed;
  vspeed = s.vspeed;
  // The box is set here without ComputeBoundingBox, so the change has to be counted by hand.
  ++Shared.BoxChangeCount;
  bbox_left = s.bbox_left;
  bbox_top = s.bbox_top;
  bbox_right = s.bbox_right;
  bbox_bottom = s.bbox_bottom;
  visible = s.visible;
  solid = s.solid;
  persistent = s.persistent;
  object_index = s.object_index;
  object = s.object;
  alarm = s.alarm;
  variables.Assign(s.variables);
  deleted = s.deleted;
  deactivated = s.deactivated;
  path_index = s.path_index;
  path_position = s.path_position;
  path_positionprevious = s.path_positionprevious;
  path_speed = s.path_speed;
  path_scale = s.path_scale;
  path_orientation = s.path_orientation;
  path_endaction = s.path_endaction;
  path_xstart = s.path_xstart;
  path_ystart = s.path_ystart;
  timeline_index = s.timeline_index;
  timeline_position = s.timeline_position;
  timeline_speed = s.timeline_speed;
  timeline_running = s.timeline_running;
  timeline_loop = s.timeline_loop;
  creation_code = s.creation_code;
}

// The order and types of the writes are the format: LoadFromStream has to read the same sequence,
// so a field added or moved here must change there as well. The object pointer is not written,
// only object_index.
void CInstance::SaveToStream(CStream& st) const {
  st.WriteInteger(id);
  st.WriteInteger(sprite_index);
  for (double v : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha})
    st.WriteReal(v);
  st.WriteInteger(image_blend);
  st.WriteInteger(mask_index);
  st.WriteReal(depth);
  for (double v : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction,
                   gravity_direction, gravity, hspeed, vspeed})
    st.WriteReal(v);
  for (int32_t v : {bbox_left, bbox_right, bbox_top, bbox_bottom}) st.WriteInteger(v);
  st.WriteBoolean(visible);
  st.WriteBoolean(solid);
  st.WriteBoolean(persistent);
  st.WriteInteger(object_index);
  for (int32_t v : alarm) st.WriteInteger(v);
  st.WriteBoolean(deleted);
  st.WriteBoolean(deactivated);
  st.WriteInteger(path_index);
  for (double v : {path_position, path_positionprevious, path_speed, path_scale, path_orientation})
    st.WriteReal(v);
  st.WriteInteger(path_endaction);
  st.WriteReal(path_xstart);
  st.WriteReal(path_ystart);
  st.WriteInteger(timeline_index);
  st.WriteReal(timeline_position);
  st.WriteReal(timeline_speed);
  st.WriteBoolean(timeline_running);
  st.WriteBoolean(timeline_loop);
  st.WriteString(creation_code);
  variables.SaveToStream(st);
}

void CInstance::LoadFromStream(CStream& st) {
  id = st.ReadInteger();
  sprite_index = st.ReadInteger();
  for (double* v : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha})
    *v = st.ReadReal();
  image_blend = st.ReadInteger();
  mask_index = st.ReadInteger();
  depth = st.ReadReal();
  for (double* v : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                    &gravity_direction, &gravity, &hspeed, &vspeed})
    *v = st.ReadReal();
  ++Shared.BoxChangeCount;
  // Left, right, top, bottom, as SaveToStream writes them; this is not the order in which Assign
  // lists them.
  for (int32_t* v : {&bbox_left, &bbox_right, &bbox_top, &bbox_bottom}) *v = st.ReadInteger();
  visible = st.ReadBoolean();
  solid = st.ReadBoolean();
  persistent = st.ReadBoolean();
  object_index = st.ReadInteger();
  for (int32_t& v : alarm) v = st.ReadInteger();
  deleted = st.ReadBoolean();
  deactivated = st.ReadBoolean();
  path_index = st.ReadInteger();
  for (double* v : {&path_position, &path_positionprevious, &path_speed, &path_scale, &path_orientation})
    *v = st.ReadReal();
  path_endaction = st.ReadInteger();
  path_xstart = st.ReadReal();
  path_ystart = st.ReadReal();
  timeline_index = st.ReadInteger();
  timeline_position = st.ReadReal();
  timeline_speed = st.ReadReal();
  timeline_running = st.ReadBoolean();
  timeline_loop = st.ReadBoolean();
  creation_code = st.ReadString();
  variables.LoadFromStream(st);
  // Only the pointer is looked up again. SetObjectIndex would put the object's defaults over the
  // sprite, depth and flags just loaded.
  object = GetObjectResource(object_index);
}

uint64_t CInstance::BoxChanges() { return Shared.BoxChangeCount; }

// Must run after each change to the values it uses: position, sprite, mask, scale and angle. The
// stored edges are whole pixels and inclusive.
void CInstance::ComputeBoundingBox() {
  ++Shared.BoxChangeCount;
  const CInstanceSprite* sprite = BoxSprite();
  if (!sprite) {
    // All four edges get the same marker, so no edge of an earlier sprite is left over.
    bbox_left = bbox_top = bbox_right = bbox_bottom = NO_BOX;
    return;
  }
  const RBox b = sprite->Box();
  const double xo = sprite->XOrigin();
  const double yo = sprite->YOrigin();
  if (image_angle == 0.0) {
    bbox_left = RoundToInt((b.left - xo) * image_xscale + x);
    // The right edge is inclusive, so 1 is added to reach the pixel's far side before scaling and
    // taken off afterwards. For columns 0 to 15, origin 0, scale 2 and x 100 this gives 16 * 2 +
    // 100 - 1 = 131, with left at 100: 32 columns.
    bbox_right = RoundToInt((b.right - xo + 1) * image_xscale + x - 1);
    // A negative scale mirrors the box and puts the edges in the wrong order; the collision tests
    // rely on left not exceeding right.
    if (bbox_right < bbox_left) std::swap(bbox_left, bbox_right);
    bbox_top = RoundToInt((b.top - yo) * image_yscale + y);
    bbox_bottom = RoundToInt((b.bottom - yo + 1) * image_yscale + y - 1);
    if (bbox_bottom < bbox_top) std::swap(bbox_top, bbox_bottom);
    return;
  }
  const double a = image_angle * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  // The corners relative to the origin, scaled but not yet turned or moved to the instance's
  // position.
  const double x1 = (std::min(b.left, b.right) - xo) * image_xscale;
  const double x2 = (std::max(b.left, b.right) - xo + 1) * image_xscale - 1;
  const double y1 = (std::min(b.top, b.bottom) - yo) * image_yscale;
  const double y2 = (std::max(b.top, b.bottom) - yo + 1) * image_yscale - 1;
  // A corner (px, py) turns to (c * px + s * py, c * py - s * px), as y grows downwards. Each term
  // depends on one coordinate, so the extremes of the terms can be added without visiting all four
  // corners. A box of 0 to 15 by 0 to 7 turned by 90 degrees about its origin at (100, 100) gives
  // columns 100 to 107 and rows 85 to 100.
  bbox_left = RoundToInt(x + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
  bbox_right = RoundToInt(x + std::max(c * x1, c * x2) + std::max(s * y1, s * y2));
  bbox_top = RoundToInt(y + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
  // The x term is subtracted, so the bottom takes its smallest value and the top its largest.
  bbox_bottom = RoundToInt(y + std::max(c * y1, c * y2) - std::min(s * x1, s * x2));
}

void CInstance::ComputeDirectionSpeed() {
  if (hspeed == 0.0) {
    // Y grows downwards, so moving down is 270 and moving up is 90. With no movement at all the
    // direction becomes 0.
    direction = vspeed > 0.0 ? 270.0 : vspeed < 0.0 ? 90.0 : 0.0;
  } else {
    const double d = std::atan2(vspeed, hspeed) / DEGREES;
    // Turns the clockwise screen angle into a counterclockwise one in 0 to 360: components (3, 3)
    // give d = 45 and direction 315, (3, -3) give d = -45 and direction 45.
    direction = d > 0.0 ? 360.0 - d : -d;
  }
  // Snapping comes before wrapping, so that 359.99999 becomes 360 and then 0.
  direction = WrapDegrees(Snap(direction));
  // The root is never negative: an instance that had a negative speed comes out with a positive
  // one and the direction it really moves in.
  speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::ComputeHVSpeed() {
  // Without the snap, direction 90 at speed 4 would leave a tiny hspeed, as the cosine is not
  // exactly 0, and the instance would drift sideways.
  hspeed = Snap(std::cos(direction * DEGREES) * speed);
  vspeed = Snap(-std::sin(direction * DEGREES) * speed);
}

// Adds the push as a vector to both components first and derives direction and speed once from the
// sum. Doing it through SetHSpeed and SetVSpeed would compute them twice.
void CInstance::AddMotion(double dir, double spd) {
  hspeed += std::cos(dir * DEGREES) * spd;
  vspeed -= std::sin(dir * DEGREES) * spd;
  ComputeDirectionSpeed();
}

void CInstance::ApplyFrictionGravityToSpeed() {
  if (friction != 0.0) {
    // Friction works against the movement for either sign of speed: with friction 2, speed 5
    // becomes 3 and -5 becomes -3.
    const double n = speed > 0.0 ? speed - friction : speed + friction;
    // Friction that would turn the movement round stops it instead: speed 1 with friction 3 gives
    // -2, so 0 is set. A speed of 0 matches neither branch and stays, or friction itself would
    // start a movement.
    if ((speed > 0.0 && n < 0.0) || (speed < 0.0 && n > 0.0))
      SetSpeed(0.0);
    else if (speed != 0.0)
      SetSpeed(n);
  }
  // Added after friction, so the gravity of this step is not slowed by it until the next one.
  if (gravity != 0.0) AddMotion(gravity_direction, gravity);
}

// A negative path index just ends the following and leaves the other path fields alone. A path
// that is missing, has no length or gets a scale that is not positive leaves path_index at -1, the
// mark for following none.
void CInstance::StartPath(int32_t path, bool relative, double spd, double scale, double orientation,
                          int32_t endaction) {
  path_index = path;
  if (path < 0) return;
  const CInstancePath* p = FollowedPath();
  if (!p || p->Length() <= 0.0) {
    path_index = -1;
    return;
  }
  path_speed = spd;
  // A negative speed follows the path backwards, so it begins at the end, fraction 1.
  path_position = spd >= 0.0 ? 0.0 : 1.0;
  path_positionprevious = path_position;
  path_scale = scale;
  // A scale of 0 would divide the speed factor by 0 at every step: such a path is not
  // started, like a negative scale.
  if (scale <= 0.0) {
    path_index = -1;
    return;
  }
  path_orientation = orientation;
  path_endaction = endaction;
  // For a relative path the instance's present place stands for the path's first point, and the
  // advance adds its offsets to it.
  path_xstart = x;
  path_ystart = y;
  if (!relative) {
    double px = 0.0, py = 0.0, ps = 0.0;
    p->GetPosition(path_position, px, py, ps);
    SetPosition(px, py);
    // The advance places the instance at start + (point - first point): for an absolute
    // path the start is the first point itself, also when it is followed backwards
    // from its end (taking the position there would shift the whole path by its extent).
    p->GetPosition(0.0, path_xstart, path_ystart, ps);
  }
}

// Moves the instance one step along its path and gives true when an end was reached in this step.
// It first advances the fraction, then applies the end action, then works out the place from
// path_xstart and path_ystart.
bool CInstance::AdvanceAlongPath() {
  const CInstancePath* p = FollowedPath();
  // A scale of 0 (only path_scale itself can set one) would divide the speed factor by 0:
  // the instance then stays where it is. A negative scale set there is followed, the
  // path mirrored through its start and the fraction running the other way.
  if (!p || p->Length() <= 0.0 || path_speed == 0.0 || path_scale == 0.0) return false;
  const double length = p->Length();
  const double a = path_orientation * DEGREES;
  const double ca = std::cos(a);
  const double sa = std::sin(a);
  double px = 0.0, py = 0.0, s = 0.0;
  p->GetPosition(path_position, px, py, s);
  // The point's speed is a percentage, so 100 means full speed. Dividing by the scale keeps
  // path_speed in pixels: speed 4 at 100 percent, scale 2 and length 200 adds 4 * 0.5 / 200 =
  // 0.01, and 1 percent of the scaled 400 pixels is 4.
  s /= 100.0 * path_scale;
  path_position += path_speed * s / length;
  bool reached = false;
  if (path_position >= 1.0 || path_position <= 0.0) {
    reached = true;
    switch (path_endaction) {
      case 1:
        // Starts over at the other end and keeps the overshoot: 1.02 becomes 0.02 and -0.02
        // becomes 0.98.
        path_position += path_position < 0.0 ? 1.0 : -1.0;
        break;
      case 2: {
        double x0, y0, x1, y1, sp;
        p->GetPosition(0.0, x0, y0, sp);
        p->GetPosition(1.0, x1, y1, sp);
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        // The way from the first point to the last, scaled and turned like the path itself. Moving
        // the start by it lets the next round continue where this one ended: on a path from (0, 0)
        // to (100, 0), fraction 1.02 moves the start 100 to the right and goes on at 0.02, without
        // a jump.
        const double ex = (ca * dx + sa * dy) * path_scale;
        const double ey = (ca * dy - sa * dx) * path_scale;
        if (path_position < 0.0) {
          path_xstart -= ex;
          path_ystart -= ey;
          path_position += 1.0;
        } else {
          path_xstart += ex;
          path_ystart += ey;
          path_position -= 1.0;
        }
        break;
      }
      case 3:
        if (path_position < 0.0) {
          path_position = -path_position;
          path_speed = std::fabs(path_speed);
        } else {
          // Reflects the overshoot at the end: 1.03 becomes 0.97.
          path_position = 2.0 - path_position;
          // The sign is set and not flipped, so the speed comes out negative here whatever it was
          // before.
          path_speed = -std::fabs(path_speed);
        }
        break;
      default:
        path_position = 1.0;
        // Ends the following from the next step on. The code below still places the instance in
        // this step, as p was fetched before.
        path_index = -1;
        break;
    }
  }
  double x0, y0, sp;
  p->GetPosition(0.0, x0, y0, sp);
  p->GetPosition(path_position, px, py, sp);
  // Offsets from the first point, so the path's own coordinates drop out and only its shape
  // counts; scale, turn and start are applied to them next.
  px -= x0;
  py -= y0;
  const double nx = (ca * px + sa * py) * path_scale + path_xstart;
  const double ny = (ca * py - sa * px) * path_scale + path_ystart;
  // The move is stored as a speed for a moment only to give the instance its direction.
  // SetSpeed(0.0) then clears the components but keeps the direction, so that the motion phase
  // does not move the instance a second time.
  SetHSpeed(nx - x);
  SetVSpeed(ny - y);
  SetSpeed(0.0);
  // A move too small to have a speed of its own (the end point reached through a
  // fraction a rounding error short of it) snaps the speed to 0 already, so setting it
  // to 0 changes nothing and the tiny hspeed or vspeed would stay: the motion phase
  // would then carry the instance on by it in every step after the path ended.
  if (hspeed != 0.0 || vspeed != 0.0) ComputeHVSpeed();
  SetPosition(nx, ny);
  return reached;
}

// The corners may come in any order. The box covers its last pixel fully: one with columns 10 to
// 19 still meets a rectangle starting at 19.5, but not one starting at 20.
bool CInstance::BoxMeetsRectangle(double x1, double y1, double x2, double y2) const {
  return std::min(x1, x2) < bbox_right + 1.0 && bbox_left <= std::max(x1, x2) &&
         std::min(y1, y2) < bbox_bottom + 1.0 && bbox_top <= std::max(y1, y2);
}

bool CInstance::CollidesWithPoint(bool precise, double px, double py) const {
  // Compared unrounded against the box with its last pixel included, so px = bbox_right + 0.5 is
  // inside.
  if (!(bbox_left <= px && px < bbox_right + 1.0 && bbox_top <= py && py < bbox_bottom + 1.0)) return false;
  if (deleted) return false;
  if (!precise) return true;
  const CInstanceSprite* sprite = BoxSprite();
  // Without a subimage there is no mask to test, so the precise answer is no even though the box
  // was hit.
  if (!sprite || sprite->SubimageCount() <= 0) return false;
  return sprite->MaskContainsPoint(FloorToInt(image_index), BoundingBox(), RoundToInt(x), RoundToInt(y),
                                   image_xscale, image_yscale, image_angle, RoundToInt(px), RoundToInt(py));
}

bool CInstance::CollidesWithRectangle(bool precise, double x1, double y1, double x2, double y2) const {
  if (!BoxMeetsRectangle(x1, y1, x2, y2) || deleted) return false;
  if (!precise) return true;
  const CInstanceSprite* sprite = BoxSprite();
  if (!sprite || sprite->SubimageCount() <= 0) return false;
  // The mask works on whole pixels and this box has its edges in order, whichever way round the
  // caller gave the corners.
  const RBox r{RoundToInt(std::min(x1, x2)), RoundToInt(std::min(y1, y2)), RoundToInt(std::max(x1, x2)),
               RoundToInt(std::max(y1, y2))};
  return sprite->MaskOverlapsRectangle(FloorToInt(image_index), BoundingBox(), RoundToInt(x),
                                       RoundToInt(y), image_xscale, image_yscale, image_angle, r);
}

bool PointInEllipse(const RBox& rect, int32_t px, int32_t py) {
  // Widened first, as the sum of two large edges may not fit in 32 bits.
  const double cx = (static_cast<double>(rect.left) + rect.right) / 2.0;
  const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2.0;
  const double rx = (static_cast<double>(rect.right) - rect.left) / 2.0;
  const double ry = (static_cast<double>(rect.bottom) - rect.top) / 2.0;
  // Needs a rectangle with width and height, or this divides by 0; CollidesWithEllipse sends flat
  // ones elsewhere first. In a rectangle of 0 to 10 both ways, (2, 2) gives 0.36 + 0.36 = 0.72 and
  // is inside, (1, 1) gives 1.28 and is outside.
  const double dx = (px - cx) / rx;
  const double dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

bool CInstance::CollidesWithEllipse(bool precise, double x1, double y1, double x2, double y2) const {
  if (!BoxMeetsRectangle(x1, y1, x2, y2) || deleted) return false;
  // An ellipse that rounds to no width or no height has a radius of 0, which PointInEllipse cannot
  // divide by, so it is tested as a rectangle.
  if (RoundToInt(x1) == RoundToInt(x2) || RoundToInt(y1) == RoundToInt(y2))
    return CollidesWithRectangle(precise, x1, y1, x2, y2);
  const RBox r{RoundToInt(std::min(x1, x2)), RoundToInt(std::min(y1, y2)), RoundToInt(std::max(x1, x2)),
               RoundToInt(std::max(y1, y2))};
  const double cx = (x1 + x2) / 2.0;
  const double cy = (y1 + y2) / 2.0;
  // The box already meets the ellipse's rectangle. If it also spans a centre line it must touch
  // the ellipse; otherwise it lies within one quarter, and then one of its corners has to be
  // inside.
  const bool boxStage = (bbox_left <= cx && cx <= bbox_right) || (bbox_top <= cy && cy <= bbox_bottom) ||
                        PointInEllipse(r, bbox_left, bbox_top) || PointInEllipse(r, bbox_left, bbox_bottom) ||
                        PointInEllipse(r, bbox_right, bbox_top) || PointInEllipse(r, bbox_right, bbox_bottom);
  if (!boxStage) return false;
  if (!precise) return true;
  const CInstanceSprite* sprite = BoxSprite();
  if (!sprite || sprite->SubimageCount() <= 0) return false;
  return sprite->MaskOverlapsEllipse(FloorToInt(image_index), BoundingBox(), RoundToInt(x), RoundToInt(y),
                                     image_xscale, image_yscale, image_angle, r);
}

bool CInstance::CollidesWithLine(bool precise, double x1, double y1, double x2, double y2) const {
  if (!BoxMeetsRectangle(x1, y1, x2, y2) || deleted) return false;
  // Both coordinates are swapped together, so it stays the same segment, now running from left to
  // right as the clips below expect.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // x1 < x2 below wherever a clip divides: a vertical segment lies within the box's
  // columns (the box test passed), so neither clip applies to it.
  if (x1 < bbox_left) {
    // Moves the left end along the line to the box's edge: for (0, 0) to (100, 50) and bbox_left
    // 20 it becomes (20, 10).
    y1 = y1 + (bbox_left - x1) * (y2 - y1) / (x2 - x1);
    x1 = bbox_left;
  }
  if (x2 > bbox_right + 1.0) {
    // Works from the left end as already clipped, which lies on the same line, so the slope is
    // unchanged. From (20, 10) to (100, 50) with bbox_right 59, the right end becomes (60, 30).
    y2 = y2 + (y2 - y1) * (bbox_right + 1.0 - x2) / (x2 - x1);
    x2 = bbox_right + 1.0;
  }
  // What is left of the segment lies within the box's columns, so it misses only when both ends
  // are above or both are below.
  if (y1 < bbox_top && y2 < bbox_top) return false;
  if (y1 >= bbox_bottom + 1.0 && y2 >= bbox_bottom + 1.0) return false;
  if (!precise) return true;
  const CInstanceSprite* sprite = BoxSprite();
  if (!sprite || sprite->SubimageCount() <= 0) return false;
  return sprite->MaskOverlapsLine(FloorToInt(image_index), BoundingBox(), RoundToInt(x), RoundToInt(y),
                                  image_xscale, image_yscale, image_angle, RoundToInt(x1), RoundToInt(y1),
                                  RoundToInt(x2), RoundToInt(y2));
}

// The boxes are compared with their last pixels included: one ending at column 19 meets one
// starting at 19, but not one starting at 20. The precise test needs a mask on both sides.
bool CInstance::CollidesWithInstance(const CInstance& other, bool precise) const {
  // In 64 bits: a box may reach the largest integer.
  if (other.bbox_left >= int64_t{bbox_right} + 1 || bbox_left >= int64_t{other.bbox_right} + 1 ||
      other.bbox_top >= int64_t{bbox_bottom} + 1 || bbox_top >= int64_t{other.bbox_bottom} + 1)
    return false;
  // An instance does not collide with itself, although its box always passes the test above.
  if (&other == this || deleted || other.deleted) return false;
  if (!precise) return true;
  const CInstanceSprite* a = BoxSprite();
  const CInstanceSprite* b = other.BoxSprite();
  if (!a || !b || a->SubimageCount() <= 0 || b->SubimageCount() <= 0) return false;
  return a->MasksOverlap(FloorToInt(image_index), BoundingBox(), RoundToInt(x), RoundToInt(y), image_xscale,
                         image_yscale, image_angle, *b, FloorToInt(other.image_index), other.BoundingBox(),
                         RoundToInt(other.x), RoundToInt(other.y), other.image_xscale, other.image_yscale,
                         other.image_angle);
}

}  // namespace qv
