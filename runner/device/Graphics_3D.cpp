/*
 * Switches the engine between 2D and 3D drawing, sets look-at cameras and feeds matrices, lights
 * and geometry to the device. Vertices gather in one shared record, Space, between
 * BeginPrimitive3D and EndPrimitive3D. The ready-made shapes use the same buffer, so drawing one
 * discards a primitive that is still being built. The current world matrix lives in the device:
 * the set calls replace it, the add calls multiply onto it, and the stack in Space holds saved
 * copies. The mode flag and drawing depth sit in DeviceState, shared with the code that resets the
 * device.
 */
#include "runner/device/Graphics_3D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/Dialog.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Texture.h"

namespace qv {

namespace pg = platform::gfx;

namespace {

constexpr double DEGREES_TO_RADIANS = M_PI / 180.0;

// The stack of saved world transformations and the primitive being built: one record.
struct R3DState {
  // The stack's top is -1 when it is empty.
  std::array<Matrix, TRANSFORM_STACK_SIZE> TransformStack;
  // This is the index of the last saved matrix, not a count: 0 means one is saved, 1000 means the
  // stack is full.
  int32_t TransformStackTop = -1;
  // 0 lies outside the 1..6 that EndPrimitive3D accepts, so an end with no begin before it draws
  // nothing.
  int32_t PrimitiveKind = 0;
  int32_t PrimitiveTexture = -1;
  std::array<RVertex3D, VERTEX3D_CAPACITY> VertexBuffer;
  // Entries below this count are live; AddVertex writes at this index and then raises it.
  int32_t VertexCount = 0;

  // An empty stack and buffer (what they held is not read again).
  void Reset() {
    TransformStackTop = -1;
    PrimitiveKind = 0;
    PrimitiveTexture = -1;
    VertexCount = 0;
  }
};
R3DState Space;

// Callers compute in double and narrow here, because the matrices and vertices hold floats.
float F(double v) { return static_cast<float>(v); }

// ---- World transformation

Matrix GetWorld() {
  // With no device the caller gets a default-made matrix, and that is what PushTransformStack
  // would then save.
  pg::Device* d = GetDirect3DDevice();
  return d ? d->GetTransform(pg::TS_WORLD) : Matrix{};
}

void SetWorld(const Matrix& m) {
  if (pg::Device* d = GetDirect3DDevice()) d->SetTransform(pg::TS_WORLD, m);
}

// The new transformation after the current one (row vectors: current * new).
void AddWorld(const Matrix& m) {
  if (!GetDirect3DDevice()) return;
  Matrix current = GetWorld(), out;
  // The order of the factors matters: with a current scaling by 2 and a new translation by 10, x =
  // 1 goes to 2 and then to 12. Swapped, it would go to 11 and then to 22.
  D3DX8.D3DXMatrixMultiply(&out, &current, &m);
  SetWorld(out);
}

Matrix Translation(double x, double y, double z) {
  Matrix m;
  D3DX8.D3DXMatrixTranslation(&m, F(x), F(y), F(z));
  return m;
}

Matrix Scaling(double x, double y, double z) {
  Matrix m;
  D3DX8.D3DXMatrixScaling(&m, F(x), F(y), F(z));
  return m;
}

// At 90 degrees the matrix gets -pi/2, which takes (0, 1, 0) to (0, 0, -1).
Matrix RotationX(double angle) {
  Matrix m;
  D3DX8.D3DXMatrixRotationX(&m, F(-angle * DEGREES_TO_RADIANS));
  return m;
}

// At 90 degrees (1, 0, 0) goes to (0, 0, 1).
Matrix RotationY(double angle) {
  Matrix m;
  D3DX8.D3DXMatrixRotationY(&m, F(-angle * DEGREES_TO_RADIANS));
  return m;
}

// At 90 degrees (1, 0, 0) goes to (0, -1, 0), which looks counter-clockwise on a screen where y
// runs down.
Matrix RotationZ(double angle) {
  Matrix m;
  D3DX8.D3DXMatrixRotationZ(&m, F(-angle * DEGREES_TO_RADIANS));
  return m;
}

// With the axis (0, 0, 1) this is the same turn as RotationZ.
Matrix RotationAxis(double x, double y, double z, double angle) {
  Matrix m;
  Vector3 axis;
  MakeVector(axis, F(x), F(y), F(z));
  D3DX8.D3DXMatrixRotationAxis(&m, &axis, F(-angle * DEGREES_TO_RADIANS));
  return m;
}

// ---- Lights: the device takes any index (a negative one as its unsigned twin), as many
// lights as the game defines.

pg::ColorValue LightColor(int32_t color) {
  // Red is the lowest byte, so 0x0000FF becomes (1, 0, 0) and 0x008000 becomes a green of 128 /
  // 255, about 0.5. The fourth component stays 0.
  return {static_cast<float>(color & 255) / 255.0f, static_cast<float>((color >> 8) & 255) / 255.0f,
          static_cast<float>((color >> 16) & 255) / 255.0f, 0.0f};
}

// ---- Primitives

void AddVertex(double x, double y, double z, double nx, double ny, double nz, double u, double v,
               uint32_t color) {
  // The last vertex that fits goes to index 32000. After that the count stays put and the caller
  // is not told.
  if (Space.VertexCount > VERTEX3D_CAPACITY - 1) return;
  // The colour comes before the texture coordinates, as in RVertex3D; the initialiser is
  // positional, so it must follow any change to that struct.
  Space.VertexBuffer[static_cast<size_t>(Space.VertexCount++)] = {F(x), F(y), F(z), F(nx), F(ny), F(nz), color, F(u), F(v)};
}

// Texture repeat is switched on for a shape and restored on every way out.
class RepeatOnForShape {
 public:
  // The old setting has to be read before it is overwritten, which the member initialiser
  // guarantees.
  RepeatOnForShape() : previous_(GetTextureRepeat()) { SetTextureRepeat(true); }
  ~RepeatOnForShape() { SetTextureRepeat(previous_); }
  // A copy would restore the setting a second time, at the end of its own life.
  RepeatOnForShape(const RepeatOnForShape&) = delete;
  RepeatOnForShape& operator=(const RepeatOnForShape&) = delete;

 private:
  bool previous_;
};

// One face or band: a vertex with a normal and texture coordinates in the drawing colour.
void ShapeVertex(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
  AddVertexNormalTexture3D(x, y, z, nx, ny, nz, u, v);
}

// Three steps is the smallest closed rim. At 128 the longest strip has 2 * 129 = 258 vertices, far
// below the buffer's capacity, so no shape is cut short.
int32_t ClampSteps(int32_t steps) { return std::clamp(steps, 3, 128); }

// The rim of a round shape: steps + 1 points, the last repeating the first.
struct RRim {
  double cx, cy, rx, ry;
  int32_t steps;
  // With 4 steps, i = 1 gives pi / 2, the point (cx, cy + ry); i = 4 gives a full turn, which
  // closes the rim.
  double Angle(int32_t i) const { return 2.0 * M_PI * i / steps; }
  double X(int32_t i) const { return cx + rx * std::cos(Angle(i)); }
  double Y(int32_t i) const { return cy + ry * std::sin(Angle(i)); }
};

// The rectangle's middle and half sizes give the ellipse: x from 0 to 10 makes cx = 5 and rx = 5.
// Corners given in reverse order make a negative radius, which mirrors the rim.
RRim MakeRim(double x1, double y1, double x2, double y2, int32_t steps) {
  return {(x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2, ClampSteps(steps)};
}

// The bottom cap of a cylinder or cone: a fan round the centre at z1, walked backwards.
void BottomCap(const RRim& rim, double z1, int32_t texture) {
  BeginPrimitive3D(pg::PT_TRIANGLEFAN, texture);
  ShapeVertex(rim.cx, rim.cy, z1, 0, 0, -1, 0, 0);
  // Walking backwards gives the opposite winding to the cylinder's top cap, so both caps face
  // outwards when culling is on. All texture coordinates are 0, so the cap takes its colour from
  // one spot of the texture.
  for (int32_t i = rim.steps; i >= 0; --i) ShapeVertex(rim.X(i), rim.Y(i), z1, 0, 0, -1, 0, 0);
  EndPrimitive3D();
}

}  // namespace

// ---- Mode

bool Set3DMode(bool on) {
  if (on == DeviceState.Mode3D) return true;
  // The flag must change before ResetDevice runs, since the reset asks for a depth buffer
  // according to the mode.
  DeviceState.Mode3D = on;
  SetPerspective3D(on);
  SetHidden3D(on);
  pg::Device* device = GetDirect3DDevice();
  // Without a device the new mode is only remembered; InitDirect3D reads it when it makes the
  // device.
  if (!device) return true;
  // A reset closes an open scene; drawing that follows in the same frame needs it open.
  const bool inScene = device->InScene();
  const bool reset = ResetDevice();
  if (!reset) {
    platform::ShowMessage("Failed to use 3D mode.");
    // The second reset must see 2D mode, so that it asks for a back buffer without a depth buffer.
    // Its own result is not checked.
    DeviceState.Mode3D = false;
    ResetDevice();
  }
  // A scene is opened again only if the caller had one open, so a switch between frames leaves
  // none behind.
  if (inScene && !device->InScene()) device->BeginScene();
  return reset;
}

// ---- Cameras

void SetProjection3D(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup,
                     double yup, double zup) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  Vector3 eye, at, up;
  MakeVector(eye, F(xfrom), F(yfrom), F(zfrom));
  MakeVector(at, F(xto), F(yto), F(zto));
  MakeVector(up, F(xup), F(yup), F(zup));
  Matrix view;
  D3DX8.D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  d->SetTransform(pg::TS_VIEW, view);
}

void SetProjectionExt3D(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup,
                        double yup, double zup, double angle, double aspect, double znear, double zfar) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  // This sets the view matrix; only the projection is left to do here.
  SetProjection3D(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
  Matrix projection;
  // The angle is converted but not negated, unlike in the rotations.
  D3DX8.D3DXMatrixPerspectiveFovLH(&projection, F(angle * DEGREES_TO_RADIANS), F(aspect), F(znear), F(zfar));
  d->SetTransform(pg::TS_PROJECTION, projection);
}

// ---- World transformation

void SetTransformIdentity() {
  if (!GetDirect3DDevice()) return;
  Matrix m;
  MakeIdentityMatrix(m);
  SetWorld(m);
}

// The set forms throw away the current matrix, so any scaling or rotation made before is lost.
void SetTransformTranslation(double x, double y, double z) {
  if (GetDirect3DDevice()) SetWorld(Translation(x, y, z));
}
void SetTransformScaling(double x, double y, double z) {
  if (GetDirect3DDevice()) SetWorld(Scaling(x, y, z));
}
void SetTransformRotationX(double angle) {
  if (GetDirect3DDevice()) SetWorld(RotationX(angle));
}
void SetTransformRotationY(double angle) {
  if (GetDirect3DDevice()) SetWorld(RotationY(angle));
}
void SetTransformRotationZ(double angle) {
  if (GetDirect3DDevice()) SetWorld(RotationZ(angle));
}
void SetTransformRotationAxis(double x, double y, double z, double angle) {
  if (GetDirect3DDevice()) SetWorld(RotationAxis(x, y, z, angle));
}

void AddTransformTranslation(double x, double y, double z) {
  if (GetDirect3DDevice()) AddWorld(Translation(x, y, z));
}
void AddTransformScaling(double x, double y, double z) {
  if (GetDirect3DDevice()) AddWorld(Scaling(x, y, z));
}
void AddTransformRotationX(double angle) {
  if (GetDirect3DDevice()) AddWorld(RotationX(angle));
}
void AddTransformRotationY(double angle) {
  if (GetDirect3DDevice()) AddWorld(RotationY(angle));
}
// The turn is about the origin and comes last, so it also swings a translation made before it.
// After a translation by (10, 0, 0), adding 90 degrees moves the model's origin to (0, -10, 0).
void AddTransformRotationZ(double angle) {
  if (GetDirect3DDevice()) AddWorld(RotationZ(angle));
}
void AddTransformRotationAxis(double x, double y, double z, double angle) {
  if (GetDirect3DDevice()) AddWorld(RotationAxis(x, y, z, angle));
}

// Only the saved copies are forgotten; the device keeps its current world transformation.
void ClearTransformStack() { Space.TransformStackTop = -1; }

bool IsTransformStackEmpty() { return Space.TransformStackTop < 0; }

bool PushTransformStack() {
  // A full stack refuses the push and leaves the saved entries as they are.
  if (Space.TransformStackTop >= TRANSFORM_STACK_SIZE - 1) return false;
  Space.TransformStack[static_cast<size_t>(++Space.TransformStackTop)] = GetWorld();
  return true;
}

bool PopTransformStack() {
  if (Space.TransformStackTop < 0) return false;
  // Restores and removes the top entry. With no device the entry is still removed, because
  // SetWorld alone does the device check.
  SetWorld(Space.TransformStack[static_cast<size_t>(Space.TransformStackTop--)]);
  return true;
}

bool ApplyTransformStackTop() {
  if (Space.TransformStackTop < 0) return false;
  // The index is not lowered, so the same saved matrix can be applied again and again.
  SetWorld(Space.TransformStack[static_cast<size_t>(Space.TransformStackTop)]);
  return true;
}

bool DiscardTransformStackTop() {
  if (Space.TransformStackTop < 0) return false;
  // Drops the entry without touching the world transformation, for a saved state that is no longer
  // wanted.
  --Space.TransformStackTop;
  return true;
}

// ---- Lights

void DefineLightDirection(int32_t index, int32_t color, double dx, double dy, double dz) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  // The light starts zeroed and replaces the whole definition at this index, so nothing of a
  // former point light survives.
  pg::Light light{};
  light.type = pg::LIGHT_DIRECTIONAL;
  light.diffuse = LightColor(color);
  light.direction = {F(dx), F(dy), F(dz)};
  // An index of -1 reaches the device as 4294967295.
  d->SetLight(static_cast<uint32_t>(index), light);
}

void DefineLightPoint(int32_t index, int32_t color, double x, double y, double z, double range) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  pg::Light light{};
  light.type = pg::LIGHT_POINT;
  light.diffuse = LightColor(color);
  light.position = {F(x), F(y), F(z)};
  light.range = F(range);
  light.attenuation0 = 1.0f;
  // The device divides the light by 1 + attenuation1 * distance. For a range of 100 the factor is
  // 0.04: a third of the light is left at distance 50 and a fifth at 100. The test on range avoids
  // a division by zero.
  light.attenuation1 = range > 0 ? F(4.0 / range) : 0.0f;
  d->SetLight(static_cast<uint32_t>(index), light);
}

void EnableLight(int32_t index, bool on) {
  pg::Device* d = GetDirect3DDevice();
  if (!d) return;
  d->LightEnable(static_cast<uint32_t>(index), on);
}

// ---- Primitives

void BeginPrimitive3D(int32_t kind, int32_t texture) {
  // Resetting the count is enough to empty the buffer, as old vertices beyond it are not drawn.
  Space.VertexCount = 0;
  Space.PrimitiveKind = kind;
  Space.PrimitiveTexture = texture;
}

// The drawing colour is read when the vertex is added, so changing it between two vertices gives
// them different colours.
void AddVertex3D(double x, double y, double z) { AddVertex(x, y, z, 0, 0, 0, 0, 0, GetDrawColorARGB()); }

void AddVertexColor3D(double x, double y, double z, int32_t color, double alpha) {
  // The vertex carries its own colour and alpha; the drawing colour plays no part.
  AddVertex(x, y, z, 0, 0, 0, 0, 0, ColorToARGB(color, alpha));
}

void AddVertexTexture3D(double x, double y, double z, double u, double v) {
  AddVertex(x, y, z, 0, 0, 0, u, v, GetDrawColorARGB());
}

void AddVertexTextureColor3D(double x, double y, double z, double u, double v, int32_t color, double alpha) {
  AddVertex(x, y, z, 0, 0, 0, u, v, ColorToARGB(color, alpha));
}

void AddVertexNormal3D(double x, double y, double z, double nx, double ny, double nz) {
  AddVertex(x, y, z, nx, ny, nz, 0, 0, GetDrawColorARGB());
}

void AddVertexNormalColor3D(double x, double y, double z, double nx, double ny, double nz, int32_t color,
                            double alpha) {
  AddVertex(x, y, z, nx, ny, nz, 0, 0, ColorToARGB(color, alpha));
}

void AddVertexNormalTexture3D(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
  AddVertex(x, y, z, nx, ny, nz, u, v, GetDrawColorARGB());
}

void AddVertexNormalTextureColor3D(double x, double y, double z, double nx, double ny, double nz, double u,
                                   double v, int32_t color, double alpha) {
  AddVertex(x, y, z, nx, ny, nz, u, v, ColorToARGB(color, alpha));
}

// Incomplete primitives are rounded away: 7 vertices make 2 triangles of a list. Strips and fans
// can give zero or a negative number, such as -1 for a strip of one vertex, so callers must test
// for less than 1.
int32_t Primitive3DCount(int32_t kind, int32_t n) {
  switch (kind) {
    case pg::PT_POINTLIST: return n;
    case pg::PT_LINELIST: return n / 2;
    case pg::PT_LINESTRIP: return n - 1;
    case pg::PT_TRIANGLELIST: return n / 3;
    case pg::PT_TRIANGLESTRIP: return n - 2;
    case pg::PT_TRIANGLEFAN: return n - 2;
    default: return 0;
  }
}

void EndPrimitive3D() {
  pg::Device* d = GetDirect3DDevice();
  // The kind is passed on to the device as a number, so values outside its primitive types are
  // stopped here.
  if (!d || Space.PrimitiveKind < 1 || Space.PrimitiveKind > 6) return;
  const int32_t count = Primitive3DCount(Space.PrimitiveKind, Space.VertexCount);
  // This also catches the negative counts that too few vertices give.
  if (count < 1) return;
  BindTexture(Space.PrimitiveTexture);
  d->SetVertexShader(VERTEX3D_FORMAT);
  // The vertices go straight from the buffer and the count is left alone, so a second end without
  // a begin draws the same primitive again.
  d->DrawPrimitiveUP(static_cast<uint32_t>(Space.PrimitiveKind), static_cast<uint32_t>(count), Space.VertexBuffer.data(),
                     sizeof(RVertex3D));
  // Unbinding keeps this texture from being applied to whatever is drawn next.
  d->SetTexture(0, nullptr);
}

int32_t GetPrimitive3DVertexCount() { return Space.VertexCount; }
const RVertex3D* GetPrimitive3DVertices() { return Space.VertexBuffer.data(); }

// ---- Shapes

void DrawBlock(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double h,
               double v) {
  RepeatOnForShape repeat;
  struct RCorner {
    double x, y, z, u, v;
  };
  struct RFace {
    double nx, ny, nz;
    std::array<RCorner, 4> corners;
  };
  // Each row is a face's outward normal and its four corners in fan order. For x1 < x2, y1 < y2
  // and z1 < z2 the first row is the side facing negative z and the second the one facing positive
  // z.
  const RFace faces[6] = {
      {0, 0, -1, {{{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}}}},
      {0, 0, 1, {{{x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}}}},
      {0, 1, 0, {{{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}}}},
      {1, 0, 0, {{{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}}}},
      {0, -1, 0, {{{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}}}},
      {-1, 0, 0, {{{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}}}},
  };
  // Six fans of four vertices, each a primitive of its own; the device draws them as one
  // list of their triangles (the fans' own, in their order: the same picture), and the
  // primitive buffer is left holding the last fan, as six primitives would leave it.
  const uint32_t color = GetDrawColorARGB();
  // The block has 8 corners but needs 24 vertices, since each corner takes a different normal and
  // texture position on each of its three faces.
  std::array<RVertex3D, 24> vertices;
  for (size_t f = 0; f < 6; ++f)
    for (size_t c = 0; c < 4; ++c) {
      const RCorner& k = faces[f].corners[c];
      vertices[f * 4 + c] = {F(k.x), F(k.y), F(k.z), F(faces[f].nx), F(faces[f].ny), F(faces[f].nz), color, F(k.u),
                             F(k.v)};
    }
  BeginPrimitive3D(pg::PT_TRIANGLEFAN, texture);
  // These are the vertices of the sixth face. Writing past AddVertex is fine for the bounds
  // because the begin above has just set the count to 0.
  for (size_t c = 20; c < 24; ++c) Space.VertexBuffer[static_cast<size_t>(Space.VertexCount++)] = vertices[c];
  pg::Device* d = GetDirect3DDevice();
  // The buffer is filled before this test, so it holds the last face even when there is no device.
  if (!d) return;
  // Each face's fan 0, 1, 2, 3 is split into the triangles 0, 1, 2 and 0, 2, 3, and every next
  // face adds 4. That makes 6 * 2 = 12 triangles from 36 indices.
  static constexpr uint16_t kFans[36] = {0,  1,  2,  0,  2,  3,  4,  5,  6,  4,  6,  7,  8,  9,  10, 8,  10, 11,
                                         12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23};
  BindTexture(texture);
  d->SetVertexShader(VERTEX3D_FORMAT);
  d->DrawIndexedPrimitiveUP(pg::PT_TRIANGLELIST, 24, 12, kFans, vertices.data(), sizeof(RVertex3D));
  d->SetTexture(0, nullptr);
}

void DrawCylinder(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double h,
                  double v, bool closed, int32_t steps) {
  RepeatOnForShape repeat;
  const RRim rim = MakeRim(x1, y1, x2, y2, steps);
  const int32_t s = rim.steps;
  if (closed) {
    BeginPrimitive3D(pg::PT_TRIANGLEFAN, texture);
    // The fan's centre comes first, then the rim in rising order; steps + 2 vertices make one
    // triangle per step.
    ShapeVertex(rim.cx, rim.cy, z2, 0, 0, 1, 0, v);
    for (int32_t i = 0; i <= s; ++i) ShapeVertex(rim.X(i), rim.Y(i), z2, 0, 0, 1, 0, v);
    EndPrimitive3D();
  }
  BeginPrimitive3D(pg::PT_TRIANGLESTRIP, texture);
  for (int32_t i = 0; i <= s; ++i) {
    // The texture runs h times round the side: with h = 2 and 4 steps, u goes 0, 0.5, 1, 1.5, 2.
    // The product with the double h comes first, so there is no integer division. The repeated
    // last rim point needs its own vertex, as its u is h and not 0.
    const double c = std::cos(rim.Angle(i)), sn = std::sin(rim.Angle(i)), u = h * i / s;
    // Upper and lower points alternate, so each step adds two triangles to the strip.
    ShapeVertex(rim.X(i), rim.Y(i), z2, c, sn, 0, u, v);
    ShapeVertex(rim.X(i), rim.Y(i), z1, c, sn, 0, u, 0);
  }
  EndPrimitive3D();
  if (closed) BottomCap(rim, z1, texture);
}

void DrawCone(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double h,
              double v, bool closed, int32_t steps) {
  RepeatOnForShape repeat;
  const RRim rim = MakeRim(x1, y1, x2, y2, steps);
  const int32_t s = rim.steps;
  BeginPrimitive3D(pg::PT_TRIANGLESTRIP, texture);
  for (int32_t i = 0; i <= s; ++i) {
    const double u = h * i / s;
    // The tip is added again for every rim point so that it can carry that point's u. Every second
    // triangle of the strip therefore has two corners at the tip and covers nothing.
    ShapeVertex(rim.cx, rim.cy, z2, 0, 0, 1, u, v);
    ShapeVertex(rim.X(i), rim.Y(i), z1, std::cos(rim.Angle(i)), std::sin(rim.Angle(i)), 0, u, 0);
  }
  EndPrimitive3D();
  // Only the base needs a cap, as the other end is a single point.
  if (closed) BottomCap(rim, z1, texture);
}

void DrawEllipsoid(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double h,
                   double v, int32_t steps) {
  RepeatOnForShape repeat;
  const RRim rim = MakeRim(x1, y1, x2, y2, steps);
  // Half as many bands as steps, rounded up, run from pole to pole: 24 steps make 12 bands, and
  // the smallest value, 3, makes 2.
  const int32_t s = rim.steps, bands = (s + 1) / 2;
  const double cz = (z1 + z2) / 2, rz = (z2 - z1) / 2;
  auto point = [&](int32_t i, int32_t k) {
    // phi runs from 0 at the z2 pole to pi at the z1 pole. With 12 bands, k = 6 is the equator.
    const double phi = M_PI * k / bands, a = rim.Angle(i);
    // The normal is the direction on a unit sphere; scaling it by the three radii gives the
    // position, so the normal itself does not follow the flattening.
    const double nx = std::sin(phi) * std::cos(a), ny = std::sin(phi) * std::sin(a), nz = std::cos(phi);
    ShapeVertex(rim.cx + rim.rx * nx, rim.cy + rim.ry * ny, cz + rz * nz, nx, ny, nz, h * i / s, v * k / bands);
  };
  // Neighbouring bands compute their shared ring from the same k, so they meet without a gap. The
  // buffer ends up holding the last band alone.
  for (int32_t j = 0; j < bands; ++j) {
    BeginPrimitive3D(pg::PT_TRIANGLESTRIP, texture);
    for (int32_t i = 0; i <= s; ++i) {
      point(i, j);
      point(i, j + 1);
    }
    EndPrimitive3D();
  }
}

void DrawWall(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double h,
              double v) {
  RepeatOnForShape repeat;
  const double len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  // The length ignores z, so a wall with both ends at the same x and y has no direction and would
  // divide by zero below. The repeat setting is still restored on this way out.
  if (len == 0) return;
  // The normal is the wall's direction turned a quarter: from (0, 0) to (10, 0) it is (0, -1).
  const double nx = (y2 - y1) / len, ny = -(x2 - x1) / len;
  BeginPrimitive3D(pg::PT_TRIANGLEFAN, texture);
  ShapeVertex(x1, y1, z1, nx, ny, 0, 0, 0);
  ShapeVertex(x2, y2, z1, nx, ny, 0, h, 0);
  ShapeVertex(x2, y2, z2, nx, ny, 0, h, v);
  ShapeVertex(x1, y1, z2, nx, ny, 0, 0, v);
  EndPrimitive3D();
}

void DrawFloor(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double h,
               double v) {
  RepeatOnForShape repeat;
  BeginPrimitive3D(pg::PT_TRIANGLEFAN, texture);
  // The height is z1 along x1 and z2 along x2, so different values make a slope. The normal stays
  // (0, 0, 1) whatever the slope.
  ShapeVertex(x1, y1, z1, 0, 0, 1, 0, 0);
  ShapeVertex(x1, y2, z1, 0, 0, 1, 0, v);
  ShapeVertex(x2, y2, z2, 0, 0, 1, h, v);
  ShapeVertex(x2, y1, z2, 0, 0, 1, h, 0);
  EndPrimitive3D();
}

// The perspective, hidden-surface and other render settings in DeviceState keep their values.
void Reset3DState() {
  DeviceState.Mode3D = false;
  DeviceState.DrawDepth = 0;
  Space.Reset();
}

}  // namespace qv
