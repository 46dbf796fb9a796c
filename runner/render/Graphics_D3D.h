// The one graphics device everything is drawn through: its creation and reset, the
// drawing area (the top-left part of the back buffer that is presented), the frame cycle
// and the presentation into the game window's drawing region, the capture of the back
// buffer, and the render states kept so that they survive a reset.
//
// Entry points for the main loop's drawing phase: BeginFrame before drawing, EndFrame
// after it (which presents), PresentFrame to show the last frame again.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"

struct SDL_Window;

namespace qv {

// The device; null before InitDirect3D and after FreeDirect3D.
platform::gfx::Device* GetDirect3DDevice();

bool InitDirect3D(SDL_Window* window, int32_t width, int32_t height, bool synchronise);
bool ResetDevice();
void FreeDirect3D();

void ResizeDrawingArea(int32_t width, int32_t height);
void GetDrawingAreaSize(int32_t& width, int32_t& height);
void SetDrawingViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void SetProjection2D(double x, double y, double width, double height, double angle);

bool BeginFrame();
bool EndFrame();
bool PresentFrame();

// A captured rectangle of the back buffer: 32 bits per pixel (0x00RRGGBB words) for a
// 32-bit display, 16 bits (5-6-5 or 5-5-5 words) for a 16-bit one; rows top first.
struct RCapturedImage {
  int32_t width = 0, height = 0;
  int32_t bitsPerPixel = 0;
  platform::gfx::Format format = platform::gfx::FMT_UNKNOWN;
  std::vector<uint8_t> pixels;  // width x height x bitsPerPixel / 8 bytes
  // The pixel at (x, y) as a BGR colour (16-bit channels widened by shifting).
  int32_t ColorAt(int32_t x, int32_t y) const;
};

std::unique_ptr<RCapturedImage> CaptureScreenPart(int32_t x, int32_t y, int32_t width, int32_t height);
std::unique_ptr<RCapturedImage> CaptureScreen();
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
