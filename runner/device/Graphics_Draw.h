// 2D drawing: the drawing colour and alpha, colour conversions, clearing, the shapes
// (points, lines, triangles, rectangles, ellipses, rounded rectangles, arrows, buttons,
// health bars) and primitives built vertex by vertex.
//
// Game colours are BGR (red in the low byte); the device takes ARGB. Positions are room
// coordinates, mapped by the projection of SetProjection2D. Every vertex gets the current
// drawing depth.
#pragma once

#include <cstdint>

namespace qv {

uint32_t ColorToARGB(int32_t color, double alpha);
uint32_t SetColorAlpha(uint32_t argb, double alpha);
int32_t SwapRedBlue(int32_t color);
// Red, green and blue each mixed as merge_color mixes them: (1 - amount) x byte1 +
// amount x byte2, rounded halves to even, its low 8 bits.
int32_t MergeColors(int32_t color1, int32_t color2, double amount);

void SetDrawColor(int32_t color);
void SetDrawAlpha(double alpha);
int32_t GetDrawColor();
double GetDrawAlpha();
uint32_t GetDrawColorARGB();

// Clear the current viewport of the render target (not its depth).
void DrawClear(int32_t color);
void DrawClearAlpha(int32_t color, double alpha);
// Clear the whole render target, whatever the viewport (which is kept): draw_clear and
// draw_clear_alpha, which must also clear everything from inside a view's drawing.
// DrawClearTarget splits the colour as red = colour mod 256, green = (colour div 256)
// mod 256, blue = colour div 65536 (truncating, each byte's low 8 bits), alpha 255.
void DrawClearTarget(int64_t color);
void DrawClearTargetAlpha(int32_t color, double alpha);

void DrawPoint(double x, double y);
void DrawPointColor(double x, double y, int32_t color);
void DrawLine(double x1, double y1, double x2, double y2);
void DrawLineColor(double x1, double y1, double x2, double y2, int32_t color1, int32_t color2);
void DrawLineWidth(double x1, double y1, double x2, double y2, double width);
void DrawLineWidthColor(double x1, double y1, double x2, double y2, double width, int32_t color1,
                        int32_t color2);
void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void DrawTriangleColor(double x1, double y1, double x2, double y2, double x3, double y3, int32_t color1,
                       int32_t color2, int32_t color3, bool outline);
void DrawRectangle(double x1, double y1, double x2, double y2, bool outline);
void DrawRectangleColor(double x1, double y1, double x2, double y2, int32_t color1, int32_t color2,
                        int32_t color3, int32_t color4, bool outline);

// The drawing colour, alpha and circle precision back to their values at program start.
void ResetDrawState();
void SetCirclePrecision(int32_t n);
int32_t GetCirclePrecision();
void DrawEllipseShape(uint32_t centerColor, uint32_t edgeColor, bool outline, double x1, double y1,
                      double x2, double y2);
void DrawCircle(double x, double y, double r, bool outline);
void DrawCircleColor(double x, double y, double r, int32_t color1, int32_t color2, bool outline);
void DrawEllipse(double x1, double y1, double x2, double y2, bool outline);
void DrawEllipseColor(double x1, double y1, double x2, double y2, int32_t color1, int32_t color2,
                      bool outline);
void DrawRoundrectShape(uint32_t centerColor, uint32_t edgeColor, bool outline, double x1, double y1,
                        double x2, double y2, double rx, double ry);
void DrawRoundrect(double x1, double y1, double x2, double y2, double rx, double ry, bool outline);
void DrawRoundrectColor(double x1, double y1, double x2, double y2, double rx, double ry, int32_t color1,
                        int32_t color2, bool outline);
void DrawArrow(double x1, double y1, double x2, double y2, double size);
void DrawButton(double x1, double y1, double x2, double y2, bool up);
void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t backColor,
                   int32_t minColor, int32_t midColor, int32_t maxColor, int32_t direction, bool showBack,
                   bool showBorder);

// Primitives: kinds 1 point list, 2 line list, 3 line strip, 4 triangle list,
// 5 triangle strip, 6 triangle fan; at most 1001 vertices are kept.
void BeginPrimitive(int32_t kind, int32_t texture);
void AddVertex(double x, double y);
void AddVertexColor(double x, double y, int32_t color, double alpha);
void AddVertexTexture(double x, double y, double u, double v);
void AddVertexTextureColor(double x, double y, double u, double v, int32_t color, double alpha);
void EndPrimitive();
int32_t GetPrimitiveVertexCount();

}  // namespace qv
