#include "runner/model/Object_Lists.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Action_Class.h"
#include "runner/model/Event_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/model/Sprite_Main.h"
#include "tests/script/Script_Test_Support.h"
#include "tests/common/FakeSprite.h"
#include "tests/common/RunnerFixture.h"

namespace qv {
namespace {

std::string Log;

// ol_log(text): appends the text and the instance's id to the log.
void LogHandler(CInstance* self, CInstance*, int32_t argc, const RValue* args, RValue&) {
  if (argc > 0) Log += args[0].IsString() ? args[0].str : std::to_string(static_cast<int64_t>(args[0].real));
  Log += std::to_string(self ? self->id : 0) + " ";
}
void RequestEnd(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { GameState.RoomRequest = ROOM_REQUEST_END; }

// Sprite 0: a 32 x 32 box from the origin whose mask is the whole box.
struct OneSprite : qvtest::FakeSprites {
  OneSprite() { sprites.emplace(0, qvtest::FakeSprite(32, 32, true)); }
};

class ObjectListsTest : public qvtest::RunnerTest {
 protected:
  CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    EnsureBuiltin("ol_log", LogHandler, -1);
    EnsureBuiltin("ol_request_end", RequestEnd, 0);
    Log.clear();
    SetInstanceResources(&resources);
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
    InstallCurrentRoomWorld();
    ResetMousePositions();
  }
  void TearDown() override {
    InstallSpriteResources();
  }
  // An object (with the box sprite when sprite is set).
  int32_t Object(int32_t parent = -1, bool sprite = false) {
    const int32_t o = AddObjectResource();
    GetObjectResource(o)->parent_index = parent;
    if (sprite) GetObjectResource(o)->sprite_index = 0;
    return o;
  }
  // The event (type, number) of object runs the code.
  void Define(int32_t object, int32_t type, int32_t number, const std::string& code) {
    CEvent* e = GetObjectResource(object)->GetOrCreateEvent(type, number);
    e->actions.push_back(CAction::CreateCode(code));
    ASSERT_TRUE(e->CompileActions()) << ErrorChannel.ErrorLast;
  }
  CInstance* Add(int32_t object, double x = 0, double y = 0) { return RoomWorld.CurrentRoom->AddInstance(object, x, y); }
  // What one call of a phase logged.
  template <class Phase>
  std::string Run(Phase phase) {
    Log.clear();
    phase();
    return Log;
  }
  OneSprite resources;
};

TEST_F(ObjectListsTest, ListsHoldTheObjectsThatHaveOrInheritTheEvent) {
  const int32_t parent = Object();
  const int32_t child = Object(parent);
  const int32_t plain = Object();
  const int32_t own = Object(parent);
  Define(parent, EVENT_STEP, 0, "ol_log('p')");
  Define(own, EVENT_STEP, 0, "ol_log('o')");
  Define(plain, EVENT_KEYPRESS, 128, "ol_log('k')");
  Define(plain, EVENT_KEYPRESS, 129, "ol_log('k')");
  Define(plain, EVENT_ALARM, 12, "ol_log('a')");
  RebuildObjectLists();
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{parent, child, own}));
  EXPECT_TRUE(GetEventObjectList(EVENT_STEP, 1)->empty());
  EXPECT_EQ(*GetEventObjectList(EVENT_KEYPRESS, 128), (std::vector<int32_t>{plain}));
  EXPECT_EQ(GetEventObjectList(EVENT_KEYPRESS, 129), nullptr);  // beyond the kept numbers
  EXPECT_EQ(*GetEventObjectList(EVENT_ALARM, 12), (std::vector<int32_t>{plain}));
  EXPECT_EQ(GetEventObjectList(EVENT_STEP, 17), nullptr);
  EXPECT_EQ(GetEventObjectList(EVENT_COLLISION, 0), nullptr);
  EXPECT_EQ(GetEventObjectList(EVENT_TRIGGER, 0), nullptr);  // no triggers
  EXPECT_EQ(GetEventObjectList(EVENT_CREATE, 1), nullptr);

  // The child's own instance runs the inherited event; the object with its own event
  // runs that one only. A rebuild follows a change of parent.
  Add(child);
  Add(own);
  Add(plain);
  EXPECT_EQ(Run([] { HandleStepEvents(0); }), "p1 o2 ");
  GetObjectResource(child)->parent_index = -1;
  RebuildObjectLists();
  EXPECT_EQ(Run([] { HandleStepEvents(0); }), "o2 ");
}

TEST_F(ObjectListsTest, CollisionPairsTakeEitherSideAndParents) {
  const int32_t a = Object();
  const int32_t b = Object();
  const int32_t c = Object(b);
  const int32_t d = Object();
  Define(c, EVENT_COLLISION, a, "");   // c with a: pair (a, c)
  Define(a, EVENT_COLLISION, a, "");   // a with itself
  Define(d, EVENT_COLLISION, b, "");   // d with b, and so with b's child c
  RebuildObjectLists();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const RCollisionPair& p : ObjectLists.CollisionPairs) pairs.emplace_back(p.a, p.b);
  EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{a, a}, {a, c}, {b, d}, {c, d}}));
}

TEST_F(ObjectListsTest, StepMomentsWithTheirTriggers) {
  const int32_t o = Object();
  for (int32_t t = 0; t < 5; ++t) Triggers.push_back(std::make_unique<CTrigger>());
  const char* conditions[] = {"return 1", "return '1'", "return 0.5", "return 0.49", "return undefined_variable_x"};
  const int32_t moments[] = {TRIGGER_MOMENT_BEGIN, TRIGGER_MOMENT_BEGIN, TRIGGER_MOMENT_END, TRIGGER_MOMENT_BEGIN,
                             TRIGGER_MOMENT_STEP};
  for (int32_t t = 0; t < 5; ++t) {
    Triggers[static_cast<size_t>(t)]->name = "t" + std::to_string(t);
    Triggers[static_cast<size_t>(t)]->condition = conditions[t];
    Triggers[static_cast<size_t>(t)]->moment = moments[t];
    ASSERT_TRUE(Triggers[static_cast<size_t>(t)]->Compile());
    Define(o, EVENT_TRIGGER, t, "ol_log('T" + std::to_string(t) + "')");
  }
  Define(o, EVENT_STEP, 0, "ol_log('S')");
  Define(o, EVENT_STEP, 1, "ol_log('B')");
  Define(o, EVENT_STEP, 2, "ol_log('E')");
  RebuildObjectLists();
  Add(o);
  Add(o)->deleted = true;
  // A text result never fires, even the text 1; a real fires from 0.5.
  EXPECT_EQ(Run([] { HandleStepEvents(1); }), "T01 B1 ");
  EXPECT_EQ(Run([] { HandleStepEvents(2); }), "T21 E1 ");
  ErrorChannel.ErrorLast.clear();
  EXPECT_EQ(Run([] { HandleStepEvents(0); }), "S1 ");
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("ERROR in trigger t4\r\n", 0), 0u) << ErrorChannel.ErrorLast;
}

TEST_F(ObjectListsTest, TimeLinesRunTheMomentsTheirPositionPasses) {
  struct Case {
    double speed;
    bool loop;
    double start;
    const char* expected;  // the moments run in steps 1..14, "." for a step without one
  };
  const Case cases[] = {
      {1, true, 0, "0....5....X0..."},   // the position returns to 0 once it exceeds 10
      {1, false, 0, "0....5....X...."},
      {2, false, 0, "0.5..X........."},
      {6, true, 0, "05X05X05X05X05X05X05X05"},  // [0,6), [6,12) and back to 0, ...
      {-1, false, 10, "X....5....0...."},
      {-1, true, 10, "X....5....0X..."},  // below 0 it goes to the last moment's step
      {-4, false, 12, "X5.0..........."},  // (8,12], (4,8], (0,4], (-4,0]
      {0.5, false, 4, "..5.........X.."},
  };
  const int32_t o = Object();
  const int32_t tl = AddTimeLine();
  CTimeLine* line = GetTimeLine(tl);
  for (int32_t step : {0, 5, 10}) {
    line->AddMoment(step);
    CEvent* e = line->GetMomentEvent(line->FindMoment(step));
    e->actions.push_back(CAction::CreateCode(step == 10 ? "ol_log('X')" : "ol_log(" + std::to_string(step) + ")"));
    ASSERT_TRUE(e->CompileActions());
  }
  RebuildObjectLists();
  CInstance* i = Add(o);
  for (const Case& c : cases) {
    i->timeline_index = tl;
    i->timeline_running = true;
    i->timeline_speed = c.speed;
    i->timeline_loop = c.loop;
    i->timeline_position = c.start;
    std::string seen;
    for (int step = 0; step < 15; ++step) {
      const std::string got = Run(HandleTimeLines);
      std::string moments;
      for (char ch : got)
        if (ch != ' ' && ch != '1') moments += ch;
      seen += moments.empty() ? "." : moments;
    }
    EXPECT_EQ(seen, c.expected) << "speed " << c.speed << " loop " << c.loop;
  }
  // Not running, speed 0 or a missing time line: nothing, and the position stays.
  i->timeline_position = 0;
  i->timeline_speed = 0;
  EXPECT_EQ(Run(HandleTimeLines), "");
  i->timeline_speed = 1;
  i->timeline_running = false;
  EXPECT_EQ(Run(HandleTimeLines), "");
  i->timeline_running = true;
  i->timeline_index = tl + 1;
  EXPECT_EQ(Run(HandleTimeLines), "");
  EXPECT_EQ(i->timeline_position, 0);
}

TEST_F(ObjectListsTest, AlarmsCountDownOnlyForObjectsWithTheEvent) {
  const int32_t with = Object();
  const int32_t without = Object();
  Define(with, EVENT_ALARM, 0, "ol_log('a')");
  Define(with, EVENT_ALARM, 11, "ol_log('z')");
  RebuildObjectLists();
  CInstance* a = Add(with);
  CInstance* b = Add(without);
  a->alarm[0] = 3;
  a->alarm[11] = 1;
  b->alarm[0] = 3;
  EXPECT_EQ(Run(HandleAlarms), "z1 ");
  EXPECT_EQ(Run(HandleAlarms), "");
  EXPECT_EQ(Run(HandleAlarms), "a1 ");  // the third step after
  EXPECT_EQ(a->alarm[0], 0);
  EXPECT_EQ(Run(HandleAlarms), "");     // 0 becomes -1 without an event
  EXPECT_EQ(a->alarm[0], -1);
  EXPECT_EQ(a->alarm[11], -1);
  EXPECT_EQ(b->alarm[0], 3);
  a->alarm[0] = 0;
  EXPECT_EQ(Run(HandleAlarms), "");
  EXPECT_EQ(a->alarm[0], -1);
}

TEST_F(ObjectListsTest, KeyboardPassesAcrossSteps) {
  const int32_t o = Object();
  for (int32_t n : {0, 1, 65}) {
    Define(o, EVENT_KEYBOARD, n, "ol_log('k" + std::to_string(n) + "')");
    Define(o, EVENT_KEYPRESS, n, "ol_log('p" + std::to_string(n) + "')");
    Define(o, EVENT_KEYRELEASE, n, "ol_log('r" + std::to_string(n) + "')");
  }
  RebuildObjectLists();
  Add(o);
  InstallInputHandlers();
  TCallback& input = *InputHandlers();
  auto step = [&] {
    Log.clear();
    HandleKeyboardEvents();
    ClearStepInputFlags();
    return Log;
  };
  // Nothing down: keyboard 0 and key press 0 and release 0 in every step.
  EXPECT_EQ(step(), "k01 p01 r01 ");
  input.KeyDown(65);
  EXPECT_EQ(step(), "k651 k11 p651 p11 r01 ");
  input.KeyDown(65);  // the repeated key-down of a held key
  EXPECT_EQ(step(), "k651 k11 p01 r01 ");
  input.KeyUp(65);
  EXPECT_EQ(step(), "k01 p01 r651 r11 ");
  // Pressed and released between two steps: all three in one step.
  input.KeyDown(65);
  input.KeyUp(65);
  EXPECT_EQ(step(), "k651 k11 p651 p11 r651 r11 ");
  // A key without listed objects still counts as any key; key codes below 8 do not.
  input.KeyDown(200);
  input.KeyDown(7);
  EXPECT_EQ(step(), "k11 p11 r01 ");
}

TEST_F(ObjectListsTest, MouseEventsUnderTheMouseGlobalEnterLeaveAndWheel) {
  const int32_t o = Object(-1, true);
  const char* names[] = {"L", "R", "M", "N", "Lp", "Rp", "Mp", "Lr", "Rr", "Mr", "In", "Out", "Gp", "Gr"};
  for (int32_t n = 0; n <= 13; ++n) Define(o, EVENT_MOUSE, n, std::string("ol_log('") + names[n] + "')");
  for (int32_t n : {50, 51, 52, 53, 54, 55, 56, 57, 58, 60, 61})
    Define(o, EVENT_MOUSE, n, "ol_log('g" + std::to_string(n) + "')");
  RebuildObjectLists();
  // Where the mouse is in room coordinates without a window: one instance over it, one
  // far off.
  const double mx = GetWindowViewsMouseX(), my = GetWindowViewsMouseY();
  CInstance* under = Add(o, mx - 4, my - 4);
  Add(o, mx + 1000, my + 1000);
  ASSERT_TRUE(under->CollidesWithPoint(true, mx, my));
  InstallInputHandlers();
  TCallback& input = *InputHandlers();
  auto step = [&] {
    Log.clear();
    HandleMouseEvents(GetWindowViewsMouseX(), GetWindowViewsMouseY());
    ClearStepInputFlags();
    return Log;
  };
  // The first step: the previous position (0, 0) lies outside, so the mouse enters.
  under->SetPosition(mx - 4, my - 4);
  const bool previousInside = under->CollidesWithPoint(true, 0, 0);
  EXPECT_EQ(step(), previousInside ? "N1 " : "N1 In1 ");
  EXPECT_EQ(step(), "N1 ");
  input.MouseDown(1, 0, 0);
  EXPECT_EQ(step(), "L1 g501 g502 Lp1 Gp1 Gp2 g531 g532 ");
  input.MouseDown(2, 0, 0);
  input.MouseUp(1, 0, 0);
  EXPECT_EQ(step(), "R1 g511 g512 Rp1 Gp1 Gp2 g541 g542 Lr1 Gr1 Gr2 g561 g562 ");
  input.MouseUp(2, 0, 0);
  input.MouseWheelUp();
  input.MouseWheelDown();
  EXPECT_EQ(step(), "N1 Rr1 Gr1 Gr2 g571 g572 g601 g602 g611 g612 ");
  // Enter and leave follow the mouse, not the instance: moving it away gives nothing.
  under->SetPosition(mx + 500, my + 500);
  EXPECT_EQ(step(), "");
  // The mouse "moves" from (0, 0), where the instance now is, to where it is: leave.
  under->SetPosition(0, 0);
  ASSERT_FALSE(under->CollidesWithPoint(true, mx, my));
  ResetMousePositions();
  EXPECT_EQ(step(), "Out1 ");
  EXPECT_EQ(step(), "");
}

TEST_F(ObjectListsTest, OutsideRoomAndBoundaryByBoxOrPoint) {
  const int32_t point = Object();
  const int32_t boxed = Object(-1, true);
  for (int32_t o : {point, boxed}) {
    Define(o, EVENT_OTHER, 0, "ol_log('out')");
    Define(o, EVENT_OTHER, 1, "ol_log('edge')");
    Define(o, EVENT_OTHER, 40, "ol_log('vout')");
    Define(o, EVENT_OTHER, 51, "ol_log('vedge')");
  }
  RebuildObjectLists();
  RoomWorld.CurrentRoom->room_width = 100;
  RoomWorld.CurrentRoom->room_height = 80;
  CInstance* p = Add(point, 100, 40);
  CInstance* b = Add(boxed, 0, 0);
  struct Case {
    double px, py, bx, by;
    const char* expected;
  };
  const Case cases[] = {
      {100, 40, 0, 0, ""},                          // the room's right edge itself is inside
      {100.5, 40, 0, 0, "out1 edge1 "},             // a point just past it: both, every step
      {50, -0.5, -1, 0, "out1 edge1 edge2 "},       // a box over the left edge crosses it
      {50, 40, 68, 48, ""},                         // right 99, bottom 79: inside
      {50, 40, 69, 49, ""},                         // right 100 = width, bottom 80 = height
      {50, 40, 70, 40, "edge2 "},                   // right 101 > width
      {50, 40, 101, 0, "out2 edge2 "},              // left 101 > width: outside
      {50, 40, -32, 0, "out2 edge2 "},              // right -1 < 0 is outside, left < 0 crosses
  };
  for (const Case& c : cases) {
    p->SetPosition(c.px, c.py);
    b->SetPosition(c.bx, c.by);
    EXPECT_EQ(Run(HandleOtherEvents), c.expected) << c.px << " " << c.bx;
  }
  // Views: only with views on, only visible views; view 0 for outside, view 1 for its
  // boundary.
  p->SetPosition(50, 40);
  b->SetPosition(10, 10);
  RoomWorld.CurrentRoom->GetView(0)->visible = true;
  RoomWorld.CurrentRoom->GetView(0)->xview = 60;
  RoomWorld.CurrentRoom->GetView(0)->wview = 40;
  RoomWorld.CurrentRoom->GetView(1)->xview = 0;
  RoomWorld.CurrentRoom->GetView(1)->wview = 30;
  RoomWorld.CurrentRoom->GetView(1)->yview = 0;
  RoomWorld.CurrentRoom->GetView(1)->hview = 30;
  EXPECT_EQ(Run(HandleOtherEvents), "");
  RoomWorld.CurrentRoom->view_enabled = true;
  EXPECT_EQ(Run(HandleOtherEvents), "vout1 vout2 ");
  RoomWorld.CurrentRoom->GetView(1)->visible = true;
  EXPECT_EQ(Run(HandleOtherEvents), "vout1 vout2 vedge1 vedge2 ");  // box 10..41 crosses 0..30
}

TEST_F(ObjectListsTest, CollisionsOncePerPairAndSolidPutBack) {
  const int32_t a = Object(-1, true);
  const int32_t w = Object(-1, true);
  Define(a, EVENT_COLLISION, a, "ol_log('aa')");
  Define(a, EVENT_COLLISION, w, "ol_log('aw')");
  RebuildObjectLists();
  CInstance* i1 = Add(a, 0, 0);
  CInstance* i2 = Add(a, 10, 0);
  CInstance* far = Add(a, 500, 0);
  // Two instances of one object that meet: one event each.
  EXPECT_EQ(Run(HandleCollisionEvents), "aa1 aa2 ");
  (void)far;
  // A solid wall: both go back before the events; after them, still meeting at their
  // new positions (x + hspeed), both stay at their previous positions.
  i2->SetPosition(300, 0);
  CInstance* wall = Add(w, 20, 0);
  wall->solid = true;
  i1->xprevious = -40;
  i1->yprevious = 0;
  i1->SetPosition(5, 0);
  i1->SetHSpeed(30);
  wall->xprevious = 20;
  wall->yprevious = 0;
  EXPECT_EQ(Run(HandleCollisionEvents), "aw1 ");
  EXPECT_EQ(i1->x, -40);  // at -40 + 30 = -10 its box -10..21 meets the wall's 20..51
  EXPECT_EQ(wall->x, 20);
  // Moving on from the previous position clears the wall: the instance keeps the move.
  i1->xprevious = -80;
  i1->SetPosition(5, 0);
  EXPECT_EQ(Run(HandleCollisionEvents), "aw1 ");
  EXPECT_EQ(i1->x, -50);
}

TEST_F(ObjectListsTest, ARoomRequestEndsThePhase) {
  const int32_t o = Object();
  Define(o, EVENT_STEP, 0, "ol_log('s') ol_request_end()");
  RebuildObjectLists();
  Add(o);
  Add(o);
  EXPECT_EQ(Run([] { HandleStepEvents(0); }), "s1 ");
}

// The joystick phase against two of SDL's virtual joysticks, which stand for the
// system's first and second joystick while no real one is attached. Each stick gives
// its directions (left, right, up, down; the thresholds 20000 and 44000 themselves
// give none) and then its held buttons, joystick 1 before joystick 2.
TEST_F(ObjectListsTest, JoystickEventsDirectionsFirstThenButtonsStickByStick) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick is attached to this machine";
  const int32_t o = Object();
  for (int32_t base : {16, 31}) {
    for (int32_t n = base; n <= base + 12; ++n)
      if (n != base + 4) Define(o, EVENT_MOUSE, n, "ol_log('j" + std::to_string(n) + "_')");
  }
  RebuildObjectLists();
  Add(o);
  SDL_Joystick* sticks[2] = {nullptr, nullptr};
  int indexes[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    indexes[k] = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
    ASSERT_GE(indexes[k], 0) << SDL_GetError();
    sticks[k] = SDL_JoystickOpen(indexes[k]);
    ASSERT_NE(sticks[k], nullptr) << SDL_GetError();
  }
  // Positions in the runner's 0..65535 scale; buttons as a bit mask of buttons 1..8.
  auto set = [&](int k, int x, int y, int buttons) {
    SDL_JoystickSetVirtualAxis(sticks[k], 0, static_cast<Sint16>(x - 32768));
    SDL_JoystickSetVirtualAxis(sticks[k], 1, static_cast<Sint16>(y - 32768));
    for (int b = 0; b < 8; ++b) SDL_JoystickSetVirtualButton(sticks[k], b, (buttons >> b) & 1);
  };
  struct Case {
    int x1, y1, buttons1, x2, y2, buttons2;
    const char* log;
  } cases[] = {
      {32768, 32768, 0, 32768, 32768, 0, ""},
      {0, 65535, 0x81, 65535, 0, 0x02, "j16_1 j19_1 j21_1 j28_1 j32_1 j33_1 j37_1 "},
      {65535, 0, 0, 0, 65535, 0x80, "j17_1 j18_1 j31_1 j34_1 j43_1 "},
      {20000, 44000, 0, 44000, 20000, 0, ""},
      {19999, 44001, 0x04, 44001, 19999, 0, "j16_1 j19_1 j23_1 j32_1 j33_1 "},
  };
  for (const Case& c : cases) {
    set(0, c.x1, c.y1, c.buttons1);
    set(1, c.x2, c.y2, c.buttons2);
    EXPECT_EQ(Run([] { HandleJoystickEvents(); }), c.log) << c.x1 << "," << c.y1;
  }
  for (int k = 1; k >= 0; --k) {
    SDL_JoystickClose(sticks[k]);
    SDL_JoystickDetachVirtual(indexes[k]);
  }
}

}  // namespace
}  // namespace qv
