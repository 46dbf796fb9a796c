// The one graphics device everything is drawn through: its creation and reset, the
// drawing area (the top-left part of the back buffer that is presented), the frame cycle
// and the presentation into the game window's drawing region, the capture of the back
// buffer, and the render states kept so that they survive a reset.
//
// Entry points for the main loop's drawing phase: BeginFrame before drawing, EndFrame
// after it (which presents), PresentFrame to show the last frame again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/image/ImageBitmap.h"

namespace platform {
class Form;
}

namespace qv {

// One slot of the texture table (Graphics_Texture): the texture, the size of the image it
// holds and its own (which may be larger), and whether the slot is in use.
struct RTexture {
  std::unique_ptr<platform::gfx::Texture> texture;
  int32_t imageWidth = 0, imageHeight = 0;
  int32_t textureWidth = 0, textureHeight = 0;
  bool used = false;
};

// One slot of the surface table (Graphics_Surface).
struct RSurface {
  int32_t texture = -1;  // texture table id; -1 after freeing
  int32_t width = 0, height = 0;
  bool used = false;
};

// What is made on the device and may not outlive it: the surfaces' render targets, which
// do not survive a reset either, and the textures. The units that make them know how to
// let them go, and Graphics_Surface installs that here (InstallDeviceResources, at program
// start: InstallSeams); until then the device lets none of them go.
struct RDeviceResources {
  std::function<void()> FreeRenderTargets;  // before a reset and before the device goes
  std::function<void()> FreeTextures;       // when a device is made and before it goes
};

// The drawing device: the device with the render states it is given again after a
// reset, the mode and depth of 2D drawing, the texture table, and the surfaces with
// the drawing target: one record, read through DeviceState.
struct RDeviceState {
  // Null before InitDirect3D and after FreeDirect3D.
  std::unique_ptr<::platform::gfx::Device> Direct3DDevice;
  ::platform::gfx::Caps DeviceCaps{};
  int32_t DrawingAreaWidth = 640;
  int32_t DrawingAreaHeight = 480;

  bool Synchronization = false;
  bool Perspective3D = true;
  bool Hidden3D = true;
  bool Lighting3D = false;
  bool Shading3D = true;
  bool Fog3D = false;
  int32_t FogColor = 0;
  float FogStart = 0.0f;
  float FogEnd = 1.0f;
  int32_t BlendSource = 5;
  int32_t BlendDestination = 6;
  bool Culling3D = false;
  bool TextureInterpolation = true;
  bool TextureBlending = true;
  bool TextureRepeat = false;

  // 3D mode and the depth given to every 2D vertex (0 in 2D mode). The mode is switched
  // by Set3DMode (Graphics_3D).
  bool Mode3D = false;
  double DrawDepth = 0.0;

  // The texture table; its size is the count of slots (Graphics_Texture).
  std::vector<RTexture> Textures;
  // The surface table, whose slots are never removed during the run, and the surface
  // drawn into, -1 for the back buffer, which is kept meanwhile (Graphics_Surface).
  std::vector<RSurface> Surfaces;
  int32_t CurrentTarget = -1;
  ::platform::gfx::Surface* KeptRenderTarget = nullptr;

  // Their release, installed once (SetDeviceResources).
  RDeviceResources Resources;

  // The render states and the mode back to their values at program start; the device,
  // its capabilities, the drawing area, the textures, the surfaces and their release
  // stay (FreeDirect3D lets the device go, FreeAllSurfaces the surfaces).
  void Reset() {
    const RDeviceState start;
    Synchronization = start.Synchronization;
    Perspective3D = start.Perspective3D;
    Hidden3D = start.Hidden3D;
    Lighting3D = start.Lighting3D;
    Shading3D = start.Shading3D;
    Fog3D = start.Fog3D;
    FogColor = start.FogColor;
    FogStart = start.FogStart;
    FogEnd = start.FogEnd;
    BlendSource = start.BlendSource;
    BlendDestination = start.BlendDestination;
    Culling3D = start.Culling3D;
    TextureInterpolation = start.TextureInterpolation;
    TextureBlending = start.TextureBlending;
    TextureRepeat = start.TextureRepeat;
    Mode3D = start.Mode3D;
    DrawDepth = start.DrawDepth;
  }
};
extern RDeviceState DeviceState;

// The device; null before InitDirect3D and after FreeDirect3D.
platform::gfx::Device* GetDirect3DDevice();

void SetDeviceResources(RDeviceResources resources);

// The device on the form's window (the game window).
bool InitDirect3D(platform::Form* form, int32_t width, int32_t height, bool synchronise);
bool ResetDevice();
void FreeDirect3D();

void ResizeDrawingArea(int32_t width, int32_t height);
void GetDrawingAreaSize(int32_t& width, int32_t& height);
void SetDrawingViewport(int32_t x, int32_t y, int32_t width, int32_t height);
// The camera of each view: in 3D mode with perspective on that of
// SetProjectionPerspective3D, otherwise that of SetProjectionOrtho3D.
void SetProjection2D(double x, double y, double width, double height, double angle);
// Looking straight down the z axis at the room rectangle (x, y, w, h) turned by angle:
// an orthographic camera from z = -16000, or a perspective one from z = -w whose view at
// z = 0 spans w by h; near plane 1, far plane 32000.
void SetProjectionOrtho3D(double x, double y, double w, double h, double angle);
void SetProjectionPerspective3D(double x, double y, double w, double h, double angle);

inline bool Get3DMode() { return DeviceState.Mode3D; }
inline double GetDrawDepth() { return DeviceState.DrawDepth; }
// In 3D mode the depth of all 2D drawing becomes depth clamped to -16000..16000; in 2D
// mode it is 0.
void SetDrawDepth(double depth);
// In 3D mode the device's depth buffer is cleared to 1.0 (over the current viewport);
// nothing in 2D mode.
void ClearDepthBuffer();

bool BeginFrame();
bool EndFrame();
bool PresentFrame();

// Captures of the back buffer: a new platform bitmap of 32 bits per pixel for a 32-bit
// display, 16 for a 16-bit one (its words holding the colours widened to 8 bits per
// channel); null when nothing can be read. The caller owns the bitmap.
std::unique_ptr<platform::ImageBitmap> CaptureScreenPart(int32_t x, int32_t y, int32_t width, int32_t height);
std::unique_ptr<platform::ImageBitmap> CaptureScreen();
int32_t GetScreenPixel(int32_t x, int32_t y);

// Render states.
void SetSynchronization(bool on);
bool GetSynchronization();
void SetPerspective3D(bool on);
bool GetPerspective3D();
void SetHidden3D(bool on);
void SetLighting3D(bool on);
void SetShading3D(bool on);
void SetFog3D(bool enable, int32_t color, float start, float end);
bool GetFog3D();
void SetDrawBlendMode(int32_t mode);
void SetDrawBlendModeExt(int32_t source, int32_t destination);
void SetCulling3D(bool on);
void SetTextureInterpolation(bool on);
bool GetTextureInterpolation();
void SetTextureBlending(bool on);
void SetTextureRepeat(bool on);
bool GetTextureRepeat();
void ApplyRenderStates();
// 1 table fog, 2 vertex fog, 0 none.
int32_t GetFogCapability();

}  // namespace qv
