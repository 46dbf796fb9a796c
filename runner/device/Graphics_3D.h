// 3D mode: the mode switch with its device reset, the depth given to 2D drawing, the
// cameras (look-at views with perspective or orthographic projections), the world
// transformation with its stack, the device's lights, and primitives built vertex by
// vertex with the ready-made shapes made of them.
//
// Everything that talks to the device does nothing when there is no device. Angles are
// in degrees; rotations turn by the negated angle. Colours are 24-bit blue-green-red
// integers, alphas 0..1.
#pragma once

#include <cstdint>

#include "runner/device/Graphics_D3D.h"

namespace qv {

// The 3D-mode flag, the depth of 2D drawing and the depth-buffer clear live with the
// device (Graphics_D3D), which every drawing unit reads them from.

// Switching the mode sets perspective and hidden-surface removal to the same value and
// resets the device (which has a depth buffer only in 3D mode). True at once when the
// mode already has that value; a failed reset shows "Failed to use 3D mode.", goes back
// to 2D mode (resetting again) and gives false.
bool Set3DMode(bool on);

// ---- Cameras
// The view alone: eye at from, looking at to, with the up vector; the projection stays.
void SetProjection3D(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup,
                     double yup, double zup);
// The same view and a perspective projection of a vertical field of view of angle
// degrees, the aspect ratio and the clipping planes.
void SetProjectionExt3D(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup,
                        double yup, double zup, double angle, double aspect, double znear, double zfar);
// SetProjectionOrtho3D and SetProjectionPerspective3D, the cameras room drawing sets for
// each view, are the device's (Graphics_D3D).

// ---- World transformation
void SetTransformIdentity();
void SetTransformTranslation(double x, double y, double z);
void SetTransformScaling(double x, double y, double z);
void SetTransformRotationX(double angle);
void SetTransformRotationY(double angle);
void SetTransformRotationZ(double angle);
void SetTransformRotationAxis(double x, double y, double z, double angle);
// The add forms apply the new transformation after the current one.
void AddTransformTranslation(double x, double y, double z);
void AddTransformScaling(double x, double y, double z);
void AddTransformRotationX(double angle);
void AddTransformRotationY(double angle);
void AddTransformRotationZ(double angle);
void AddTransformRotationAxis(double x, double y, double z, double angle);

// The stack holds up to 1001 saved world transformations.
constexpr int32_t TRANSFORM_STACK_SIZE = 1001;
void ClearTransformStack();
bool IsTransformStackEmpty();
bool PushTransformStack();          // false when full
bool PopTransformStack();           // false when empty
bool ApplyTransformStackTop();      // false when empty
bool DiscardTransformStackTop();    // false when empty

// ---- Lights (neither definition switches the light on)
void DefineLightDirection(int32_t index, int32_t color, double dx, double dy, double dz);
// Constant attenuation 1, linear 4 / range (0 when range <= 0).
void DefineLightPoint(int32_t index, int32_t color, double x, double y, double z, double range);
void EnableLight(int32_t index, bool on);

// ---- Primitives
// One vertex of the 3D buffer: the device's vertex format XYZ | NORMAL | DIFFUSE | TEX1.
struct RVertex3D {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;  // ARGB
  float u, v;
};
static_assert(sizeof(RVertex3D) == 36);
constexpr uint32_t VERTEX3D_FORMAT = 0x152;
constexpr int32_t VERTEX3D_CAPACITY = 32001;

// Empties the buffer and remembers the kind (1..6, the device's primitive types) and the
// texture id (-1 for none).
void BeginPrimitive3D(int32_t kind, int32_t texture);
// Vertices past the buffer's capacity are dropped. A vertex without a colour takes the
// drawing colour and alpha, one without a normal gets (0, 0, 0), one without texture
// coordinates (0, 0).
void AddVertex3D(double x, double y, double z);
void AddVertexColor3D(double x, double y, double z, int32_t color, double alpha);
void AddVertexTexture3D(double x, double y, double z, double u, double v);
void AddVertexTextureColor3D(double x, double y, double z, double u, double v, int32_t color, double alpha);
void AddVertexNormal3D(double x, double y, double z, double nx, double ny, double nz);
void AddVertexNormalColor3D(double x, double y, double z, double nx, double ny, double nz, int32_t color,
                            double alpha);
void AddVertexNormalTexture3D(double x, double y, double z, double nx, double ny, double nz, double u, double v);
void AddVertexNormalTextureColor3D(double x, double y, double z, double nx, double ny, double nz, double u,
                                   double v, int32_t color, double alpha);
// Draws the buffer as the remembered kind; the buffer stays until the next begin.
void EndPrimitive3D();

// What the buffer holds, for tests.
int32_t GetPrimitive3DVertexCount();
const RVertex3D* GetPrimitive3DVertices();
// The number of primitives n vertices make of the kind (0 for a kind outside 1..6).
int32_t Primitive3DCount(int32_t kind, int32_t vertices);

// ---- Shapes: each face or band is one primitive with normals and texture coordinates,
// drawn with texture repeat on; the repeat setting is restored afterwards. Steps are
// clamped to 3..128.
void DrawBlock(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double hrepeat,
               double vrepeat);
void DrawCylinder(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                  double hrepeat, double vrepeat, bool closed, int32_t steps);
void DrawCone(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double hrepeat,
              double vrepeat, bool closed, int32_t steps);
void DrawEllipsoid(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                   double hrepeat, double vrepeat, int32_t steps);
void DrawWall(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double hrepeat,
              double vrepeat);
void DrawFloor(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture, double hrepeat,
               double vrepeat);

// Back to the state a program starts with: 2D mode, an empty stack and buffer (the
// device is not touched).
void Reset3DState();

}  // namespace qv
