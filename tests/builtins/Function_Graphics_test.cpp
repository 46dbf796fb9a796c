// The drawing built-ins called through the registry: colour arithmetic with exact
// results, the drawing state, and shapes, primitives, sprites and backgrounds drawn on a
// real device and read back from the back buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/ImageBitmap.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/RenderFixture.h"

namespace qv {
namespace {

using test::R;

constexpr int32_t kBlack = 0, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// ---- Colours and the drawing state (no device needed)

class GraphicsColours : public test::BuiltinTest {};

TEST_F(GraphicsColours, ColourArithmeticIsExact) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double want;
  } cases[] = {
      {"make_color_rgb", {255, 128, 0}, 33023},
      {"make_color_rgb", {300, 0, 0}, 300},  // no clamping: spills into green
      {"make_color_rgb", {256, 0, 0}, 256},
      {"make_color_rgb", {2.5, 3.5, 0}, 2 + 4 * 256},  // halves to even
      {"make_color_rgb", {-1, 0, 0}, -1},
      {"make_color_rgb", {0, 0, 512}, 512.0 * 65536},  // beyond 32 bits of colour
      {"make_color", {255, 128, 0}, 33023},
      {"make_color_hsv", {0, 255, 255}, kRed},
      {"make_color_hsv", {85, 255, 255}, kGreen},
      {"make_color_hsv", {170, 255, 255}, kBlue},
      {"make_color_hsv", {255, 255, 255}, kRed},  // hue 255 is 360 degrees, red again
      {"make_color_hsv", {256, 255, 255}, kRed},  // low 8 bits: 256 acts as 0
      {"make_color_hsv", {-1, 255, 255}, kRed},   // -1 acts as 255
      {"make_color_hsv", {0, 0, 255}, kWhite},
      {"make_color_hsv", {0, 0, 128}, 127 * 0x010101},  // 128 comes back as 127
      {"color_get_red", {-1}, -1},
      {"color_get_red", {-257}, -1},
      {"color_get_red", {0x123456}, 0x56},
      {"color_get_green", {0x123456}, 0x34},
      {"color_get_green", {-1}, 0},
      {"color_get_blue", {kWhite}, 255},
      {"color_get_blue", {16777216.0 + 65536}, 1},  // truncating division, then mod 256
      {"color_get_blue", {0x123456 + 0.5}, 0x12},
      {"color_get_value", {128 * 0x010101}, 127},
      {"color_get_value", {kWhite}, 255},
      {"color_get_saturation", {kRed}, 255},
      {"color_get_saturation", {0x808080}, 0},
      {"color_get_hue", {0x808080}, 0},
      {"color_get_hue", {kBlue}, 170},
      {"color_get_hue", {kGreen}, 85},
      {"color_get_hue", {0x00FFFF}, 42},  // yellow, 60 degrees: 42.5 truncated
      {"color_get_hue", {-1}, 0},         // low 24 bits: white
      {"merge_color", {kBlack, kWhite, 0.5}, 0x808080},  // 127.5 to the even 128
      {"merge_color", {kBlack, kWhite, 2}, 0xFEFEFE},    // 510 keeps its low 8 bits
      {"merge_color", {kBlack, kWhite, -1}, 0x010101},   // -255 likewise
      {"merge_color", {kRed, kBlue, 0.25}, 0x4000BF},    // 191.25 and 63.75
      {"merge_color", {0x102030, 0x405060, 0}, 0x102030},
      {"merge_color", {0x102030, 0x405060, 1}, 0x405060},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(R(a));
    test::CallOutcome out = CallAs(nullptr, c.name, args);
    EXPECT_EQ(out.error, "") << c.name;
    EXPECT_EQ(out.value.real, c.want) << c.name << "(" << c.args[0] << ", ...)";
  }
}

TEST_F(GraphicsColours, DrawingStateKeepsColourAlphaAndPrecision) {
  Call("draw_set_alpha", {R(3)});
  EXPECT_EQ(Real("draw_get_alpha", {}), 1);
  Call("draw_set_alpha", {R(-2)});
  EXPECT_EQ(Real("draw_get_alpha", {}), 0);
  Call("draw_set_alpha", {R(0.25)});
  EXPECT_EQ(Real("draw_get_alpha", {}), 0.25);
  struct {
    double in, out;
  } colours[] = {{16777216.0 + 255, 255}, {-1, kWhite}, {2.5, 2}, {0x123456, 0x123456}, {4294967296.0 + 7, 7}};
  for (auto& c : colours) {
    Call("draw_set_color", {R(c.in)});
    EXPECT_EQ(Real("draw_get_color", {}), c.out) << c.in;
  }
  // The colour is packed with the alpha of the moment, and re-packed when it changes.
  Call("draw_set_alpha", {R(0.5)});
  Call("draw_set_color", {R(kRed)});
  EXPECT_EQ(GetDrawColorARGB(), 0x80FF0000u);
  Call("draw_set_alpha", {R(1)});
  EXPECT_EQ(GetDrawColorARGB(), 0xFFFF0000u);
  Call("draw_set_color", {R(0)});
  struct {
    double in;
    int32_t out;
  } precisions[] = {{30, 28}, {2, 4}, {100, 64}, {31.5, 32}, {-7, 4}, {24, 24}};
  for (auto& p : precisions) {
    Call("draw_set_circle_precision", {R(p.in)});
    EXPECT_EQ(GetCirclePrecision(), p.out) << p.in;
  }
}

// ---- On the device

// A pixel to read back: the colour wanted, each channel within tol (0: exact).
struct Probe {
  int32_t x, y;
  int32_t want;
  int32_t tol = 0;
};

bool Near(int32_t got, int32_t want, int32_t tol) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(((got >> shift) & 0xFF) - ((want >> shift) & 0xFF)) > tol) return false;
  return true;
}

// A 32-bit image of w x h pixels, colour(x, y) giving each 0xAARRGGBB word.
template <typename Colour>
platform::ImageBitmap Image(int32_t w, int32_t h, Colour colour) {
  platform::ImageBitmap b;
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.Scanline(y)[x] = colour(x, y);
  return b;
}

// Script colour (BGR) to the pixel word (opaque ARGB).
uint32_t Word(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class GraphicsDrawing : public test::BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    device_.Open();
    if (HasFatalFailure()) return;
    SetTextureInterpolation(false);
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
    GameState.CurrentView = 0;
    InstallResources();
  }
  void TearDown() override {
    ClearSprites();
    ClearBackgrounds();
    RoomWorld.CurrentRoom.reset();
    GameState.CurrentView = 0;
    SetDrawBlendMode(0);
    SetDrawAlpha(1);
    SetCirclePrecision(24);
    device_.Close();
    BuiltinTest::TearDown();
  }

  // Sprites: 0 is 20 x 10, red left half, green right half, origin (5, 2); 1 has three
  // 4 x 4 subimages red, green, blue; 2 is 4 x 4 white; slot 3 is empty; 4 is 4 x 4 grey;
  // 5 has no subimages. Backgrounds: 0 is sprite 0's image, 1 is 4 x 4 white.
  void InstallResources() {
    auto halves = Image(20, 10, [](int32_t x, int32_t) { return Word(x < 10 ? kRed : kGreen); });
    auto solid = [](int32_t colour) { return Image(4, 4, [colour](int32_t, int32_t) { return Word(colour); }); };
    auto add = [](std::unique_ptr<CSprite> s) {
      Sprites.names.push_back("spr" + std::to_string(Sprites.Count()));
      Sprites.items.push_back(std::move(s));
    };
    auto s0 = std::make_unique<CSprite>();
    s0->SetFromBitmap(&halves, false, false, 5, 2);
    add(std::move(s0));
    auto s1 = std::make_unique<CSprite>();
    auto red = solid(kRed), green = solid(kGreen), blue = solid(kBlue);
    s1->SetFromBitmap(&red, false, false, 0, 0);
    s1->AddFromBitmap(&green, false, false);
    s1->AddFromBitmap(&blue, false, false);
    add(std::move(s1));
    auto white = solid(kWhite), grey = solid(0x808080);
    auto s2 = std::make_unique<CSprite>();
    s2->SetFromBitmap(&white, false, false, 0, 0);
    add(std::move(s2));
    add(nullptr);
    auto s4 = std::make_unique<CSprite>();
    s4->SetFromBitmap(&grey, false, false, 0, 0);
    add(std::move(s4));
    add(std::make_unique<CSprite>());
    auto b0 = std::make_unique<CBackground>(), b1 = std::make_unique<CBackground>();
    b0->SetFromBitmap(&halves, false, false);
    b1->SetFromBitmap(&white, false, false);
    Backgrounds.items.push_back(std::move(b0));
    Backgrounds.items.push_back(std::move(b1));
    Backgrounds.names = {"back0", "back1"};
  }

  // Calls a built-in for the instance self_ and expects no report.
  void Do(const std::string& name, const std::vector<double>& args) {
    std::vector<RValue> values;
    for (double a : args) values.push_back(R(a));
    EXPECT_EQ(CallAs(self_, name, values).error, "") << name;
  }

  static void Check(const std::string& what, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
      const int32_t got = GetScreenPixel(p.x, p.y);
      EXPECT_TRUE(Near(got, p.want, p.tol)) << what << " at (" << p.x << ", " << p.y << "): got " << std::hex
                                            << got << ", want " << p.want << std::dec << " within " << p.tol;
    }
  }

  struct Drawn {
    std::string name;
    std::vector<double> args;
    int32_t back;     // cleared to before
    int32_t colour;   // drawing colour before
    std::vector<Probe> probes;
  };

  void RunTable(const std::vector<Drawn>& cases) {
    for (const Drawn& c : cases) {
      DrawClear(c.back);
      SetDrawColor(c.colour);
      Do(c.name, c.args);
      Check(c.name, c.probes);
    }
  }

  RenderDevice device_;
  CInstance* self_ = nullptr;
};

TEST_F(GraphicsDrawing, ShapesTakeTheirArgumentsInOrder) {
  constexpr int32_t G = kGreen, W = kWhite;
  RunTable({
      {"draw_point", {5, 5}, G, W, {{5, 5, W}, {6, 5, G}}},
      {"draw_line", {10, 20, 30, 20}, G, W, {{20, 20, W}, {20, 21, G}}},
      {"draw_line_width", {10, 40, 50, 40, 6}, G, W, {{30, 38, W}, {30, 42, W}, {30, 45, G}}},
      {"draw_rectangle", {80, 30, 60, 10, 0}, G, W, {{70, 20, W}, {80, 30, W}, {81, 20, G}, {70, 31, G}}},
      {"draw_rectangle", {60, 40, 80, 60, 1}, G, W, {{70, 50, G}, {60, 50, W}, {80, 50, W}}},
      // Corners of radius 10: (102, 12) lies outside the corner circle about (110, 20).
      {"draw_roundrect", {100, 10, 160, 50, 0}, G, W, {{130, 30, W}, {101, 30, W}, {102, 12, G}, {100, 10, G}}},
      {"draw_roundrect", {100, 10, 160, 50, 1}, G, W, {{130, 30, G}, {100, 30, W}}},
      {"draw_triangle", {200, 10, 240, 10, 200, 50, 0}, G, W, {{205, 15, W}, {235, 45, G}}},
      {"draw_triangle", {200, 10, 240, 10, 200, 50, 1}, G, W, {{210, 20, G}, {200, 30, W}}},
      {"draw_circle", {300, 30, 20, 0}, G, W, {{300, 30, W}, {318, 30, W}, {316, 46, G}}},
      {"draw_circle", {300, 30, 20, 1}, G, W, {{300, 30, G}}},
      {"draw_ellipse", {350, 10, 410, 30, 0}, G, W, {{380, 20, W}, {355, 20, W}, {352, 12, G}}},
      {"draw_arrow", {10, 100, 110, 100, 30}, G, W, {{60, 100, W}, {90, 104, W}, {90, 108, G}, {60, 105, G}}},
      // The head is capped at the length 20: its base stays at x = 10.
      {"draw_arrow", {10, 100, 30, 100, 50}, G, W, {{12, 100, W}, {5, 100, G}, {5, 103, G}}},
      {"draw_button", {200, 100, 240, 140, 1}, G, kRed, {{201, 105, W}, {239, 135, 0x808080}, {220, 120, kRed}}},
      {"draw_button", {200, 100, 240, 140, 0}, G, kRed, {{201, 105, 0x808080}, {239, 135, W}}},
      // back blue, min red, max white: mid 0x8080FF; at 75 halfway from mid to max.
      {"draw_healthbar", {0, 200, 100, 220, 75, kBlue, kRed, W, 0, 1, 0}, G, W,
       {{10, 210, 0xC0C0FF}, {74, 210, 0xC0C0FF}, {90, 210, kBlue}}},
      {"draw_healthbar", {0, 200, 100, 220, 25, kBlue, kRed, W, 3, 1, 1}, G, W,
       {{50, 218, 0x4040FF}, {50, 205, kBlue}, {0, 205, kBlack}}},
      {"draw_healthbar", {0, 200, 100, 220, 150, kBlue, kRed, W, 7, 0, 1}, G, W, {{98, 210, W}, {0, 210, kBlack}}},
      {"draw_point_color", {5, 60, kRed}, G, W, {{5, 60, kRed}}},
      {"draw_line_color", {10, 70, 110, 70, kRed, kBlue}, G, W, {{10, 70, kRed, 8}, {109, 70, kBlue, 8}}},
      {"draw_line_width_color", {10, 80, 110, 80, 6, kRed, kBlue}, G, W, {{10, 80, kRed, 8}, {109, 81, kBlue, 8}}},
      {"draw_rectangle_color", {400, 100, 440, 140, kRed, kGreen, kBlue, W, 0}, kBlack, W,
       {{400, 100, kRed, 20}, {439, 100, kGreen, 20}, {439, 139, kBlue, 20}, {400, 139, W, 20}}},
      {"draw_roundrect_color", {100, 150, 160, 190, kRed, kBlue, 0}, G, W, {{130, 170, kRed, 12}, {101, 170, kBlue, 20}}},
      {"draw_triangle_color", {200, 150, 260, 150, 200, 210, kRed, kGreen, kBlue, 0}, kBlack, W,
       {{201, 151, kRed, 20}, {257, 151, kGreen, 20}, {201, 207, kBlue, 20}}},
      {"draw_circle_color", {300, 170, 20, kRed, kBlue, 0}, G, W, {{300, 170, kRed, 20}, {319, 170, kBlue, 20}}},
      {"draw_ellipse_color", {350, 150, 410, 190, kRed, kBlue, 0}, G, W, {{380, 170, kRed, 12}, {351, 170, kBlue, 20}}},
  });
}

TEST_F(GraphicsDrawing, ShapesTakeTheDrawingAlphaAndCirclePrecision) {
  DrawClear(kBlack);
  Do("draw_set_alpha", {0.5});
  Do("draw_rectangle_color", {0, 0, 9, 9, kWhite, kWhite, kWhite, kWhite, 0});
  Do("draw_set_alpha", {1});
  Check("half alpha", {{5, 5, 0x808080}});
  // At precision 4 a circle is a diamond: (512, 312) is inside the 24-gon, not inside it.
  Do("draw_set_color", {kWhite});
  Do("draw_circle", {500, 300, 20, 0});
  Check("24 segments", {{512, 312, kWhite}});
  DrawClear(kBlack);
  Do("draw_set_circle_precision", {4});
  Do("draw_circle", {500, 300, 20, 0});
  Check("4 segments", {{512, 312, kBlack}, {500, 300, kWhite}, {515, 300, kWhite}});
}

TEST_F(GraphicsDrawing, BlendModes) {
  struct {
    std::vector<double> mode;  // one number: draw_set_blend_mode, two: _ext
    int32_t back, colour;
    double alpha;
    int32_t want;
  } cases[] = {
      {{1}, 0x404040, kRed, 0.5, 0x4040C0},  // additive
      {{3}, kWhite, 0x404040, 1, 0xBFBFBF},  // subtractive
      {{7}, kBlack, kWhite, 0.5, 0x808080},  // any other mode is normal
      {{2, 2}, 0x404040, 0x404040, 1, 0x808080},  // one, one
      {{1, 2}, 0x404040, kWhite, 1, 0x404040},    // zero, one: the source adds nothing
  };
  for (auto& c : cases) {
    Do("draw_set_blend_mode", {0});
    DrawClear(c.back);
    if (c.mode.size() == 1)
      Do("draw_set_blend_mode", c.mode);
    else
      Do("draw_set_blend_mode_ext", c.mode);
    Do("draw_set_alpha", {c.alpha});
    Do("draw_set_color", {static_cast<double>(c.colour)});
    Do("draw_rectangle", {0, 0, 9, 9, 0});
    Check("blend " + std::to_string(c.mode[0]), {{5, 5, c.want}});
  }
  Do("draw_set_blend_mode", {0});
  Do("draw_set_alpha", {1});
}

TEST_F(GraphicsDrawing, ClearCoversTheWholeTargetFromInsideAView) {
  DrawClear(kGreen);
  SetDrawingViewport(320, 0, 320, 480);
  SetProjection2D(0, 0, 320, 480, 0);
  Do("draw_clear", {kBlue});
  Check("draw_clear", {{10, 10, kBlue}, {600, 400, kBlue}});
  // The view's port is kept for what is drawn next.
  Do("draw_set_color", {kRed});
  Do("draw_rectangle", {0, 0, 9, 9, 0});
  Check("after the clear", {{320, 0, kRed}, {0, 0, kBlue}});
  Do("draw_clear_alpha", {kWhite + 16777216.0, 0.25});
  Check("draw_clear_alpha", {{10, 10, kWhite}, {630, 470, kWhite}});
  SetDrawingViewport(0, 0, 640, 480);
  SetProjection2D(0, 0, 640, 480, 0);
  // The colour is split by truncating division: -1 is red 255 (-1 mod 256), green 0, blue 0.
  struct {
    double colour;
    int32_t want;
  } splits[] = {{-1, kRed}, {-65536, kBlue}, {0x123456, 0x123456}, {16777216.0 + 0x123456, 0x123456}, {2.5, 2}};
  for (auto& s : splits) {
    Do("draw_clear", {s.colour});
    Check("draw_clear " + std::to_string(s.colour), {{100, 100, s.want}});
  }
}

TEST_F(GraphicsDrawing, GetpixelReadsThroughTheCurrentView) {
  DrawClear(kBlack);
  DrawPointColor(33, 45, kGreen);
  DrawPointColor(370, 290, kRed);
  DrawPointColor(639, 479, kWhite);
  struct {
    int32_t view;
    double x, y;
    double want;
  } cases[] = {
      {0, 33, 45, kGreen},    // no transform recorded: rounded only
      {0, 33.4, 44.6, kGreen},
      {0, 34, 45, kBlack},
      {1, 100, 100, kRed},    // view (0, 0, 640, 480) onto port (320, 240, 320, 240)
      {1, 33, 45, kBlack},
      {2, 33, 45, kGreen},    // a view of width 0 only rounds
      {5, 700, 500, 0},       // outside the drawing area: no capture, 0
  };
  RecordViewMapping(1, 320, 240, 320, 240, 0, 0, 640, 480, 0);
  RecordViewMapping(2, 320, 240, 320, 240, 0, 0, 0, 480, 0);
  for (auto& c : cases) {
    GameState.CurrentView = c.view;
    std::vector<RValue> args = {R(c.x), R(c.y)};
    test::CallOutcome out = CallAs(nullptr, "draw_getpixel", args);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.value.real, c.want) << "view " << c.view << " (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(GraphicsDrawing, CustomPrimitives) {
  DrawClear(kBlack);
  Do("draw_set_color", {kWhite});
  // Seven vertices of a triangle list make two triangles; the seventh is left over.
  Do("draw_primitive_begin", {4});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {40, 0}, {0, 40}, {100, 0}, {140, 0}, {100, 40}, {300, 300}})
    Do("draw_vertex", {x, y});
  Do("draw_primitive_end", {});
  Check("triangle list", {{5, 5, kWhite}, {105, 5, kWhite}, {35, 35, kBlack}});
  // The buffer is kept: a second end draws it again.
  DrawClear(kBlack);
  Do("draw_primitive_end", {});
  Check("drawn again", {{5, 5, kWhite}});
  // A fan with a colour and alpha per vertex.
  DrawClear(kBlack);
  Do("draw_primitive_begin", {6});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{200, 200}, {240, 200}, {240, 240}, {200, 240}})
    Do("draw_vertex_color", {x, y, kRed, 0.5});
  Do("draw_primitive_end", {});
  Check("coloured fan", {{220, 220, 0x000080}});
  // Kinds outside 1..6 draw nothing.
  DrawClear(kBlack);
  Do("draw_primitive_begin", {9});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {40, 0}, {0, 40}}) Do("draw_vertex", {x, y});
  Do("draw_primitive_end", {});
  Check("kind 9", {{5, 5, kBlack}});
  // A textured strip over sprite 0's texture: u 0..0.5 of a 32-wide texture is image
  // columns 0..16, so the left of the quad is red and its right green.
  DrawClear(kBlack);
  const int32_t tex = GetSprite(0)->GetTexture(0);
  ASSERT_GE(tex, 0);
  const double uEnd = 16 * GetTextureWidth(tex) / 20;  // image columns 0..16 as a fraction
  Do("draw_primitive_begin_texture", {5, static_cast<double>(tex)});
  Do("draw_vertex_texture", {300, 300, 0, 0});
  Do("draw_vertex_texture", {332, 300, uEnd, 0});
  Do("draw_vertex_texture", {300, 310, 0, 0.5});
  Do("draw_vertex_texture_color", {332, 310, uEnd, 0.5, kWhite, 1});
  Do("draw_primitive_end", {});
  Check("textured strip", {{302, 305, kRed}, {329, 305, kGreen}});
}

// ---- Sprites and backgrounds

TEST_F(GraphicsDrawing, SpritesAndSubimages) {
  CInstance self(100001, 0, 0, -1);
  self_ = &self;
  constexpr int32_t B = kBlue;
  RunTable({
      // The origin (5, 2) lands at (100, 100).
      {"draw_sprite", {0, 0, 100, 100}, B, 0, {{95, 98, kRed}, {94, 98, B}, {114, 107, kGreen}, {115, 107, B}, {95, 108, B}}},
      {"draw_sprite", {1, 7, 200, 200}, 0, 0, {{201, 201, kGreen}}},    // 7 wraps to 1
      {"draw_sprite", {1, 2, 200, 200}, 0, 0, {{201, 201, kBlue}}},
      {"draw_sprite", {1, 2.5, 200, 200}, 0, 0, {{201, 201, kBlue}}},   // halves to even
      {"draw_sprite", {1, 3.5, 200, 200}, 0, 0, {{201, 201, kGreen}}},  // 4 wraps to 1
      {"draw_sprite", {2.5, 0, 200, 200}, 0, 0, {{201, 201, kWhite}}},  // sprite 2
      {"draw_sprite", {3.5, 0, 200, 200}, 0, 0, {{201, 201, 0x808080}}},  // sprite 4
      {"draw_sprite", {5, 0, 200, 200}, 0, 0, {{201, 201, 0}}},  // no subimages: nothing, no report
  });
  struct {
    double image_index;
    int32_t want;
  } current[] = {{2.7, kBlue}, {1.2, kGreen}, {-0.5, kBlue}, {0, kRed}};
  for (auto& c : current) {
    self.image_index = c.image_index;
    DrawClear(0);
    Do("draw_sprite", {1, -1, 200, 200});
    Check("image_index " + std::to_string(c.image_index), {{201, 201, c.want}});
  }
  // The drawing colour and alpha play no part.
  DrawClear(B);
  Do("draw_set_alpha", {0.1});
  Do("draw_set_color", {kBlack});
  Do("draw_sprite", {2, 0, 10, 10});
  Do("draw_set_alpha", {1});
  Check("plain", {{11, 11, kWhite}});
}

TEST_F(GraphicsDrawing, TransformedSprites) {
  constexpr int32_t B = kBlue, W = kWhite;
  RunTable({
      // Scaled by 2 about the origin: x 90..130, y 96..116.
      {"draw_sprite_ext", {0, 0, 100, 100, 2, 2, 0, W, 1}, B, 0,
       {{91, 97, kRed}, {109, 115, kRed}, {111, 97, kGreen}, {129, 115, kGreen}, {131, 110, B}, {89, 100, B}, {100, 117, B}}},
      // Mirrored: x 85..105, red on the right.
      {"draw_sprite_ext", {0, 0, 100, 100, -1, 1, 0, W, 1}, B, 0, {{103, 100, kRed}, {87, 100, kGreen}, {106, 100, B}}},
      // 90 degrees about the origin: the right edge points up (x 98..108, y 85..105).
      {"draw_sprite_ext", {0, 0, 100, 100, 1, 1, 90, W, 1}, B, 0,
       {{103, 100, kRed}, {103, 88, kGreen}, {110, 100, B}, {103, 83, B}}},
      // 0.05 degrees is below the rotation threshold: as unrotated.
      {"draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0.05, W, 1}, B, 0, {{95, 98, kRed}, {94, 98, B}, {114, 107, kGreen}}},
      // The blend colour multiplies the texels: red keeps red and blacks out green.
      {"draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0, kRed, 1}, B, 0, {{96, 99, kRed}, {113, 106, kBlack}}},
      {"draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0, W, 0.5}, B, 0, {{96, 99, 0x7F0080, 1}}},
      {"draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0, W, 2}, B, 0, {{96, 99, kRed}}},
      {"draw_sprite_ext", {0, 0, 100, 100, 1, 1, 0, W, -1}, B, 0, {{96, 99, B}}},
      // Stretched from the top-left corner, the origin ignored: x 300..340, y 300..305.
      {"draw_sprite_stretched", {0, 0, 300, 300, 40, 5}, B, 0,
       {{301, 301, kRed}, {339, 304, kGreen}, {341, 302, B}, {301, 306, B}, {299, 301, B}}},
      {"draw_sprite_stretched", {0, 0, 300, 300, 0, 5}, B, 0, {{301, 301, B}}},
      {"draw_sprite_stretched", {0, 0, 300, 300, 40, -5}, B, 0, {{301, 298, B}, {301, 301, B}}},
      {"draw_sprite_stretched_ext", {0, 0, 300, 300, 40, 5, kRed, 1}, B, 0, {{301, 301, kRed}, {339, 304, kBlack}}},
      {"draw_sprite_stretched_ext", {0, 0, 300, 300, 40, 5, W, 0}, B, 0, {{301, 301, B}}},
      // Columns 8..11 of the image at (400, 300), unscaled: two red, two green.
      {"draw_sprite_part", {0, 0, 8, 0, 4, 10, 400, 300}, B, 0,
       {{400, 301, kRed}, {401, 309, kRed}, {402, 301, kGreen}, {403, 301, kGreen}, {404, 301, B}, {400, 310, B}}},
      // A rectangle reaching past the image is drawn without complaint (what lies past
      // the image is not fixed; columns 15..19 are green).
      {"draw_sprite_part", {0, 0, 15, 0, 10, 10, 400, 300}, B, 0, {{400, 301, kGreen}, {404, 309, kGreen}}},
      {"draw_sprite_part_ext", {0, 0, 8, 0, 4, 10, 400, 300, 2, 2, kWhite, 1}, B, 0,
       {{403, 305, kRed}, {405, 305, kGreen}, {407, 319, kGreen}, {409, 305, B}, {405, 321, B}}},
      {"draw_sprite_part_ext", {0, 0, 8, 0, 4, 10, 400, 300, 2, 2, kRed, 1}, B, 0, {{403, 305, kRed}, {405, 305, kBlack}}},
      // General: white scaled to 40 x 40 with one colour per corner, c1 top-left, then
      // clockwise.
      {"draw_sprite_general", {2, 0, 0, 0, 4, 4, 500, 300, 10, 10, 0, kRed, kGreen, kBlue, W, 1}, kBlack, 0,
       {{500, 300, kRed, 24}, {539, 300, kGreen, 24}, {539, 339, kBlue, 24}, {500, 339, W, 24}, {541, 320, kBlack}}},
      // Rotated 90 degrees about (x, y): the top edge now runs upwards from (500, 400).
      {"draw_sprite_general", {2, 0, 0, 0, 4, 4, 500, 400, 10, 10, 90, kRed, kGreen, kBlue, W, 1}, kBlack, 0,
       {{500, 399, kRed, 24}, {500, 361, kGreen, 24}, {538, 361, kBlue, 24}, {502, 402, kBlack}}},
  });
}

TEST_F(GraphicsDrawing, TiledSpritesCoverTheRoom) {
  constexpr int32_t B = kBlue;
  // Steps 20 by 10 through (40, 0): anchors 0, 20, ..., 620 and 0, 10, ..., 470; a copy
  // covers anchor - 5 .. anchor + 15 and anchor - 2 .. anchor + 8. So the columns from
  // 635 on and the rows from 478 on stay uncovered.
  const std::vector<Probe> tiled = {{0, 0, kRed},     {4, 0, kRed},    {5, 9, kGreen},  {14, 300, kGreen},
                                    {15, 300, kRed},  {617, 5, kRed},  {633, 5, kGreen}, {636, 5, B},
                                    {300, 477, kRed}, {300, 478, B},   {639, 479, B}};
  RunTable({
      {"draw_sprite_tiled", {0, 0, 40, 0}, B, 0, tiled},
      {"draw_sprite_tiled", {0, 0, 40 + 0.4, 0.3}, B, 0, tiled},  // positions rounded
      {"draw_sprite_tiled_ext", {0, 0, 40, 0, 1, 1, kRed, 1}, B, 0, {{0, 0, kRed}, {5, 9, kBlack}, {636, 5, B}}},
      {"draw_sprite_tiled_ext", {0, 0, 40, 0, 0.01, 1, kWhite, 1}, B, 0, {{0, 0, B}, {300, 300, B}}},  // step 0
  });
  // The area is the room's size.
  RoomWorld.CurrentRoom->room_width = 300;
  RoomWorld.CurrentRoom->room_height = 100;
  RunTable({{"draw_sprite_tiled", {0, 0, 40, 0}, B, 0, {{290, 50, kGreen}, {296, 50, B}, {50, 98, B}, {50, 96, kGreen}}}});
  // Without a running room there is nothing to cover.
  RoomWorld.CurrentRoom.reset();
  RunTable({{"draw_sprite_tiled", {0, 0, 40, 0}, B, 0, {{0, 0, B}, {300, 300, B}}}});
}

TEST_F(GraphicsDrawing, Backgrounds) {
  constexpr int32_t B = kBlue, W = kWhite;
  RunTable({
      {"draw_background", {0, 50, 400}, B, 0, {{50, 400, kRed}, {69, 409, kGreen}, {70, 405, B}, {49, 405, B}}},
      {"draw_background_ext", {0, 50, 420, -1, 1, 0, W, 1}, B, 0, {{49, 421, kRed}, {31, 421, kGreen}, {51, 421, B}}},
      {"draw_background_ext", {0, 50, 420, 1, 1, 90, kRed, 1}, B, 0, {{52, 418, kRed}, {52, 402, kBlack}}},
      {"draw_background_stretched", {0, 100, 400, 10, 20}, B, 0, {{100, 400, kRed}, {109, 419, kGreen}, {110, 410, B}}},
      {"draw_background_stretched", {0, 100, 400, 10, 0}, B, 0, {{100, 400, B}}},
      {"draw_background_stretched_ext", {0, 100, 400, 10, 20, kRed, 0.5}, B, 0, {{100, 400, 0x7F0080, 1}}},
      {"draw_background_part", {0, 8, 0, 4, 10, 150, 400}, B, 0, {{151, 401, kRed}, {152, 401, kGreen}, {154, 401, B}}},
      {"draw_background_part_ext", {0, 8, 0, 4, 10, 150, 400, 2, 2, kRed, 1}, B, 0,
       {{153, 405, kRed}, {155, 405, kBlack}, {157, 419, kBlack}, {159, 405, B}}},
      {"draw_background_general", {1, 0, 0, 4, 4, 500, 300, 10, 10, 0, kRed, kGreen, kBlue, W, 1}, kBlack, 0,
       {{500, 300, kRed, 24}, {539, 300, kGreen, 24}, {539, 339, kBlue, 24}, {500, 339, W, 24}}},
      // Anchors every 20 from 0: red where x mod 20 < 10.
      {"draw_background_tiled", {0, 40, 0}, B, 0, {{0, 0, kRed}, {15, 479, kGreen}, {637, 200, kGreen}, {620, 5, kRed}}},
      {"draw_background_tiled_ext", {0, 40, 0, 0.5, 1, W, 1}, B, 0, {{4, 0, kRed}, {5, 0, kGreen}, {630, 479, kRed}}},
      {"draw_background_tiled_ext", {0, 40, 0, 0.01, 1, W, 1}, B, 0, {{0, 0, B}}},
  });
}

TEST_F(GraphicsDrawing, ResourcesThatDoNotExistAreReported) {
  const std::string sprite = "Trying to draw non-existing sprite.";
  const std::string back = "Trying to draw non-existing background.";
  struct {
    const char* name;
    int count;
    const std::string& message;
  } cases[] = {
      {"draw_sprite", 4, sprite},  {"draw_sprite_ext", 9, sprite},
      {"draw_sprite_stretched", 6, sprite},  {"draw_sprite_stretched_ext", 8, sprite},
      {"draw_sprite_part", 8, sprite},  {"draw_sprite_part_ext", 12, sprite},
      {"draw_sprite_general", 16, sprite},  {"draw_sprite_tiled", 4, sprite},
      {"draw_sprite_tiled_ext", 8, sprite},  {"draw_background", 3, back},
      {"draw_background_ext", 8, back},  {"draw_background_stretched", 5, back},
      {"draw_background_stretched_ext", 7, back},  {"draw_background_part", 7, back},
      {"draw_background_part_ext", 11, back},  {"draw_background_general", 15, back},
      {"draw_background_tiled", 3, back},  {"draw_background_tiled_ext", 7, back},
  };
  for (auto& c : cases) {
    const bool forSprite = &c.message == &sprite;
    for (double index : forSprite ? std::vector<double>{-1, 3, 6, 100} : std::vector<double>{-1, 2, 2.5 + 0.1}) {
      std::vector<RValue> args(static_cast<size_t>(c.count), R(1));
      args[0] = R(index);
      EXPECT_EQ(CallAs(nullptr, c.name, args).error, c.message) << c.name << " " << index;
    }
  }
  EXPECT_EQ(Call("draw_path", {R(-1), R(0), R(0), R(1)}).error, "Trying to drawn non-existing path.");
  EXPECT_EQ(Call("draw_path", {R(0), R(0), R(0), R(0)}).error, "Trying to drawn non-existing path.");
}

}  // namespace
}  // namespace qv
