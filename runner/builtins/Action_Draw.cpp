// Score, lives, health, caption and drawing actions. While the action is relative every
// x coordinate gets self's x added and every y coordinate self's y; sizes, scales,
// angles and colours never do.
#include <string>

#include "runner/builtins/Action_Handlers.h"
#include "runner/builtins/Support_Value_Text.h"
#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/render/Graphics_Text.h"
#include "runner/script/Code_Error.h"

namespace qv::actions {

using namespace builtin_args;

namespace {

constexpr int32_t WHITE = 16777215;
// The other events fired when the lives or the health run out.
constexpr int32_t EVENT_NO_MORE_LIVES = 6;
constexpr int32_t EVENT_NO_MORE_HEALTH = 9;

// Adds self's x only when the action is relative and there is a self. With self at x 100, an
// argument of 20 becomes 120, otherwise it stays 20. Shapes pass both corners through here, so a
// relative one moves without changing size.
double X(const CInstance* self, double x) { return GameState.ArgumentRelative && self ? x + self->x : x; }
double Y(const CInstance* self, double y) { return GameState.ArgumentRelative && self ? y + self->y : y; }

// Operation 1 smaller, 2 larger, any other value equal; exact.
double Compared(double value, double with, int32_t operation) {
  // Any operation other than 1 or 2, 0 and negatives included, falls through to the equality test.
  const bool answer = operation == 1 ? value < with : operation == 2 ? value > with : value == with;
  return answer ? 1 : 0;
}

// The colours of the health bar's choices: backgrounds 1..16, and the bars' colour for
// choices 2..17 is background choice (bar choice - 1).
constexpr int32_t HEALTH_COLOURS[17] = {0,        0,       8421504, 12632256, 16777215, 128,     32768,
                                        32896,    8388608, 8388736, 8421376,  255,      65280,   65535,
                                        16711680, 16711935, 16776960};

// The range test keeps the index inside the 17 entries. A choice below 0 or above 16 gives colour
// 0 instead of reading past the table.
int32_t HealthColour(int32_t choice) { return choice >= 0 && choice <= 16 ? HEALTH_COLOURS[choice] : 0; }

}  // namespace

// ---- Score, lives, health, caption

QV_BUILTIN(action_set_score) {
  // Signed overflow is undefined in C++, so the relative sum goes through WrappingAdd and not a
  // plain +.
  GameState.Score = GameState.ArgumentRelative ? WrappingAdd(GameState.Score, Int(args, 0)) : Int(args, 0);
}
// The limit is read with Num, not Int, so a fraction counts: a score of 10 is larger than 9.5.
QV_BUILTIN(action_if_score) { result.SetReal(Compared(GameState.Score, Num(args, 0), Int(args, 1))); }
QV_BUILTIN(action_draw_score) {
  // The number follows the caption directly, so any blank between them has to be part of the
  // caption.
  DrawTextExt(args[2].str + std::to_string(GameState.Score), -1, -1, X(self, Num(args, 0)), Y(self, Num(args, 1)));
}

// Running out of lives fires "No More Lives" once, for every instance.
QV_BUILTIN(action_set_life) {
  // The old value is kept because the event depends on crossing zero, not on being at or below it.
  // Going from 1 to 0 fires, 0 to -1 does not, and lives raised above 0 can run out again. The new
  // value is stored first, so the event's code already finds it there.
  const int32_t old = GameState.Lives;
  GameState.Lives = GameState.ArgumentRelative ? WrappingAdd(GameState.Lives, Int(args, 0)) : Int(args, 0);
  if (old > 0 && GameState.Lives <= 0) PerformEventForAll(EVENT_OTHER, EVENT_NO_MORE_LIVES);
}
QV_BUILTIN(action_if_life) { result.SetReal(Compared(GameState.Lives, Num(args, 0), Int(args, 1))); }
QV_BUILTIN(action_draw_life) {
  DrawTextExt(args[2].str + std::to_string(GameState.Lives), -1, -1, X(self, Num(args, 0)), Y(self, Num(args, 1)));
}

QV_BUILTIN(action_draw_life_images) {
  const CSprite* sprite = GetSprite(Int(args, 2));
  // An unknown sprite is passed over silently here, whereas action_draw_sprite reports it.
  if (!sprite) return;
  // A sprite without subimages is not asked for its width; the step is then 1.
  const double w = sprite->GetCount() > 0 ? sprite->GetWidth() : 1;
  const double x = X(self, Num(args, 0)), y = Y(self, Num(args, 1));
  // Subimage 0 is drawn once per life, each a sprite width further right: 3 lives at x 100 with a
  // width of 16 land at 100, 116 and 132. Zero or negative lives draw nothing.
  for (int32_t i = 0; i < GameState.Lives; ++i) sprite->DrawExt(0, WHITE, x + i * w, y, 1, 1, 0, 1);
}

QV_BUILTIN(action_set_health) {
  const double old = GameState.Health;
  // Nothing limits the result: 10 with a relative -25 stores -15 and fires the event, and a
  // further loss stays quiet because the old value is no longer above 0.
  GameState.Health = GameState.ArgumentRelative ? GameState.Health + Num(args, 0) : Num(args, 0);
  if (old > 0 && GameState.Health <= 0) PerformEventForAll(EVENT_OTHER, EVENT_NO_MORE_HEALTH);
}
// Health is a double, so testing for equality after fractional changes can miss: 0.1 added three
// times to 0 is not equal to 0.3.
QV_BUILTIN(action_if_health) { result.SetReal(Compared(GameState.Health, Num(args, 0), Int(args, 1))); }

// From the left, with a border; a background only when the choice itself is 0.5 or more.
QV_BUILTIN(action_draw_health) {
  const int32_t back = Int(args, 4), bar = Int(args, 5);
  // These three colours stay in force for a bar choice of 0 or less.
  int32_t low = 255, mid = 65535, high = 65280;
  if (bar == 1) {
    low = 0;
    mid = 8421504;
    high = WHITE;
  } else if (bar >= 2) {
    // Bar choices run one ahead of the table: 5 takes entry 4, 16777215. From 18 on the index is
    // out of range and the bar gets colour 0.
    low = mid = high = HealthColour(bar - 1);
  }
  DrawHealthbar(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)),
                GameState.Health, HealthColour(back), low, mid, high, 0, Flag(args, 4), true);
}

QV_BUILTIN(action_set_caption) {
  // Set whatever the arguments say, even when all three items are turned off. Each item shows only
  // for exactly 1, but its caption is stored either way.
  GameState.ShowScoreSet = true;
  GameState.ShowScore = Int(args, 0) == 1;
  GameState.CaptionScore = args[1].str;
  GameState.ShowLives = Int(args, 2) == 1;
  GameState.CaptionLives = args[3].str;
  GameState.ShowHealth = Int(args, 4) == 1;
  GameState.CaptionHealth = args[5].str;
}

QV_BUILTIN(action_draw_variable) {
  // The whole value is handed over, not its str or a number, so the conversion can depend on the
  // value's type.
  DrawTextExt(ShownValueText(args[0]), -1, -1, X(self, Num(args, 1)), Y(self, Num(args, 2)));
}

// ---- Drawing

QV_BUILTIN(action_draw_sprite) {
  const CSprite* sprite = GetSprite(Int(args, 0));
  if (!sprite) {
    ShowRuntimeError("Trying to draw a non-existing sprite.", false);
    return;
  }
  double n = Num(args, 3);
  // A negative subimage stands for the one self shows now: -1 with an image_index of 3.6 draws
  // subimage 3. Without a self the negative number goes on as it is.
  if (n < 0 && self) n = self->image_index;
  // Rounded down with the clamp of every integer argument: a subimage beyond the 32-bit
  // range has no integer of its own, and the sprite wraps whatever it is given.
  sprite->DrawExt(FloorToInt(n), WHITE, X(self, Num(args, 1)), Y(self, Num(args, 2)), 1, 1, 0, 1);
}

QV_BUILTIN(action_draw_background) {
  const CBackground* background = GetBackground(Int(args, 0));
  if (!background) {
    ShowRuntimeError("Trying to draw a non-existing background.", false);
    return;
  }
  const CRoom* room = RoomWorld.CurrentRoom.get();
  // Without a current room the area passed on is 0 by 0. The one tiled flag serves both
  // directions.
  const double w = room ? room->room_width : 0, h = room ? room->room_height : 0;
  const bool tiled = Flag(args, 3);
  background->DrawTiled(tiled, tiled, X(self, Num(args, 1)), Y(self, Num(args, 2)), 1, 1, 0, 0, w, h, WHITE, 1);
}

QV_BUILTIN(action_draw_text) {
  DrawTextExt(args[0].str, -1, -1, X(self, Num(args, 1)), Y(self, Num(args, 2)));
}

QV_BUILTIN(action_draw_text_transformed) {
  DrawTextExtTransformed(args[0].str, -1, -1, X(self, Num(args, 1)), Y(self, Num(args, 2)), Num(args, 3),
                         Num(args, 4), Num(args, 5));
}

QV_BUILTIN(action_draw_rectangle) {
  DrawRectangle(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)),
                Flag(args, 4));
}

QV_BUILTIN(action_draw_gradient_hor) {
  // The corner order is what sets this apart from the vertical gradient: here the first and fourth
  // corners share c1, there the first and second do.
  const int32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
  DrawRectangleColor(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)), c1,
                     c2, c2, c1, false);
}

QV_BUILTIN(action_draw_gradient_vert) {
  const int32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
  DrawRectangleColor(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)), c1,
                     c1, c2, c2, false);
}

QV_BUILTIN(action_draw_ellipse) {
  DrawEllipse(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)),
              Flag(args, 4));
}

QV_BUILTIN(action_draw_ellipse_gradient) {
  DrawEllipseColor(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)),
                   Colour(args, 4), Colour(args, 5), false);
}

QV_BUILTIN(action_draw_line) {
  DrawLine(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)));
}

QV_BUILTIN(action_draw_arrow) {
  DrawArrow(X(self, Num(args, 0)), Y(self, Num(args, 1)), X(self, Num(args, 2)), Y(self, Num(args, 3)),
            Num(args, 4));
}

// The text, plain rectangle, plain ellipse, line and arrow calls above pass no colour, so they
// rely on drawing state set beforehand, as here. Sprites and backgrounds pass WHITE themselves.
QV_BUILTIN(action_color) { SetDrawColor(Colour(args, 0)); }

QV_BUILTIN(action_font) {
  // Font and alignment are set together, so choosing a font also replaces the horizontal alignment
  // in force.
  SetDrawFont(Int(args, 0));
  SetDrawHalign(Int(args, 1));
}

}  // namespace qv::actions
