// 3D mode: the state other drawing reads. Whether 3D mode is on, and the depth given to
// every 2D vertex (0 in 2D mode). The cameras, transforms, lights, 3D primitives and the
// mode switch itself come with the 3D issue, which builds on this unit.
#pragma once

namespace qv {

extern bool Mode3D;
extern double DrawDepth;

inline bool Get3DMode() { return Mode3D; }
inline double GetDrawDepth() { return DrawDepth; }

// In 3D mode the depth of all 2D drawing becomes depth clamped to -16000..16000; in 2D
// mode it is 0.
void SetDrawDepth(double depth);
// In 3D mode the device's depth buffer is cleared to 1.0 (over the current viewport);
// nothing in 2D mode.
void ClearDepthBuffer();

}  // namespace qv
