/*
 * Checks an instance's bounding box, motion, path following, collision tests and saved form
 * against fake sprites and paths whose numbers each test picks. The fixture installs its
 * FakeResources globally, and instances look sprites and paths up there by index, so an index
 * without an entry acts as a missing resource. Fake masks give a preset answer and record what
 * they were asked, which separates the coarse box stage of a collision from the precise mask
 * stage. Several tests write fields directly to set up a state and then call one setter or step to
 * see what it derives.
 */
#include "runner/model/Instance_Class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "runner/model/Object_Main.h"
#include "runner/support/Support_Stream.h"
#include "runner/model/Sprite_Main.h"
#include "tests/common/RunnerFixture.h"

namespace qv {
namespace {

// A sprite with a box and an origin whose "mask" is the solid disc or the full box, as
// a test chooses; records what the instance passed.
class FakeSprite : public CInstanceSprite {
 public:
  // Edges are inclusive: right 31 means 32 columns, which is why Width() and Height() add 1.
  RBox box{0, 0, 31, 31};
  int32_t xo = 0, yo = 0, count = 1;
  // Given by each mask query whatever its position or scale, so a precise test that comes out
  // differently from this was decided before the mask was asked.
  bool maskAnswer = true;
  // Mutable because the mask queries are const. The start value -99 cannot be mistaken for a real
  // subimage number, so it shows that no query was made.
  mutable int32_t lastSubimage = -99;
  mutable RBox lastRect{};
  mutable int32_t lastX = 0, lastY = 0;
  int32_t SubimageCount() const override { return count; }
  RBox Box() const override { return box; }
  int32_t XOrigin() const override { return xo; }
  int32_t YOrigin() const override { return yo; }
  int32_t Width() const override { return box.right + 1; }
  int32_t Height() const override { return box.bottom + 1; }
  bool MaskContainsPoint(int32_t n, const RBox&, int32_t x, int32_t y, double, double, double, int32_t px,
                         int32_t py) const override {
    lastSubimage = n;
    lastX = px;
    lastY = py;
    return maskAnswer;
  }
  bool MaskOverlapsRectangle(int32_t n, const RBox&, int32_t, int32_t, double, double, double,
                             const RBox& rect) const override {
    lastSubimage = n;
    lastRect = rect;
    return maskAnswer;
  }
  bool MaskOverlapsEllipse(int32_t n, const RBox&, int32_t, int32_t, double, double, double,
                           const RBox& rect) const override {
    lastSubimage = n;
    lastRect = rect;
    return maskAnswer;
  }
  // Here lastRect holds two end points, not a box: left and top are the first point, right and
  // bottom the second.
  bool MaskOverlapsLine(int32_t n, const RBox&, int32_t, int32_t, double, double, double, int32_t x1, int32_t y1,
                        int32_t x2, int32_t y2) const override {
    lastSubimage = n;
    lastRect = {x1, y1, x2, y2};
    return maskAnswer;
  }
  // Records only this sprite's subimage; the other sprite's arguments are dropped.
  bool MasksOverlap(int32_t n, const RBox&, int32_t, int32_t, double, double, double, const CInstanceSprite&,
                    int32_t, const RBox&, int32_t, int32_t, double, double, double) const override {
    lastSubimage = n;
    return maskAnswer;
  }
};

// A straight path from (0, 0) to (100, 0) with a constant speed factor.
class FakePath : public CInstancePath {
 public:
  // A percentage of the path speed: at 100, speed 4 moves 4 units per step, and at 0 the instance
  // stands still.
  double factor = 100.0;
  double length = 100.0;
  double Length() const override { return length; }
  // Fractions outside 0 to 1 give the nearer end point, so a position that has run past the end
  // still yields valid coordinates.
  void GetPosition(double f, double& x, double& y, double& s) const override {
    f = std::clamp(f, 0.0, 1.0);
    x = 100.0 * f;
    y = 0.0;
    s = factor;
  }
};

// Serves the maps by index and returns nullptr for an absent entry. Map nodes do not move, so a
// test can add sprite 1 while references to sprite 0 stay valid.
class FakeResources : public CInstanceResources {
 public:
  std::map<int32_t, FakeSprite> sprites;
  std::map<int32_t, FakePath> paths;
  const CInstanceSprite* GetSprite(int32_t i) const override {
    auto it = sprites.find(i);
    return it == sprites.end() ? nullptr : &it->second;
  }
  const CInstancePath* GetPath(int32_t i) const override {
    auto it = paths.find(i);
    return it == paths.end() ? nullptr : &it->second;
  }
};

class InstanceTest : public qvtest::RunnerTest {
 protected:
  void SetUp() override {
    // Indexing a map creates a default entry, so sprite 0 and path 0 exist in each test while
    // other indices stay missing until a test adds them.
    resources.sprites[0];
    resources.paths[0];
    SetInstanceResources(&resources);
  }
  // The fake resources die with the fixture object, so the globally installed pointer has to be
  // replaced here.
  void TearDown() override {
    InstallSpriteResources();
  }
  FakeResources resources;
};

TEST_F(InstanceTest, CreateTakesTheObjectsDefaults) {
  const int32_t o = AddObjectResource();
  CObject& obj = *GetObjectResource(o);
  obj.sprite_index = 0;
  obj.mask_index = 3;
  obj.depth = -7;
  obj.solid = true;
  obj.visible = false;
  obj.persistent = true;
  CInstance a(100001, 5, 6, o);
  EXPECT_EQ(a.id, 100001);
  EXPECT_EQ(a.sprite_index, 0);
  EXPECT_EQ(a.mask_index, 3);
  EXPECT_EQ(a.depth, -7.0);
  EXPECT_TRUE(a.solid);
  EXPECT_FALSE(a.visible);
  EXPECT_TRUE(a.persistent);
  EXPECT_EQ(a.object, &obj);
  EXPECT_EQ(a.xstart, 5.0);
  EXPECT_EQ(a.yprevious, 6.0);
  EXPECT_EQ(a.gravity_direction, 270.0);
  EXPECT_EQ(a.GetAlarm(0), -1);
  EXPECT_EQ(a.GetAlarm(11), -1);
  // Mask sprite 3 does not exist: no fallback to the sprite.
  EXPECT_EQ(a.bbox_left, NO_BOX);
  EXPECT_EQ(a.bbox_bottom, NO_BOX);
  EXPECT_FALSE(a.CollidesWithPoint(false, 0, 0));
  // Even a rectangle reaching 1000 to each side misses, since an instance without a box has
  // nothing to meet.
  EXPECT_FALSE(a.CollidesWithRectangle(false, -1000, -1000, 1000, 1000));

  // Object 42 does not exist: the index is kept as given, but the pointer stays null.
  CInstance missing(100002, 1, 2, 42);
  EXPECT_EQ(missing.object, nullptr);
  EXPECT_EQ(missing.object_index, 42);
  // Without an object the fields it would set keep their zeroed start.
  EXPECT_EQ(missing.sprite_index, 0);
  EXPECT_EQ(missing.mask_index, 0);
  EXPECT_EQ(missing.depth, 0.0);
  EXPECT_FALSE(missing.visible);
  EXPECT_FALSE(missing.solid);
  EXPECT_FALSE(missing.persistent);
}

TEST_F(InstanceTest, BoundingBoxTable) {
  struct Case {
    double x, y, xs, ys, angle;
    RBox box;
    int32_t xo, yo;
    RBox expect;
  };
  // At angle 0 the far edge is x + scale * (right - origin + 1) - 1. Row two gives 10 - 32 - 1 =
  // -23, which becomes the left edge because the scale is negative; row three gives 10 + 2 * 16 -
  // 1 = 41. The rotated rows turn the inclusive corners instead: at 90 degrees, counterclockwise
  // with y pointing down, (31, 0) goes to (0, -31).
  const Case cases[] = {
      {10, 20, 1, 1, 0, {0, 0, 31, 31}, 0, 0, {10, 20, 41, 51}},
      {10, 20, -1, 1, 0, {0, 0, 31, 31}, 0, 0, {-23, 20, 10, 51}},
      {10, 20, 2, 0.5, 0, {0, 0, 31, 31}, 16, 16, {-22, 12, 41, 27}},
      {0, 0, 1, 1, 90, {0, 0, 31, 31}, 0, 0, {0, -31, 31, 0}},
      {0, 0, 1, 1, 180, {0, 0, 9, 9}, 0, 0, {-9, -9, 0, 0}},
  };
  for (const Case& c : cases) {
    FakeSprite& s = resources.sprites[0];
    s.box = c.box;
    s.xo = c.xo;
    s.yo = c.yo;
    CInstance a(1, 0, 0, -1);
    a.image_xscale = c.xs;
    a.image_yscale = c.ys;
    a.image_angle = c.angle;
    a.x = c.x;
    a.y = c.y;
    // Scale, angle and position were written straight to the fields, so this call has to work the
    // box out from them.
    a.SetSpriteIndex(0);
    EXPECT_EQ(a.bbox_left, c.expect.left) << c.angle << " " << c.xs;
    EXPECT_EQ(a.bbox_top, c.expect.top) << c.angle << " " << c.xs;
    EXPECT_EQ(a.bbox_right, c.expect.right) << c.angle << " " << c.xs;
    EXPECT_EQ(a.bbox_bottom, c.expect.bottom) << c.angle << " " << c.xs;
  }
}

TEST_F(InstanceTest, SettersRecomputeOnlyOnChange) {
  CInstance a(1, 10, 20, -1);
  a.SetSpriteIndex(0);
  EXPECT_EQ(a.bbox_left, 10);
  // A box changed behind the setters' back stays until a setter sees a change.
  a.bbox_left = 999;
  // These three calls repeat the current values, so the planted 999 must survive them.
  a.SetPosition(10, 20);
  a.SetImageXScale(1);
  a.SetImageAngle(0);
  EXPECT_EQ(a.bbox_left, 999);
  a.SetPosition(11, 20);
  EXPECT_EQ(a.bbox_left, 11);
  // The box is rebuilt as a whole: 11 + 31 = 42.
  EXPECT_EQ(a.bbox_right, 42);
  a.SetMaskIndex(7);  // missing mask sprite
  EXPECT_EQ(a.bbox_left, NO_BOX);

  resources.sprites[0].count = 3;
  a.image_index = 2.7;
  // With 3 subimages, image_index 2.7 still fits and is kept. Sprite 1 below has only 2, so 2.7
  // lies past its end and the index restarts at 0.
  a.SetSpriteIndex(0);
  EXPECT_EQ(a.image_index, 2.7);
  resources.sprites[1].count = 2;
  a.SetSpriteIndex(1);
  EXPECT_EQ(a.image_index, 0.0);
  EXPECT_EQ(a.GetImageNumber(), 2);
  a.SetSpriteIndex(9);
  EXPECT_EQ(a.GetImageNumber(), 0);

  // Valid alarms are 0 to 11. Writes outside that range are ignored and reads there give -1.
  a.SetAlarm(12, 5);
  a.SetAlarm(-1, 5);
  a.SetAlarm(11, 5);
  EXPECT_EQ(a.GetAlarm(11), 5);
  EXPECT_EQ(a.GetAlarm(12), -1);
  // The path position setters clamp to 0..1, unlike AdvancePath, which can leave a position of -1.
  a.SetPathPosition(1.5);
  EXPECT_EQ(a.path_position, 1.0);
  a.SetPathPositionPrevious(-0.5);
  EXPECT_EQ(a.path_positionprevious, 0.0);
}

TEST_F(InstanceTest, MotionPairsTable) {
  struct Case {
    const char* what;
    char setter;  // h, v, d, s
    double pre_h, pre_v, pre_d, pre_s;
    double value;
    double direction, speed, hspeed, vspeed;
  };
  // Directions are in degrees, counterclockwise, with y pointing down, so vspeed 3 is direction
  // 270. Setting either pair updates the other: hspeed 4 beside vspeed -4 gives direction 45 and
  // speed sqrt(32). A negative speed keeps its sign and the direction, and moves backwards. A
  // derived speed of 2.99995 is close enough to 3 to be snapped, while hspeed keeps the value it
  // was given; 2.9 is too far off.
  const Case cases[] = {
      {"vspeed down", 'v', 0, 0, 0, 0, 3, 270, 3, 0, 3},
      {"vspeed up", 'v', 0, 0, 0, 0, -3, 90, 3, 0, -3},
      {"both zero", 'h', 5, 0, 0, 5, 0, 0, 0, 0, 0},
      {"hspeed left", 'h', 0, 0, 0, 0, -2, 180, 2, -2, 0},
      {"diagonal", 'h', 0, -4, 90, 4, 4, 45, std::sqrt(32.0), 4, -4},
      {"direction 450", 'd', 0, 0, 0, 2, 450, 90, 2, 0, -2},
      {"direction -90", 'd', 0, 0, 0, 2, -90, 270, 2, 0, 2},
      {"negative speed", 's', 0, 0, 0, 0, -2, 0, -2, -2, 0},
      {"snapped speed", 'h', 0, 0, 0, 0, 2.99995, 0, 3, 2.99995, 0},
      {"unsnapped speed", 'h', 0, 0, 0, 0, 2.9, 0, 2.9, 2.9, 0},
  };
  for (const Case& c : cases) {
    CInstance a(1, 0, 0, -1);
    // Direct writes give the starting state without the setters' coupling, so the one setter
    // called below accounts for what changes.
    a.hspeed = c.pre_h;
    a.vspeed = c.pre_v;
    a.direction = c.pre_d;
    a.speed = c.pre_s;
    switch (c.setter) {
      case 'h': a.SetHSpeed(c.value); break;
      case 'v': a.SetVSpeed(c.value); break;
      case 'd': a.SetDirection(c.value); break;
      default: a.SetSpeed(c.value); break;
    }
    EXPECT_NEAR(a.direction, c.direction, 1e-9) << c.what;
    EXPECT_NEAR(a.speed, c.speed, 1e-9) << c.what;
    EXPECT_NEAR(a.hspeed, c.hspeed, 1e-9) << c.what;
    EXPECT_NEAR(a.vspeed, c.vspeed, 1e-9) << c.what;
  }
  // The speed snaps to exactly 3, and a speed of 2 up has exact components.
  CInstance b(1, 0, 0, -1);
  b.SetHSpeed(2.99995);
  EXPECT_EQ(b.speed, 3.0);
  b.SetDirection(90);
  b.SetSpeed(2);
  // In floating point the cosine of 90 degrees comes out near 6e-17 rather than 0, so this exact
  // comparison holds only if such a residue is removed.
  EXPECT_EQ(b.hspeed, 0.0);
  EXPECT_EQ(b.vspeed, -2.0);
}

TEST_F(InstanceTest, FrictionAndGravity) {
  CInstance a(1, 0, 0, -1);
  a.SetSpeed(0.3);
  a.friction = 0.5;
  a.ApplyFrictionGravity();
  EXPECT_EQ(a.speed, 0.0);  // stops, never reverses
  a.ApplyFrictionGravity();
  EXPECT_EQ(a.speed, 0.0);
  // Friction pulls towards zero from either side: -2 becomes -1.5, not -2.5.
  a.SetSpeed(-2);
  a.ApplyFrictionGravity();
  EXPECT_DOUBLE_EQ(a.speed, -1.5);
  a.friction = 0;
  a.SetSpeed(0);
  // Friction is 0 by now, so two steps of gravity 1 in the default direction 270 simply add up to
  // vspeed 2.
  a.gravity = 1;
  a.ApplyFrictionGravity();
  a.ApplyFrictionGravity();
  EXPECT_NEAR(a.vspeed, 2.0, 1e-12);
  EXPECT_NEAR(a.direction, 270.0, 1e-12);
  EXPECT_NEAR(a.speed, 2.0, 1e-12);
}

TEST_F(InstanceTest, PathsStartAndAdvance) {
  CInstance a(1, 50, 50, -1);
  // A negative index is stored as it is without starting a path, whereas 5, which names no path,
  // ends up as -1.
  a.StartPath(-3, false, 4, 1, 0, 0);
  EXPECT_EQ(a.path_index, -3);
  a.StartPath(5, false, 4, 1, 0, 0);
  EXPECT_EQ(a.path_index, -1);
  a.StartPath(0, false, 4, -1, 0, 0);
  EXPECT_EQ(a.path_index, -1);
  a.StartPath(0, false, 4, 0, 0, 0);  // scale 0 is refused like a negative one
  EXPECT_EQ(a.path_index, -1);

  // Backwards: starts at fraction 1, at the path's end point.
  a.StartPath(0, false, -4, 1, 0, 0);
  EXPECT_EQ(a.path_index, 0);
  EXPECT_EQ(a.path_position, 1.0);
  EXPECT_EQ(a.x, 100.0);
  EXPECT_EQ(a.path_xstart, 0.0);  // absolute: the room position of the path's first point
  // The step is speed * factor / 100 / length, here -4 / 100 = -0.04, so 1 becomes 0.96. The
  // result is false because no end was reached. The path moves the instance itself, hence the zero
  // speeds, and the direction follows the move from 100 to 96.
  EXPECT_FALSE(a.AdvancePath());
  EXPECT_DOUBLE_EQ(a.path_position, 0.96);
  EXPECT_DOUBLE_EQ(a.x, 96.0);
  EXPECT_EQ(a.speed, 0.0);
  EXPECT_EQ(a.hspeed, 0.0);
  EXPECT_NEAR(a.direction, 180.0, 1e-9);

  // Stop at the end while going backwards: position 1, path left, at the end point.
  a.path_position = 0.02;
  // 0.02 - 0.04 falls below 0, which counts as reaching the end; end action 0 then leaves the
  // path.
  EXPECT_TRUE(a.AdvancePath());
  EXPECT_EQ(a.path_index, -1);
  EXPECT_EQ(a.path_position, 1.0);
  EXPECT_DOUBLE_EQ(a.x, 100.0);

  // Reverse at 1.25 gives 0.75 and a negative speed.
  CInstance r(2, 0, 0, -1);
  r.StartPath(0, true, 25, 1, 0, 3);
  r.path_position = 1.0;
  EXPECT_TRUE(r.AdvancePath());
  EXPECT_DOUBLE_EQ(r.path_position, 0.75);
  EXPECT_EQ(r.path_speed, -25.0);

  // Continue from here: the start moves on by the path's extent.
  CInstance c(3, 10, 10, -1);
  c.StartPath(0, true, 20, 1, 0, 2);
  c.path_position = 0.9;
  // 0.9 + 0.2 = 1.1, so 0.1 carries over into the next round. The start moves from 10 to 110, and
  // x becomes 110 + 10 = 120.
  EXPECT_TRUE(c.AdvancePath());
  EXPECT_DOUBLE_EQ(c.path_xstart, 110.0);
  EXPECT_NEAR(c.path_position, 0.1, 1e-12);
  EXPECT_NEAR(c.x, 120.0, 1e-9);

  // Continue from the start.
  CInstance s(4, 0, 0, -1);
  s.StartPath(0, true, 20, 1, 0, 1);
  s.path_position = 0.9;
  // The position wraps to 0.1 as with end action 2, but the start stays at 0, so x is 10.
  EXPECT_TRUE(s.AdvancePath());
  EXPECT_NEAR(s.path_position, 0.1, 1e-12);
  EXPECT_NEAR(s.x, 10.0, 1e-9);

  // A speed factor of 0 leaves the position; position exactly 0 counts as the end.
  resources.paths[0].factor = 0;
  CInstance z(5, 0, 0, -1);
  z.StartPath(0, true, 20, 1, 0, 1);
  EXPECT_TRUE(z.AdvancePath());
  EXPECT_EQ(z.path_position, -1.0);  // 0 is the end; not below 0, so 1 is taken off

  // Orientation 90 and scale 2 turn and stretch the move.
  resources.paths[0].factor = 100;
  CInstance o(6, 0, 0, -1);
  // The scale also lengthens the path, so the step is 10 / (100 * 2) = 0.05. That is 5 units along
  // the unscaled path, 10 when scaled, and turned by 90 degrees it points up, to y = -10.
  o.StartPath(0, true, 10, 2, 90, 0);
  o.AdvancePath();
  EXPECT_NEAR(o.path_position, 0.05, 1e-12);
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, -10.0, 1e-9);
}

TEST_F(InstanceTest, PointAndRectangleTests) {
  CInstance a(1, 10, 20, -1);
  a.SetSpriteIndex(0);  // box 10..41, 20..51
  struct Case {
    double px, py;
    bool inside;
  };
  // An edge pixel counts in full: with right edge 41, 41.5 is inside and 42 is not, while on the
  // left anything below 10 is outside.
  const Case points[] = {{10, 20, true}, {41.5, 51.5, true}, {42, 30, false}, {9.99, 30, false}, {20, 52, false}};
  for (const Case& c : points) EXPECT_EQ(a.CollidesWithPoint(false, c.px, c.py), c.inside) << c.px << "," << c.py;

  struct Rect {
    double x1, y1, x2, y2;
    bool meets;
  };
  // Corners may come in either order: the third row runs from 50 back to 41.9 and still touches
  // the last column.
  const Rect rects[] = {{0, 0, 10, 20, true},   {0, 0, 9.9, 100, false}, {50, 60, 41.9, 51.9, true},
                        {42, 0, 50, 100, false}, {20, 52, 30, 60, false}, {15, 25, 16, 26, true}};
  for (const Rect& r : rects)
    EXPECT_EQ(a.CollidesWithRectangle(false, r.x1, r.y1, r.x2, r.y2), r.meets) << r.x1 << "," << r.y1;

  // The precise stage asks the mask with rounded values and the floored subimage.
  FakeSprite& s = resources.sprites[0];
  a.image_index = 1.9;
  // The box test still passes for the point below, so the false result shows that the mask has the
  // last word.
  s.maskAnswer = false;
  EXPECT_FALSE(a.CollidesWithPoint(true, 12.5, 21.6));
  EXPECT_EQ(s.lastSubimage, 1);
  // Halves round to the even neighbour: 12.5 gives 12, and in the rectangle below 30.5 gives 30
  // but 25.5 gives 26.
  EXPECT_EQ(s.lastX, 12);
  EXPECT_EQ(s.lastY, 22);
  s.maskAnswer = true;
  EXPECT_TRUE(a.CollidesWithRectangle(true, 30.5, 40, 12, 25.5));
  EXPECT_EQ(s.lastRect.left, 12);
  EXPECT_EQ(s.lastRect.top, 26);
  EXPECT_EQ(s.lastRect.right, 30);
  EXPECT_EQ(s.lastRect.bottom, 40);
  // Without subimages there is no mask to ask, so the precise test fails although the box test
  // still succeeds.
  s.count = 0;
  EXPECT_FALSE(a.CollidesWithPoint(true, 12, 22));
  EXPECT_TRUE(a.CollidesWithPoint(false, 12, 22));

  a.deleted = true;
  EXPECT_FALSE(a.CollidesWithPoint(false, 12, 22));
  EXPECT_FALSE(a.CollidesWithRectangle(false, 0, 0, 100, 100));
}

TEST_F(InstanceTest, EllipseAndLineTests) {
  CInstance a(1, 10, 20, -1);
  a.SetSpriteIndex(0);  // box 10..41, 20..51
  struct Case {
    double x1, y1, x2, y2;
    bool meets;
  };
  // An ellipse whose box touches only the box's corner region does not meet it.
  const Case ellipses[] = {{0, 0, 12, 22, false},  // corner (10,20) lies outside the ellipse
                           {0, 0, 30, 30, true},   // centre column within the box
                           {0, 25, 11, 35, true},  // centre y within the box rows
                           {42, 0, 50, 60, false}, {5, 5, 5, 30, false},
                           {10.2, 5, 9.8, 30, true}};  // a zero-width ellipse is a rectangle
  // In the first row the ellipse has centre (6, 11) and radii 6 and 11. Corner (10, 20) gives
  // (4/6)^2 + (9/11)^2, about 1.11, which is above 1 and so outside, even though the bounding
  // boxes overlap.
  for (const Case& c : ellipses)
    EXPECT_EQ(a.CollidesWithEllipse(false, c.x1, c.y1, c.x2, c.y2), c.meets) << c.x1 << "," << c.y1;

  // The row with both x values at 20 is vertical, where a slope would divide by zero. The last row
  // falls to y = 50 at x = 10, so it enters just above the bottom edge 51.
  const Case lines[] = {{0, 0, 50, 60, true},   // diagonal through the box
                        {0, 30, 5, 30, false},  // short of the box
                        {0, 0, 60, 5, false},   // above the box
                        {0, 19, 100, 19.9, false}, {0, 30, 100, 30, true}, {20, 0, 20, 100, true},
                        {0, 60, 60, 0, true}};
  for (const Case& c : lines)
    EXPECT_EQ(a.CollidesWithLine(false, c.x1, c.y1, c.x2, c.y2), c.meets) << c.x1 << "," << c.y1;

  // The precise line test gets the segment clipped to the box's columns.
  FakeSprite& s = resources.sprites[0];
  EXPECT_TRUE(a.CollidesWithLine(true, 60, 30, 0, 30));
  // The segment was given right to left but arrives ordered left to right. Its right end is 42,
  // the far side of the last column 41.
  EXPECT_EQ(s.lastRect.left, 10);
  EXPECT_EQ(s.lastRect.right, 42);

  RBox r{0, 0, 10, 10};
  // Centre (5, 5) and radius 5 put the first two points exactly on the rim, which counts as
  // inside; (1, 1) gives 16/25 + 16/25 = 1.28 and is outside.
  EXPECT_TRUE(PointInEllipse(r, 5, 0));
  EXPECT_TRUE(PointInEllipse(r, 10, 5));
  EXPECT_FALSE(PointInEllipse(r, 1, 1));
}

TEST_F(InstanceTest, InstanceAgainstInstance) {
  CInstance a(1, 0, 0, -1);
  CInstance b(2, 32, 0, -1);
  a.SetSpriteIndex(0);
  b.SetSpriteIndex(0);
  EXPECT_FALSE(a.CollidesWithInstance(b, false));  // only touching: 31 + 1 = 32
  // Now the boxes share the single pixel (31, 31), which is enough to collide.
  b.SetPosition(31, 31);
  EXPECT_TRUE(a.CollidesWithInstance(b, false));
  EXPECT_TRUE(b.CollidesWithInstance(a, false));
  EXPECT_FALSE(a.CollidesWithInstance(a, false));
  // Both instances use sprite 0, so this one switch settles the mask stage in either direction.
  resources.sprites[0].maskAnswer = false;
  EXPECT_FALSE(a.CollidesWithInstance(b, true));
  resources.sprites[0].maskAnswer = true;
  EXPECT_TRUE(a.CollidesWithInstance(b, true));
  b.SetMaskIndex(9);  // missing box sprite
  EXPECT_FALSE(a.CollidesWithInstance(b, true));
  // Taking the missing mask away again makes the deleted flag, not an absent box, the reason for
  // the last false.
  b.SetMaskIndex(-1);
  b.deleted = true;
  EXPECT_FALSE(a.CollidesWithInstance(b, false));
}

TEST_F(InstanceTest, SavedFormReadsBackFieldForField) {
  const int32_t o = AddObjectResource();
  CInstance a(100007, 1.5, 2.5, o);
  // Fields get distinct values where their type allows, so two fields swapped in the stream would
  // show. They are written directly because setters would recompute the box and the motion values
  // and overwrite the chosen numbers.
  a.sprite_index = 3;
  a.image_index = 1.25;
  a.image_speed = 0.5;
  a.image_xscale = 2;
  a.image_yscale = -3;
  a.image_angle = 45;
  a.image_alpha = 0.75;
  a.image_blend = 255;
  a.mask_index = 4;
  a.depth = -10.5;
  a.xstart = 7;
  a.ystart = 8;
  a.xprevious = 9;
  a.yprevious = 10;
  a.direction = 33;
  a.speed = 4;
  a.friction = 0.1;
  a.gravity_direction = 180;
  a.gravity = 0.2;
  a.hspeed = 5;
  a.vspeed = 6;
  a.bbox_left = 11;
  a.bbox_top = 12;
  a.bbox_right = 13;
  a.bbox_bottom = 14;
  a.visible = false;
  a.solid = true;
  a.persistent = true;
  for (int32_t n = 0; n < ALARM_COUNT; ++n) a.SetAlarm(n, n * 3);
  a.deleted = true;
  a.deactivated = true;
  a.path_index = 2;
  a.path_position = 0.3;
  a.path_positionprevious = 0.2;
  a.path_speed = -4;
  a.path_scale = 1.5;
  a.path_orientation = 90;
  a.path_endaction = 3;
  a.path_xstart = 15;
  a.path_ystart = 16;
  a.timeline_index = 1;
  a.timeline_position = 17;
  a.timeline_speed = 2;
  a.timeline_running = true;
  a.timeline_loop = true;
  a.creation_code = "x = 1;";
  a.variables.SetValue(USER_VARIABLE_ID_BASE + 5, 0, RValue::String("kept"));

  CStream stream;
  a.SaveToStream(stream);
  stream.Seek(0);
  CInstance b(0, 0, 0, 0);
  b.LoadFromStream(stream);
  // Nothing may be left over: a reader that skipped a field at the end would pass the field checks
  // but fail here.
  EXPECT_EQ(stream.Remaining(), 0);

  CStream again;
  b.SaveToStream(again);
  // Saving the loaded copy again and comparing bytes also covers the fields that are not checked
  // one by one below.
  EXPECT_EQ(again.Bytes(), stream.Bytes());
  EXPECT_EQ(b.id, 100007);
  EXPECT_EQ(b.object, GetObjectResource(o));
  EXPECT_EQ(b.bbox_left, 11);  // read, not recomputed
  EXPECT_EQ(b.bbox_right, 13);
  EXPECT_EQ(b.bbox_top, 12);
  EXPECT_EQ(b.image_yscale, -3.0);
  EXPECT_EQ(b.GetAlarm(11), 33);
  EXPECT_TRUE(b.deleted);
  EXPECT_TRUE(b.deactivated);
  EXPECT_EQ(b.path_endaction, 3);
  EXPECT_EQ(b.path_ystart, 16.0);
  EXPECT_TRUE(b.timeline_loop);
  EXPECT_EQ(b.creation_code, "x = 1;");
  RValue v;
  ASSERT_TRUE(b.variables.GetValue(USER_VARIABLE_ID_BASE + 5, 0, v));
  EXPECT_EQ(v.str, "kept");

  // Bytes: the box is written left, right, top, bottom.
  stream.Seek(4 + 4 + 6 * 8 + 4 + 4 + 8 + 13 * 8);
  // The box starts 176 bytes in. Its right edge 13 comes before its top edge 12, which differs
  // from the order in RBox, so reading it as an RBox would swap the two.
  EXPECT_EQ(stream.ReadInteger(), 11);
  EXPECT_EQ(stream.ReadInteger(), 13);
  EXPECT_EQ(stream.ReadInteger(), 12);

  CInstance c(0, 0, 0, 0);
  // Assign carries over the whole saved state, including the id and the deleted flag, which
  // comparing the saved bytes checks at once.
  c.Assign(a);
  CStream copied;
  c.SaveToStream(copied);
  EXPECT_EQ(copied.Bytes(), stream.Bytes());
}

TEST_F(InstanceTest, LoadOfATruncatedFormThrowsTheStreamError) {
  CInstance a(1, 0, 0, -1);
  CStream stream;
  a.SaveToStream(stream);
  // The box alone starts at byte 176, so 40 bytes end long before the form does; the read error
  // has to reach the caller rather than leave a half-filled instance unnoticed.
  CStream cut(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + 40));
  CInstance b(0, 0, 0, 0);
  EXPECT_THROW(b.LoadFromStream(cut), EStreamReadError);
}

}  // namespace
}  // namespace qv
