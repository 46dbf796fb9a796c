// An instance: one live thing in a room, made from an object, with its position,
// motion, image state, bounding box, alarms, path and time-line state and its own
// variables. The room owns its instances and frees those flagged destroyed at its purge
// points; the setters keep the motion pairs and the bounding box consistent.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runner/script/Code_Instance.h"

namespace qv {

class CObject;
class CStream;

// An inclusive rectangle of integers.
struct RBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What an instance needs of a sprite: its box, origin and subimage count, and the
// precise mask tests. The sprite list implements it when it arrives; until then no
// sprite exists for instances (every box is -100000 and nothing collides precisely).
class CInstanceSprite {
 public:
  virtual ~CInstanceSprite() = default;
  virtual int32_t SubimageCount() const = 0;
  virtual RBox Box() const = 0;  // in image coordinates, inclusive
  virtual int32_t XOrigin() const = 0;
  virtual int32_t YOrigin() const = 0;
  virtual int32_t Width() const = 0;  // of its images
  virtual int32_t Height() const = 0;
  // box: the instance's bounding box; (x, y): its position rounded; then its scales and
  // angle (degrees); n: the subimage (the sprite wraps it).
  virtual bool MaskContainsPoint(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                 double yscale, double angle, int32_t px, int32_t py) const = 0;
  virtual bool MaskOverlapsRectangle(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                     double yscale, double angle, const RBox& rect) const = 0;
  virtual bool MaskOverlapsEllipse(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                   double yscale, double angle, const RBox& rect) const = 0;
  virtual bool MaskOverlapsLine(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                double yscale, double angle, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2) const = 0;
  virtual bool MasksOverlap(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                            double yscale, double angle, const CInstanceSprite& other, int32_t n2,
                            const RBox& box2, int32_t x2, int32_t y2, double xscale2,
                            double yscale2, double angle2) const = 0;
};

// What an instance needs of a path: its length and its point (x, y, speed factor) at a
// fraction 0..1. The path list implements it when it arrives.
class CInstancePath {
 public:
  virtual ~CInstancePath() = default;
  virtual double Length() const = 0;
  virtual void GetPosition(double fraction, double& x, double& y, double& speed) const = 0;
};

// The sprites and paths as instances find them; installed by the resource lists (tests
// install their own). With none installed, no sprite and no path exists.
class CInstanceResources {
 public:
  virtual ~CInstanceResources() = default;
  virtual const CInstanceSprite* GetSprite(int32_t index) const = 0;
  virtual const CInstancePath* GetPath(int32_t index) const = 0;
};
CInstanceResources* InstanceResources();
void SetInstanceResources(CInstanceResources* resources);

constexpr int32_t ALARM_COUNT = 12;
constexpr int32_t NO_BOX = -100000;  // every side of the box of an instance without a box sprite

class CInstance : public CCodeInstance {
 public:
  // Takes sprite, mask, depth and flags from the object (when it exists), places the
  // instance at (x, y) at rest and computes its box.
  CInstance(int32_t id, double x, double y, int32_t objectIndex);
  virtual ~CInstance() = default;
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  // The fields a step reads or writes for every instance come first and together, after
  // those the language knows (id, object_index, deleted, deactivated, variables): the step
  // walks a large room several times (previous positions, time lines, events, motion,
  // animation), and each walk then meets few cache lines of each instance.
  double x = 0.0;
  double y = 0.0;
  double xprevious = 0.0;
  double yprevious = 0.0;
  double path_position = 0.0;
  double path_positionprevious = 0.0;
  int32_t timeline_index = -1;
  // While its destroy event runs (not saved, not copied): the event does not start again.
  bool in_destroy_event = false;
  int32_t path_index = -1;
  double friction = 0.0;
  double gravity = 0.0;
  double hspeed = 0.0;
  double vspeed = 0.0;
  double image_index = 0.0;
  double image_speed = 1.0;
  // sprite_index, mask_index, depth and the three flags start zeroed and are then taken
  // from the object: an instance of an object that does not exist keeps sprite 0 and
  // mask 0 (its box is sprite 0's) and is invisible.
  int32_t sprite_index = 0;

  // The other fields, in the order of the saved form where it has one.
  double image_xscale = 1.0;
  double image_yscale = 1.0;
  double image_angle = 0.0;
  double image_alpha = 1.0;
  int32_t image_blend = 16777215;
  int32_t mask_index = 0;
  double depth = 0.0;
  double xstart = 0.0;
  double ystart = 0.0;
  double direction = 0.0;
  double speed = 0.0;
  double gravity_direction = 270.0;
  int32_t bbox_left = 0;
  int32_t bbox_top = 0;
  int32_t bbox_right = 0;
  int32_t bbox_bottom = 0;
  bool visible = false;
  bool solid = false;
  bool persistent = false;
  CObject* object = nullptr;  // the object of object_index, or null when it does not exist
  std::array<int32_t, ALARM_COUNT> alarm{};
  double path_speed = 0.0;
  double path_scale = 1.0;
  double path_orientation = 0.0;
  int32_t path_endaction = 0;
  double path_xstart = 0.0;  // room position of the path's first point
  double path_ystart = 0.0;
  double timeline_position = 0.0;
  double timeline_speed = 1.0;
  bool timeline_running = false;
  bool timeline_loop = false;
  std::string creation_code;

  // Setters that keep the dependent fields consistent.
  void SetSpriteIndex(int32_t value);
  void SetMaskIndex(int32_t value);
  void SetObjectIndex(int32_t value);
  void SetImageXScale(double value);
  void SetImageYScale(double value);
  void SetImageAngle(double value);
  // Inline: the motion of every instance sets its position each step, most often to
  // where it already is.
  void SetPosition(double newX, double newY) {
    if (newX == x && newY == y) return;
    x = newX;
    y = newY;
    ComputeBoundingBox();
  }
  void SetDirection(double value);
  void SetSpeed(double value);
  void SetHSpeed(double value);
  void SetVSpeed(double value);
  void SetPathPosition(double value);
  void SetPathPositionPrevious(double value);
  void SetPathSpeed(double value);

  int32_t GetAlarm(int32_t n) const;
  void SetAlarm(int32_t n, int32_t value);
  // Subimage count of sprite_index, 0 when that sprite does not exist.
  int32_t GetImageNumber() const;

  // Copies every field of source, the id, the variables (deep) and the path start too.
  void Assign(const CInstance& source);

  void SaveToStream(CStream& stream) const;
  // Reads the saved form (the box is read, not recomputed) and looks the object up.
  void LoadFromStream(CStream& stream);

  void ComputeBoundingBox();
  // How many times the box of any instance was set (computed, copied or read): a walk
  // that keeps the boxes it saw learns from an unchanged count that none has changed.
  static uint64_t BoxChanges();
  void ComputeDirectionSpeed();
  void ComputeHVSpeed();
  void AddMotion(double dir, double spd);
  // Every instance's motion passes here each step: one with neither friction nor
  // gravity, or on no path, costs no call.
  void ApplyFrictionGravity() {
    if (friction != 0.0 || gravity != 0.0) ApplyFrictionGravityToSpeed();
  }
  void StartPath(int32_t path, bool relative, double spd, double scale, double orientation,
                 int32_t endaction);
  // One step along the path; true when its end was reached.
  bool AdvancePath() { return path_index >= 0 && AdvanceAlongPath(); }

  bool CollidesWithPoint(bool precise, double px, double py) const;
  bool CollidesWithRectangle(bool precise, double x1, double y1, double x2, double y2) const;
  bool CollidesWithEllipse(bool precise, double x1, double y1, double x2, double y2) const;
  bool CollidesWithLine(bool precise, double x1, double y1, double x2, double y2) const;
  bool CollidesWithInstance(const CInstance& other, bool precise) const;

  RBox BoundingBox() const { return {bbox_left, bbox_top, bbox_right, bbox_bottom}; }
  // The sprite whose box and mask count: mask_index when 0 or more, else sprite_index.
  const CInstanceSprite* BoxSprite() const;
  // Whether sprite_index or mask_index names an existing sprite: then the instance is
  // judged by its bounding box (which is -100000 all round when mask_index names a
  // missing sprite), else by its position (the outside events, regions, random places).
  bool HasSpriteOrMask() const;

 private:
  bool BoxMeetsRectangle(double x1, double y1, double x2, double y2) const;
  const CInstancePath* FollowedPath() const;
  void ApplyFrictionGravityToSpeed();
  bool AdvanceAlongPath();
};

// Whether the integer point lies in the ellipse inscribed in rect.
bool PointInEllipse(const RBox& rect, int32_t px, int32_t py);

}  // namespace qv
