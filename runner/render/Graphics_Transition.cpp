/*
 * Animates a room change in two halves joined by TransitionState. PrepareTransition records the
 * kind, draws the old room into one surface and leaves a second as the target; RunTransition,
 * called once the new room has drawn its first frame, returns to the back buffer and steps a
 * fraction t from 0 to 1, drawing and presenting one frame for each. Each frame comes from a
 * built-in effect or from the function bound to the kind, and a binding wins over a built-in of
 * the same number. A surface id of -1 means there is none, which is how leftovers of an unplayed
 * transition are recognised.
 */
#include "runner/render/Graphics_Transition.h"

#include <cmath>
#include <numbers>

#include "runner/model/Instance_Class.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/device/Graphics_Sync.h"
#include "runner/render/Room_Draw.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Script_Main.h"

namespace qv {

RTransitionState TransitionState;

namespace {

constexpr int32_t WHITE = 16777215;
// Function ids carry their sort in their range: 100003 is script 3 and 500002 is extension
// function 2.
constexpr int32_t FIRST_SCRIPT_ID = 100000;
constexpr int32_t FIRST_EXTENSION_ID = 500000;
constexpr int32_t ARGUMENT_COUNT_OF_TRANSITION = 5;

void AreaSize(int32_t& w, int32_t& h) { GetDrawingAreaSize(w, h); }

int32_t R(double v) { return RoundToInt(v); }

void DrawOld(double x, double y) { DrawSurface(TransitionState.TransitionOldSurface, x, y); }
void DrawNew(double x, double y) { DrawSurface(TransitionState.TransitionNewSurface, x, y); }
void DrawNewPart(int32_t left, int32_t top, int32_t width, int32_t height, int32_t x, int32_t y) {
  DrawSurfacePartExt(TransitionState.TransitionNewSurface, left, top, width, height, x, y, 1, 1, WHITE, 1);
}

// The span of the new image a reveal shows along one axis of the given size.
void RevealSpan(int32_t size, int32_t direction, double t, int32_t& start, int32_t& length) {
  if (direction == 0) {
    start = 0;
    length = size;
    return;
  }
  // At size 640 and t = 0.25 the span is 160 long, starting at 0 for a positive direction and at
  // 480 for a negative one.
  length = R(size * t);
  start = direction > 0 ? 0 : size - length;
}

void Reveal(int32_t w, int32_t h, int32_t dx, int32_t dy, double t) {
  DrawOld(0, 0);
  int32_t left, width, top, height;
  RevealSpan(w, dx, t, left, width);
  RevealSpan(h, dy, t, top, height);
  // Source and destination positions are the same, so the new image stands still while more of it
  // is uncovered.
  DrawNewPart(left, top, width, height, left, top);
}

void Grow(int32_t w, int32_t h, double t) {
  DrawOld(0, 0);
  // The rectangle stays centred: for w = 640 and t = 0.5 it is 320 wide and starts at 160.
  const int32_t left = R((w - w * t) * 0.5), width = R(w * t);
  const int32_t top = R((h - h * t) * 0.5), height = R(h * t);
  DrawNewPart(left, top, width, height, left, top);
}

void Slide(int32_t w, int32_t h, int32_t dx, int32_t dy, double t) {
  DrawOld(0, 0);
  // The offset runs from a whole screen away to 0. With dx = 1, w = 640 and t = 0.25 the new image
  // is at x = -480, entering from the left; an axis with direction 0 stays at 0.
  DrawNew(dx * (R(w * t) - w), dy * (R(h * t) - h));
}

void Push(int32_t w, int32_t h, int32_t dx, int32_t dy, double t) {
  // Both images use the same rounded distance, so they stay exactly one screen apart with no gap
  // or overlap: at w = 640, t = 0.25 and dx = 1, the old is at 160 and the new at -480.
  DrawOld(dx * R(w * t), dy * R(h * t));
  DrawNew(dx * (R(w * t) - w), dy * (R(h * t) - h));
}

// Stripes of the new image, two steps apart, appear one per step from the side the
// direction names; from half way the rest is revealed under them.
void Interlace(int32_t w, int32_t h, int32_t dx, int32_t dy, double t) {
  const int32_t n = TransitionState.TransitionSteps;
  const int32_t k = R(n * t);
  // The last frame is the whole new image. Returning here also covers n = 1, where half is 0 and
  // the division below would be by zero.
  if (k == n) {
    DrawNew(0, 0);
    return;
  }
  const int32_t half = n / 2;
  if (half < k)
    Reveal(w, h, dx, dy, static_cast<double>(k - half) / half);
  else
    DrawOld(0, 0);
  for (int32_t i = 0; i <= half; ++i) {
    if ((dx > 0 && i <= k) || (dx < 0 && i >= half - k)) {
      // With w = 640 and n = 80 the stripes are 8 wide and start at 0, 16, 32 and so on, leaving
      // every other 8 for the reveal beneath.
      const int32_t left = R(2.0 * i * w / n);
      DrawNewPart(left, 0, R(static_cast<double>(w) / n), h, left, 0);
    }
    if ((dy > 0 && i <= k) || (dy < 0 && i >= half - k)) {
      const int32_t top = R(2.0 * i * h / n);
      DrawNewPart(0, top, w, R(static_cast<double>(h) / n), 0, top);
    }
  }
}

// The new image grows from nothing at the centre while it turns through a full circle.
void Rotate(int32_t w, int32_t h, bool clockwise, double t) {
  // The square root makes the turn fast at first: at t = 0.25 half the circle is done at a quarter
  // of the size. At t = 1 the circle is complete and the image upright.
  double a = 2 * std::numbers::pi * std::sqrt(t);
  if (clockwise) a = -a;
  const double s = std::sin(a), c = std::cos(a);
  DrawOld(0, 0);
  // The position is that of the image's turned corner, so it is the screen centre less the scaled
  // half size turned by a. At t = 1 this comes to (0, 0), and the image fills the area.
  DrawSurfaceExt(TransitionState.TransitionNewSurface, w / 2.0 - s * t * h / 2.0 - c * t * w / 2.0,
                 h / 2.0 - c * t * h / 2.0 + s * t * w / 2.0, t, t, a * 180 / std::numbers::pi, WHITE, 1);
}

void Blend(double t) {
  DrawOld(0, 0);
  DrawSurfaceExt(TransitionState.TransitionNewSurface, 0, 0, 1, 1, 0, WHITE, t);
}

void Fade(double t) {
  DrawClear(0);
  // The old image fades to black in the first half and the new one rises from it in the second:
  // alpha is 0.5 at both t = 0.25 and t = 0.75, and 0 at the middle.
  if (t <= 0.5)
    DrawSurfaceExt(TransitionState.TransitionOldSurface, 0, 0, 1, 1, 0, WHITE, 1 - 2 * t);
  else
    DrawSurfaceExt(TransitionState.TransitionNewSurface, 0, 0, 1, 1, 0, WHITE, 2 * t - 1);
}

// Directions of the four kinds of each family, in kind order.
constexpr int32_t DX[4] = {1, -1, 0, 0};
// Paired with DX by index: right, left, down, up.
constexpr int32_t DY[4] = {0, 0, 1, -1};

void FreeTransitionSurfaces() {
  FreeSurface(TransitionState.TransitionOldSurface);
  FreeSurface(TransitionState.TransitionNewSurface);
  // Cleared so that the next PrepareTransition does not take freed ids for leftover surfaces.
  TransitionState.TransitionOldSurface = -1;
  TransitionState.TransitionNewSurface = -1;
}

}  // namespace

bool BuiltinTransitionExists(int32_t kind) { return kind >= 1 && kind <= 21; }

bool UserTransitionExists(int32_t kind) {
  return kind >= 1 && kind < static_cast<int32_t>(TransitionState.UserTransitionFunctions.size()) &&
         TransitionState.UserTransitionFunctions[static_cast<size_t>(kind)] >= 0;
}

bool TransitionExists(int32_t kind) { return BuiltinTransitionExists(kind) || UserTransitionExists(kind); }

void SetUserTransition(int32_t kind, const std::string& name, int32_t id) {
  if (kind < 1 || kind >= TRANSITION_KIND_LIMIT) return;
  if (kind >= static_cast<int32_t>(TransitionState.UserTransitionFunctions.size())) {
    // Both tables get the same size, as one index serves both. Binding kind 25 in empty tables
    // gives 1025 entries, with -1 marking the unbound ones.
    const size_t size = static_cast<size_t>(kind) + TRANSITION_TABLE_GROWTH;
    TransitionState.UserTransitionFunctions.resize(size, -1);
    TransitionState.UserTransitionNames.resize(size);
  }
  TransitionState.UserTransitionFunctions[static_cast<size_t>(kind)] = id;
  TransitionState.UserTransitionNames[static_cast<size_t>(kind)] = name;
}

bool DefineTransition(int32_t kind, const std::string& name) {
  int32_t id = -1;
  // An unknown name returns before the tables are touched, so an earlier binding of the kind
  // stays.
  if (!FindFunctionId(name, id)) return false;
  SetUserTransition(kind, name, id);
  return true;
}

bool PrepareTransition(int32_t kind) {
  // A room start that did not play its transition left its surfaces and target behind.
  if (TransitionState.TransitionOldSurface >= 0 || TransitionState.TransitionNewSurface >= 0) {
    // The leftover new surface may still be the drawing target, so the target is reset before it
    // is freed.
    ResetSurfaceTarget();
    FreeTransitionSurfaces();
  }
  // Stored even when the kind does not exist, so that RunTransition does not replay the previous
  // one and just presents the frame.
  TransitionState.ActiveTransition = kind;
  if (!TransitionExists(kind)) return true;
  int32_t w = 0, h = 0;
  AreaSize(w, h);
  TransitionState.TransitionOldSurface = CreateSurface(w, h);
  if (TransitionState.TransitionOldSurface < 0) {
    TransitionState.ActiveTransition = -1;
    return true;
  }
  SetSurfaceTarget(TransitionState.TransitionOldSurface);
  const int32_t request = GameState.RoomRequest;
  // The pending room request is hidden while the old room is drawn, then put back; a request
  // written during DrawRoom is overwritten by that.
  GameState.RoomRequest = -1;
  DrawRoom();
  GameState.RoomRequest = request;
  TransitionState.TransitionNewSurface = CreateSurface(w, h);
  if (TransitionState.TransitionNewSurface >= 0) {
    SetSurfaceTarget(TransitionState.TransitionNewSurface);
    return true;
  }
  TransitionState.ActiveTransition = -1;
  // The old surface is still the target here and must stop being it before it is freed.
  ResetSurfaceTarget();
  FreeSurface(TransitionState.TransitionOldSurface);
  TransitionState.TransitionOldSurface = -1;
  return true;
}

bool RunTransition() {
  if (!TransitionExists(TransitionState.ActiveTransition)) return EndFrame();
  ResetSurfaceTarget();
  // Kind and step count are copied, so a bound function that changes them during the animation
  // alters neither the number of frames nor t.
  const int32_t kind = TransitionState.ActiveTransition;
  const int32_t steps = TransitionState.TransitionSteps;
  // The bound is inclusive: 80 steps give 81 frames, from t = 0, the old image, to exactly 1.
  for (int32_t i = 0; i <= steps; ++i) {
    BeginFrame();
    const double t = static_cast<double>(i) / steps;
    if (UserTransitionExists(kind))
      DrawUserTransition(kind, t);
    else
      DrawBuiltinTransition(kind, t);
    WaitScreenVsync();
    EndFrame();
  }
  FreeTransitionSurfaces();
  return false;
}

void DrawBuiltinTransition(int32_t kind, double t) {
  int32_t w = 0, h = 0;
  AreaSize(w, h);
  // Subtracting the first kind of a family gives the index into DX and DY: kind 12 is interlace
  // with index 2, moving down. Kinds outside 1 to 21 draw nothing.
  if (kind >= 1 && kind <= 4) Reveal(w, h, DX[kind - 1], DY[kind - 1], t);
  else if (kind == 5) Grow(w, h, t);
  else if (kind >= 6 && kind <= 9) Slide(w, h, DX[kind - 6], DY[kind - 6], t);
  else if (kind >= 10 && kind <= 13) Interlace(w, h, DX[kind - 10], DY[kind - 10], t);
  else if (kind >= 14 && kind <= 17) Push(w, h, DX[kind - 14], DY[kind - 14], t);
  else if (kind == 18 || kind == 19) Rotate(w, h, kind == 19, t);
  else if (kind == 20) Blend(t);
  else if (kind == 21) Fade(t);
}

void DrawUserTransition(int32_t kind, double t) {
  if (!UserTransitionExists(kind)) {
    ReportError("Transition Function does not exist.", false);
    return;
  }
  const int32_t id = TransitionState.UserTransitionFunctions[static_cast<size_t>(kind)];
  int32_t w = 0, h = 0;
  AreaSize(w, h);
  // Serves as both instances the call is given, and lasts only for this frame.
  CInstance temporary(0, 0.0, 0.0, 0);
  RValue args[ARGUMENT_COUNT_OF_TRANSITION];
  args[0].SetReal(TransitionState.TransitionOldSurface);
  args[1].SetReal(TransitionState.TransitionNewSurface);
  args[2].SetReal(w);
  args[3].SetReal(h);
  args[4].SetReal(t);
  RValue result;
  // Cleared first, so that the text taken after a failure belongs to this call.
  ErrorChannel.ErrorRecorded = false;
  ErrorChannel.ErrorText.clear();
  bool ok = true;
  // The higher range is tested first, since extension ids also lie above the first script id.
  if (id >= FIRST_EXTENSION_ID)
    ok = CallExtensionFunctionId(id - FIRST_EXTENSION_ID, &temporary, &temporary, ARGUMENT_COUNT_OF_TRANSITION, args,
                                 result);
  else if (id >= FIRST_SCRIPT_ID)
    ok = ExecuteScript(id - FIRST_SCRIPT_ID, &temporary, &temporary, ARGUMENT_COUNT_OF_TRANSITION, args, result);
  if (ok) return;
  const std::string message = TakeErrorText();
  ReportError("ERROR in transition function " + TransitionState.UserTransitionNames[static_cast<size_t>(kind)] + "\r" + message,
              false);
}

// RunTransition divides by the step count, so 0 must not be stored.
void SetTransitionSteps(int32_t steps) { TransitionState.TransitionSteps = steps < 1 ? 1 : steps; }
int32_t GetTransitionSteps() { return TransitionState.TransitionSteps; }

}  // namespace qv
