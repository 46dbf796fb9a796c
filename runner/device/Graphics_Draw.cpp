/*
 * Draws 2D shapes and caller-built primitives by filling vertex arrays in memory and handing them
 * to the device. Colours come in with red in the low byte and are turned into ARGB. Shapes
 * overwrite ShapeVertices from index 0 and end in DrawShape; a primitive is collected between
 * BeginPrimitive and EndPrimitive in an array of its own, so shapes drawn meanwhile do not disturb
 * it. Without a device nothing is drawn, but colour, alpha and vertices are still kept.
 */
#include "runner/device/Graphics_Draw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runner/support/BM32_Color.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Texture.h"

namespace qv {

namespace pg = platform::gfx;

namespace {

// Its size is passed to the device as the stride, and its field order has to agree with
// kShapeFormat; PrimitiveVertex and kPrimitiveFormat are tied in the same way.
struct ShapeVertex {
  float x, y, z;
  uint32_t color;
};

struct PrimitiveVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

constexpr uint32_t kShapeFormat = 0x42;
constexpr uint32_t kPrimitiveFormat = 0x142;
// Capacity of both vertex arrays. The largest built-in shape, a rounded rectangle at precision 64,
// needs 70; primitives are cut off at this limit by AppendPrimitive.
constexpr int kMaxVertices = 1001;

// The drawing colour and alpha, the circle tables, and the vertices of the shape and of
// the primitive being built: one record.
struct RDrawState {
  // ARGB, with DrawAlpha already in its top byte; SetDrawColor and SetDrawAlpha keep the two in
  // step.
  uint32_t DrawColor = 0xFF000000u;
  double DrawAlpha = 1.0;
  int32_t CirclePrecision = 24;
  // Indices 0 to CirclePrecision inclusive are filled, and the precision is at most 64, hence 65
  // entries. The last one repeats the angle of the first, which closes the curve.
  std::array<double, 65> CircleCos{};
  std::array<double, 65> CircleSin{};
  std::array<ShapeVertex, kMaxVertices> ShapeVertices{};
  int32_t PrimitiveKind = 0;
  int32_t PrimitiveTexture = -1;
  std::array<PrimitiveVertex, kMaxVertices> PrimitiveVertices{};
  int32_t PrimitiveCount = 0;

  RDrawState() { FillCircleTables(); }
  // The tables of CirclePrecision points round the unit circle.
  void FillCircleTables() {
    for (int32_t i = 0; i <= CirclePrecision; ++i) {
      CircleCos[static_cast<size_t>(i)] = std::cos(2.0 * i * M_PI / CirclePrecision);
      CircleSin[static_cast<size_t>(i)] = std::sin(2.0 * i * M_PI / CirclePrecision);
    }
  }
  void Reset() { *this = RDrawState(); }
};
RDrawState Drawing;

ShapeVertex Vertex(double x, double y, uint32_t color) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(GetDrawDepth()), color};
}

// Every shape: no texture, the shape vertex format, one call from memory.
void DrawShape(uint32_t type, uint32_t count, int vertices) {
  pg::Device* d = GetDirect3DDevice();
  if (!d || vertices < 1) return;
  d->SetTexture(0, nullptr);
  d->SetVertexShader(kShapeFormat);
  d->DrawPrimitiveUP(type, count, Drawing.ShapeVertices.data(), sizeof(ShapeVertex));
}

bool IsWhole(double v) { return std::floor(v) == v; }

uint32_t Argb(int32_t color) { return ColorToARGB(color, Drawing.DrawAlpha); }

// A vertex beyond the limit is dropped without a sign to the caller. The depth is fixed here, when
// the vertex is added, so a change of draw depth between two vertices gives them different depths.
void AppendPrimitive(double x, double y, uint32_t color, double u, double v) {
  if (Drawing.PrimitiveCount >= kMaxVertices) return;
  Drawing.PrimitiveVertices[static_cast<size_t>(Drawing.PrimitiveCount++)] = {
      static_cast<float>(x), static_cast<float>(y), static_cast<float>(GetDrawDepth()), color,
      static_cast<float>(u), static_cast<float>(v)};
}

}  // namespace

uint32_t ColorToARGB(int32_t color, double alpha) {
  double a = 255.0 * alpha;
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  uint32_t ab = static_cast<uint32_t>(RoundToInt(a));
  uint32_t c = static_cast<uint32_t>(color);
  return (ab << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

uint32_t SetColorAlpha(uint32_t argb, double alpha) {
  return (ColorToARGB(0, alpha) & 0xFF000000u) | (argb & 0xFFFFFFu);
}

int32_t SwapRedBlue(int32_t color) {
  uint32_t c = static_cast<uint32_t>(color);
  return static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

// The mix of merge_color itself, so that a health bar's colour is the one a game
// computes with merge_color from the same colours and amount, to the last bit.
int32_t MergeColors(int32_t color1, int32_t color2, double amount) {
  return static_cast<int32_t>(MergeColor(static_cast<uint32_t>(color1), static_cast<uint32_t>(color2), amount));
}

void SetDrawColor(int32_t color) { Drawing.DrawColor = ColorToARGB(color, Drawing.DrawAlpha); }

void SetDrawAlpha(double alpha) {
  Drawing.DrawAlpha = std::clamp(alpha, 0.0, 1.0);
  Drawing.DrawColor = SetColorAlpha(Drawing.DrawColor, Drawing.DrawAlpha);
}

int32_t GetDrawColor() { return SwapRedBlue(static_cast<int32_t>(Drawing.DrawColor & 0xFFFFFFu)); }
double GetDrawAlpha() { return Drawing.DrawAlpha; }
uint32_t GetDrawColorARGB() { return Drawing.DrawColor; }

// Opaque whatever the draw alpha is; only the colour is cleared, not the depth buffer, and only
// inside the current viewport.
void DrawClear(int32_t color) {
  if (pg::Device* d = GetDirect3DDevice()) d->Clear(0, nullptr, pg::CLEAR_TARGET, ColorToARGB(color, 1.0), 1.0f, 0);
}

void DrawClearAlpha(int32_t color, double alpha) {
  if (pg::Device* d = GetDirect3DDevice()) d->Clear(0, nullptr, pg::CLEAR_TARGET, ColorToARGB(color, alpha), 1.0f, 0);
}

namespace {

// Clears the colour of the whole current render target, then gives the viewport back.
void ClearWholeTarget(uint32_t argb) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  pg::Surface* target = d->GetRenderTarget();
  if (!target) return;
  const pg::Viewport kept = d->GetViewport();
  // A clear reaches only as far as the viewport, so it is widened to the full target first. The
  // depth range is carried over, and the kept viewport must go back afterwards or later drawing
  // would use the wrong area.
  d->SetViewport({0, 0, target->Width(), target->Height(), kept.minZ, kept.maxZ});
  d->Clear(0, nullptr, pg::CLEAR_TARGET, argb, 1.0f, 0);
  d->SetViewport(kept);
}

}  // namespace

void DrawClearTarget(int64_t color) {
  // Division and remainder truncate toward zero, so a negative colour differs from plain bit
  // masking: -1 gives red 255, green 0 and blue 0, where masking would give white.
  const uint32_t red = static_cast<uint32_t>(color % 256) & 0xFF;
  const uint32_t green = static_cast<uint32_t>((color / 256) % 256) & 0xFF;
  const uint32_t blue = static_cast<uint32_t>(color / 65536) & 0xFF;
  ClearWholeTarget(0xFF000000u | (red << 16) | (green << 8) | blue);
}

void DrawClearTargetAlpha(int32_t color, double alpha) { ClearWholeTarget(ColorToARGB(color, alpha)); }

void DrawPoint(double x, double y) {
  Drawing.ShapeVertices[0] = Vertex(x, y, Drawing.DrawColor);
  DrawShape(pg::PT_POINTLIST, 1, 1);
}

void DrawPointColor(double x, double y, int32_t color) {
  Drawing.ShapeVertices[0] = Vertex(x, y, Argb(color));
  DrawShape(pg::PT_POINTLIST, 1, 1);
}

void DrawLine(double x1, double y1, double x2, double y2) {
  Drawing.ShapeVertices[0] = Vertex(x1, y1, Drawing.DrawColor);
  Drawing.ShapeVertices[1] = Vertex(x2, y2, Drawing.DrawColor);
  DrawShape(pg::PT_LINELIST, 1, 2);
}

void DrawLineColor(double x1, double y1, double x2, double y2, int32_t color1, int32_t color2) {
  Drawing.ShapeVertices[0] = Vertex(x1, y1, Argb(color1));
  Drawing.ShapeVertices[1] = Vertex(x2, y2, Argb(color2));
  DrawShape(pg::PT_LINELIST, 1, 2);
}

namespace {

void WideLine(double x1, double y1, double x2, double y2, double width, uint32_t c1, uint32_t c2) {
  double l = std::hypot(x2 - x1, y2 - y1);
  if (l == 0) return;
  // (-a, c) is the perpendicular of half the width. From (0, 0) to (10, 0) with width 4, a is 0
  // and c is 2, so the corners are (0, 2), (10, 2), (10, -2) and (0, -2).
  double a = (y2 - y1) * (width / 2) / l, c = (x2 - x1) * (width / 2) / l;
  Drawing.ShapeVertices[0] = Vertex(x1 - a, y1 + c, c1);
  Drawing.ShapeVertices[1] = Vertex(x2 - a, y2 + c, c2);
  Drawing.ShapeVertices[2] = Vertex(x2 + a, y2 - c, c2);
  Drawing.ShapeVertices[3] = Vertex(x1 + a, y1 - c, c1);
  DrawShape(pg::PT_TRIANGLEFAN, 2, 4);
}

void Triangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1, uint32_t c2,
              uint32_t c3, bool outline) {
  Drawing.ShapeVertices[0] = Vertex(x1, y1, c1);
  Drawing.ShapeVertices[1] = Vertex(x2, y2, c2);
  Drawing.ShapeVertices[2] = Vertex(x3, y3, c3);
  if (outline) {
    Drawing.ShapeVertices[3] = Drawing.ShapeVertices[0];
    DrawShape(pg::PT_LINESTRIP, 3, 4);
  } else {
    DrawShape(pg::PT_TRIANGLELIST, 1, 3);
  }
}

// Sorted corners; a whole-number far edge moves out by 0.01, so that a rectangle from 0 to
// 10 covers pixel 10.
void SortRectangle(double& x1, double& y1, double& x2, double& y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (IsWhole(x2)) x2 += 0.01;
  if (IsWhole(y2)) y2 += 0.01;
}

void Rectangle(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
               bool outline) {
  // The colours are not swapped along with the corners: after sorting, c1 belongs to the smallest
  // x and y, and c2 to c4 follow round by way of the largest x.
  SortRectangle(x1, y1, x2, y2);
  Drawing.ShapeVertices[0] = Vertex(x1, y1, c1);
  Drawing.ShapeVertices[1] = Vertex(x2, y1, c2);
  Drawing.ShapeVertices[2] = Vertex(x2, y2, c3);
  Drawing.ShapeVertices[3] = Vertex(x1, y2, c4);
  if (outline) {
    Drawing.ShapeVertices[4] = Drawing.ShapeVertices[0];
    DrawShape(pg::PT_LINESTRIP, 4, 5);
  } else {
    DrawShape(pg::PT_TRIANGLEFAN, 2, 4);
  }
}

}  // namespace

void DrawLineWidth(double x1, double y1, double x2, double y2, double width) {
  WideLine(x1, y1, x2, y2, width, Drawing.DrawColor, Drawing.DrawColor);
}

void DrawLineWidthColor(double x1, double y1, double x2, double y2, double width, int32_t color1,
                        int32_t color2) {
  WideLine(x1, y1, x2, y2, width, Argb(color1), Argb(color2));
}

void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
  Triangle(x1, y1, x2, y2, x3, y3, Drawing.DrawColor, Drawing.DrawColor, Drawing.DrawColor, outline);
}

void DrawTriangleColor(double x1, double y1, double x2, double y2, double x3, double y3, int32_t color1,
                       int32_t color2, int32_t color3, bool outline) {
  Triangle(x1, y1, x2, y2, x3, y3, Argb(color1), Argb(color2), Argb(color3), outline);
}

void DrawRectangle(double x1, double y1, double x2, double y2, bool outline) {
  Rectangle(x1, y1, x2, y2, Drawing.DrawColor, Drawing.DrawColor, Drawing.DrawColor, Drawing.DrawColor, outline);
}

void DrawRectangleColor(double x1, double y1, double x2, double y2, int32_t color1, int32_t color2,
                        int32_t color3, int32_t color4, bool outline) {
  Rectangle(x1, y1, x2, y2, Argb(color1), Argb(color2), Argb(color3), Argb(color4), outline);
}

// Limited to 4..64 and rounded down to a multiple of 4, so 30 becomes 28; DrawRoundrectShape
// splits the tables into four equal quarters and depends on this. The tables are refilled at once
// because the shapes index them by the new precision.
void SetCirclePrecision(int32_t n) {
  n = std::clamp(n, 4, 64);
  n -= n % 4;
  Drawing.CirclePrecision = n;
  Drawing.FillCircleTables();
}

void ResetDrawState() { Drawing.Reset(); }

int32_t GetCirclePrecision() { return Drawing.CirclePrecision; }

void DrawEllipseShape(uint32_t centerColor, uint32_t edgeColor, bool outline, double x1, double y1, double x2,
                      double y2) {
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
  int32_t n = Drawing.CirclePrecision;
  // Vertex 0 is the centre and 1 to n + 1 run round the edge, the last repeating the first, so n
  // triangles close the fan.
  Drawing.ShapeVertices[0] = Vertex(cx, cy, centerColor);
  for (int32_t i = 0; i <= n; ++i)
    Drawing.ShapeVertices[static_cast<size_t>(i + 1)] =
        Vertex(cx + rx * Drawing.CircleCos[static_cast<size_t>(i)], cy + ry * Drawing.CircleSin[static_cast<size_t>(i)], edgeColor);
  if (outline) {
    // An outline has no centre, so its slot takes vertex n, the last distinct edge point. The
    // strip then runs from there through points 0 to n - 1: with precision 24, 25 vertices and 24
    // segments that close. The centre colour has no effect.
    Drawing.ShapeVertices[0] = Drawing.ShapeVertices[static_cast<size_t>(n)];
    DrawShape(pg::PT_LINESTRIP, static_cast<uint32_t>(n), n + 1);
  } else {
    DrawShape(pg::PT_TRIANGLEFAN, static_cast<uint32_t>(n), n + 2);
  }
}

void DrawCircle(double x, double y, double r, bool outline) {
  DrawEllipseShape(Drawing.DrawColor, Drawing.DrawColor, outline, x - r, y - r, x + r, y + r);
}

void DrawCircleColor(double x, double y, double r, int32_t color1, int32_t color2, bool outline) {
  DrawEllipseShape(Argb(color1), Argb(color2), outline, x - r, y - r, x + r, y + r);
}

void DrawEllipse(double x1, double y1, double x2, double y2, bool outline) {
  DrawEllipseShape(Drawing.DrawColor, Drawing.DrawColor, outline, x1, y1, x2, y2);
}

void DrawEllipseColor(double x1, double y1, double x2, double y2, int32_t color1, int32_t color2, bool outline) {
  DrawEllipseShape(Argb(color1), Argb(color2), outline, x1, y1, x2, y2);
}

void DrawRoundrectShape(uint32_t centerColor, uint32_t edgeColor, bool outline, double x1, double y1, double x2,
                        double y2, double rx, double ry) {
  // rx and ry are whole corner widths and heights, halved in arc, so they may be as large as the
  // rectangle; at that size the figure becomes an ellipse.
  rx = std::min(rx, std::fabs(x2 - x1));
  ry = std::min(ry, std::fabs(y2 - y1));
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // Distances from the middle to the arc centres. For 0..100 by 0..60 with rx and ry 20, g is 40
  // and h is 20, so the first arc is centred on (90, 50) and runs from (100, 50) to (90, 60).
  double g = std::fabs(x2 - x1) / 2 - rx / 2, h = std::fabs(y2 - y1) / 2 - ry / 2;
  int32_t n = Drawing.CirclePrecision, q = n / 4;
  Drawing.ShapeVertices[0] = Vertex(cx, cy, centerColor);
  size_t k = 1;
  auto arc = [&](int32_t from, int32_t to, double ox, double oy) {
    for (int32_t i = from; i <= to; ++i)
      Drawing.ShapeVertices[k++] = Vertex(ox + rx * Drawing.CircleCos[static_cast<size_t>(i)] / 2,
                                  oy + ry * Drawing.CircleSin[static_cast<size_t>(i)] / 2, edgeColor);
  };
  // Neighbouring arcs both include the shared angle, but about different centres; the step between
  // those two points is the straight side. That makes n + 4 edge points, at indices 1 to n + 4.
  arc(0, q, cx + g, cy + h);
  arc(q, 2 * q, cx - g, cy + h);
  arc(2 * q, 3 * q, cx - g, cy - h);
  arc(3 * q, n, cx + g, cy - h);
  Drawing.ShapeVertices[k] = Drawing.ShapeVertices[1];  // vertex n + 5
  if (outline) {
    // The centre is replaced by the closing point, so the strip's first segment has no length and
    // the other n + 4 go once round.
    Drawing.ShapeVertices[0] = Drawing.ShapeVertices[k];
    DrawShape(pg::PT_LINESTRIP, static_cast<uint32_t>(n + 5), n + 6);
  } else {
    DrawShape(pg::PT_TRIANGLEFAN, static_cast<uint32_t>(n + 4), n + 6);
  }
}

void DrawRoundrect(double x1, double y1, double x2, double y2, double rx, double ry, bool outline) {
  SortRectangle(x1, y1, x2, y2);
  DrawRoundrectShape(Drawing.DrawColor, Drawing.DrawColor, outline, x1, y1, x2, y2, rx, ry);
}

void DrawRoundrectColor(double x1, double y1, double x2, double y2, double rx, double ry, int32_t color1,
                        int32_t color2, bool outline) {
  SortRectangle(x1, y1, x2, y2);
  DrawRoundrectShape(Argb(color1), Argb(color2), outline, x1, y1, x2, y2, rx, ry);
}

void DrawArrow(double x1, double y1, double x2, double y2, double size) {
  double l = std::hypot(x2 - x1, y2 - y1);
  if (l == 0) return;
  size = std::min(size, l);
  double dx = (x2 - x1) * size / l, dy = (y2 - y1) * size / l;
  DrawLine(x1, y1, x2, y2);
  // Tip at the end point, base size back along the line and a third of size out to each side: from
  // (0, 0) to (30, 0) with size 9 the base corners are (21, 3) and (21, -3).
  Triangle(x2 - dx - dy / 3, y2 - dy + dx / 3, x2, y2, x2 - dx + dy / 3, y2 - dy - dx / 3, Drawing.DrawColor, Drawing.DrawColor,
           Drawing.DrawColor, false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up) {
  uint32_t white = Argb(16777215), grey = Argb(8421504);
  uint32_t first = up ? white : grey, second = up ? grey : white;
  Triangle(x1, y1, x2, y1, x1, y2, first, first, first, false);
  Triangle(x1, y2, x2, y1, x2, y2, second, second, second, false);
  // Has to come last: it covers the middle of the two triangles in the draw colour and leaves
  // their outer 2 units as the rim.
  DrawRectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t backColor, int32_t minColor,
                   int32_t midColor, int32_t maxColor, int32_t direction, bool showBack, bool showBorder) {
  if (showBack) {
    DrawRectangleColor(x1, y1, x2, y2, backColor, backColor, backColor, backColor, false);
    if (showBorder) DrawRectangleColor(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  amount = std::clamp(amount, 0.0, 100.0);
  double w = amount / 100;
  double bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
  // One edge moves by the filled share and the others stay. For x from 0 to 200 and amount 25,
  // direction 1 puts the left edge at 150, and the default puts the right edge at 50.
  switch (direction) {
    case 1: bx1 = x2 - (x2 - x1) * w; break;
    case 2: by2 = y1 + (y2 - y1) * w; break;
    case 3: by1 = y2 - (y2 - y1) * w; break;
    default: bx2 = x1 + (x2 - x1) * w; break;
  }
  // The two halves of the scale meet at 50 in midColor; 75 is an even mix of midColor and
  // maxColor.
  int32_t color = amount > 50 ? MergeColors(midColor, maxColor, (amount - 50) / 50)
                              : MergeColors(minColor, midColor, amount / 50);
  DrawRectangleColor(bx1, by1, bx2, by2, color, color, color, color, false);
  if (showBorder) DrawRectangleColor(bx1, by1, bx2, by2, 0, 0, 0, 0, true);
}

void BeginPrimitive(int32_t kind, int32_t texture) {
  Drawing.PrimitiveCount = 0;
  Drawing.PrimitiveKind = kind;
  Drawing.PrimitiveTexture = texture;
}

void AddVertex(double x, double y) { AppendPrimitive(x, y, Drawing.DrawColor, 0, 0); }

// The alpha given here is used in place of the draw alpha, not multiplied by it.
void AddVertexColor(double x, double y, int32_t color, double alpha) {
  AppendPrimitive(x, y, ColorToARGB(color, alpha), 0, 0);
}

void AddVertexTexture(double x, double y, double u, double v) { AppendPrimitive(x, y, Drawing.DrawColor, u, v); }

void AddVertexTextureColor(double x, double y, double u, double v, int32_t color, double alpha) {
  AppendPrimitive(x, y, ColorToARGB(color, alpha), u, v);
}

int32_t GetPrimitiveVertexCount() { return Drawing.PrimitiveCount; }

void EndPrimitive() {
  // Turns vertices into a count of figures by kind: 7 vertices make 3 separate lines, a strip of
  // 6, 2 separate triangles, or 5 in a strip or fan. Left-over vertices are not drawn, and an
  // unknown kind draws nothing.
  int32_t n = Drawing.PrimitiveCount, count;
  switch (Drawing.PrimitiveKind) {
    case 1: count = n; break;
    case 2: count = n / 2; break;
    case 3: count = n - 1; break;
    case 4: count = n / 3; break;
    case 5:
    case 6: count = n - 2; break;
    default: return;
  }
  pg::Device* d = GetDirect3DDevice();
  // Too few vertices can make the count zero or negative, which must stop here, before the
  // conversion to unsigned below turns it into a huge number.
  if (count < 1 || !d) return;
  BindTexture(Drawing.PrimitiveTexture);
  d->SetVertexShader(kPrimitiveFormat);
  d->DrawPrimitiveUP(static_cast<uint32_t>(Drawing.PrimitiveKind), static_cast<uint32_t>(count), Drawing.PrimitiveVertices.data(),
                     sizeof(PrimitiveVertex));
  // Keeps the primitive's texture from carrying over to later drawing. The vertex count is left
  // alone, so GetPrimitiveVertexCount still reports it until the next BeginPrimitive.
  BindTexture(-1);
}

}  // namespace qv
