/*
 * Owns the drawing device: creates, resets and frees it, sets viewport and 2D cameras, presents
 * frames, reads pixels back and sets render states. Everything shares DeviceState, which remembers
 * each setting beside the device. InitDirect3D comes first; until it succeeds the render-state
 * setters return without storing anything, except synchronisation and perspective. A frame runs
 * from BeginFrame through drawing to EndFrame, which presents it and resets the device if that
 * fails. A reset frees the render targets first and then puts the remembered render states back.
 */
#include "runner/device/Graphics_D3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/app/Dialog.h"
#include "platform/app/Form.h"
#include "platform/gfx/Display.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Display.h"
#include "runner/device/Graphics_Sync.h"
#include "runner/device/Graphics_Window.h"
#include "runner/support/BM32_Color.h"

namespace qv {

namespace pg = platform::gfx;

// The settings live beside the device pointer and not in the device, so they outlast a reset and
// can be applied again.
RDeviceState DeviceState;

namespace {

// Copies the bits without converting the value: 1.0f becomes 0x3F800000, not 1.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void ShowDeviceMessage(const char* text) { platform::ShowMessage(text); }

void FreeRenderTargets() {
  // The hooks come from SetDeviceResources; an unset one is skipped.
  if (DeviceState.Resources.FreeRenderTargets) DeviceState.Resources.FreeRenderTargets();
}

void FreeTextures() {
  if (DeviceState.Resources.FreeTextures) DeviceState.Resources.FreeTextures();
}

// Shared by creation and reset, so both ask for the same kind of back buffer. It follows the
// display's present size and depth and gives false when they cannot be used.
bool FillPresentParameters(pg::PresentParameters& params) {
  int32_t w = GetDisplayWidth(), h = GetDisplayHeight(), depth = GetDisplayColorDepth();
  if (w < 1 || h < 1 || (depth != 16 && depth != 32)) return false;
  params.backBufferWidth = static_cast<uint32_t>(w);
  params.backBufferHeight = static_cast<uint32_t>(h);
  params.backBufferFormat = depth == 16 ? pg::FMT_R5G6B5 : pg::FMT_X8R8G8B8;
  // The depth buffer exists only in 3D mode, which is why a mode switch needs a reset.
  params.enableAutoDepthStencil = Get3DMode();
  params.autoDepthStencilFormat = params.enableAutoDepthStencil ? pg::FMT_D16 : pg::FMT_UNKNOWN;
  return true;
}

void ClearToBlack() {
  // Clears the colour target alone; the depth buffer has ClearDepthBuffer.
  DeviceState.Direct3DDevice->Clear(0, nullptr, pg::CLEAR_TARGET, 0, 1.0f, 0);
}

// Stretches the drawing area of the back buffer onto the window's region. The flag lets EndFrame
// ask for a reset when presenting fails, while PresentFrame does not.
bool Present(bool resetOnFailure) {
  int32_t x, y, w, h;
  GetWindowRegionRect(x, y, w, h);
  pg::Rect src{0, 0, DeviceState.DrawingAreaWidth, DeviceState.DrawingAreaHeight};
  pg::Rect dst{x, y, x + w, y + h};
  // The wait comes right before presenting, so that the picture changes close to the vertical
  // blank.
  if (DeviceState.Synchronization) WaitScreenVsync();
  int32_t c = GetWindowColor();
  // Swaps the outer bytes, because the window colour has red lowest and the device wants it
  // highest: 0x123456 becomes 0x563412.
  uint32_t border = static_cast<uint32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  if (!DeviceState.Direct3DDevice->Present(&src, &dst, border) && resetOnFailure) ResetDevice();
  return true;
}

}  // namespace

pg::Device* GetDirect3DDevice() { return DeviceState.Direct3DDevice.get(); }

void SetDeviceResources(RDeviceResources resources) { DeviceState.Resources = std::move(resources); }

bool InitDirect3D(platform::Form* form, int32_t width, int32_t height, bool synchronise) {
  DeviceState.Synchronization = synchronise;
  // The back buffer is as large as the display, so a larger room is cut to what fits: 1600 wide on
  // a display of 1280 gives 1280.
  DeviceState.DrawingAreaWidth = std::min(GetDisplayWidth(), width);
  DeviceState.DrawingAreaHeight = std::min(GetDisplayHeight(), height);
  int32_t depth = GetDisplayColorDepth();
  // Checked before FillPresentParameters, which refuses the same depths, so that the user gets the
  // message about colour modes.
  if (depth != 16 && depth != 32) {
    ShowDeviceMessage(
        "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in "
        "your display properties and run again.");
    return false;
  }
  if (!platform::gfx::VideoReady() || !form || !form->Window()) {
    ShowDeviceMessage(
        "Failed to initialize Direct3D. Old graphics cards do not support this. Also make sure version "
        "8.0 or later of DirectX is installed on your machine.");
    return false;
  }
  pg::PresentParameters params{};
  if (!FillPresentParameters(params)) {
    ShowDeviceMessage("Failed to retrieve display mode.");
    return false;
  }
  // The second attempt of the original (another swap effect) has no counterpart here:
  // the back buffer always keeps its contents.
  DeviceState.Direct3DDevice = pg::Device::Create(*form, params);
  if (!DeviceState.Direct3DDevice) {
    ShowDeviceMessage(
        "Failed to initialize drawing surfaces. Please check that your graphics card meets the minimum "
        "requirements and that your drivers are up-to-date. If your graphics card has little memory, try "
        "switching your computer to a lower resolution.");
    return false;
  }
  // The capabilities must be known before ApplyRenderStates, since SetFog3D chooses its kind of
  // fog from them.
  DeviceState.DeviceCaps = DeviceState.Direct3DDevice->GetCaps();
  ClearToBlack();
  SetDrawingViewport(0, 0, DeviceState.DrawingAreaWidth, DeviceState.DrawingAreaHeight);
  SetProjection2D(0, 0, DeviceState.DrawingAreaWidth, DeviceState.DrawingAreaHeight, 0);
  // Textures made for an earlier device are of no use to the new one.
  FreeTextures();
  ApplyRenderStates();
  return true;
}

// Gives false without a device, with an unusable display mode or when the device refuses; in the
// last case the render targets are already gone. Viewport and camera are not set here.
bool ResetDevice() {
  if (!DeviceState.Direct3DDevice) return false;
  pg::PresentParameters params{};
  if (!FillPresentParameters(params)) return false;
  // Render-target textures do not survive a reset.
  FreeRenderTargets();
  if (!DeviceState.Direct3DDevice->Reset(params)) return false;
  // Read again before the states are applied, for the same reason as in InitDirect3D.
  DeviceState.DeviceCaps = DeviceState.Direct3DDevice->GetCaps();
  ClearToBlack();
  ApplyRenderStates();
  return true;
}

// The hooks run while the device still exists, because what they free belongs to it. A second call
// finds no device and only runs the hooks again.
void FreeDirect3D() {
  FreeRenderTargets();
  FreeTextures();
  DeviceState.Direct3DDevice.reset();
}

void ResizeDrawingArea(int32_t width, int32_t height) {
  width = std::min(width, GetDisplayWidth());
  height = std::min(height, GetDisplayHeight());
  // An unchanged size returns early and so leaves the current viewport and camera as they are.
  if (width == DeviceState.DrawingAreaWidth && height == DeviceState.DrawingAreaHeight) return;
  DeviceState.DrawingAreaWidth = width;
  DeviceState.DrawingAreaHeight = height;
  SetDrawingViewport(0, 0, width, height);
  // The back buffer keeps its size; only the part in use changes, so no reset is needed.
  SetProjection2D(0, 0, width, height, 0);
}

void GetDrawingAreaSize(int32_t& width, int32_t& height) {
  width = DeviceState.DrawingAreaWidth;
  height = DeviceState.DrawingAreaHeight;
}

void SetDrawingViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A rectangle with a negative corner or without area is ignored, and the former viewport stays.
  // It also keeps the casts to unsigned from turning negative numbers into huge ones.
  if (!DeviceState.Direct3DDevice || x < 0 || y < 0 || width < 1 || height < 1) return;
  DeviceState.Direct3DDevice->SetViewport({static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f});
}

namespace {

// A left-handed look-at camera over the centre of the room rectangle, the up vector
// turned by angle, with the eye at depth eye_z.
void LookAtRectangle(double x, double y, double width, double height, double angle, float eye_z) {
  // The angle is negated: 0 degrees gives the up vector (0, 1, 0) and 90 degrees gives (-1, 0, 0).
  double theta = -angle * M_PI / 180.0;
  Vector3 up, at, eye;
  MakeVector(up, static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta)), 0.0f);
  // Eye and target share x and y, so the camera looks straight along z and the turn is about the
  // rectangle's centre.
  float cx = static_cast<float>(x + width / 2.0), cy = static_cast<float>(y + height / 2.0);
  MakeVector(at, cx, cy, 0.0f);
  MakeVector(eye, cx, cy, eye_z);
  Matrix view;
  D3DX8.D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  DeviceState.Direct3DDevice->SetTransform(pg::TS_VIEW, view);
}

}  // namespace

void SetProjectionOrtho3D(double x, double y, double width, double height, double angle) {
  if (!DeviceState.Direct3DDevice) return;
  // With the eye at -16000 and planes at 1 and 32000, depths from -15999 to 16000 are visible,
  // which nearly matches the range SetDrawDepth allows. Depth 0 lies in the middle.
  LookAtRectangle(x, y, width, height, angle, -16000.0f);
  Matrix projection;
  // The negative height flips the picture so that room y grows downwards.
  D3DX8.D3DXMatrixOrthoLH(&projection, static_cast<float>(width), static_cast<float>(-height), 1.0f, 32000.0f);
  DeviceState.Direct3DDevice->SetTransform(pg::TS_PROJECTION, projection);
}

void SetProjectionPerspective3D(double x, double y, double width, double height, double angle) {
  if (!DeviceState.Direct3DDevice) return;
  // The eye stands one width away so that the rectangle exactly fills the view at depth 0.
  LookAtRectangle(x, y, width, height, angle, static_cast<float>(-width));
  // The height is negative as in the orthographic camera: room y runs down the screen, so
  // the room at depth 0 looks as in 2D (and as the mouse sees it), only with perspective.
  Matrix projection;
  // At distance 1 the view is 1 wide and height / width high, and it grows with distance. For 640
  // by 480 that is 1 by 0.75, and at distance 640, where depth 0 lies, 640 by 480.
  D3DX8.D3DXMatrixPerspectiveLH(&projection, 1.0f, static_cast<float>(-height / width), 1.0f, 32000.0f);
  DeviceState.Direct3DDevice->SetTransform(pg::TS_PROJECTION, projection);
}

void SetProjection2D(double x, double y, double width, double height, double angle) {
  // Perspective needs both the mode and the setting, so a setting left on has no effect in 2D.
  if (Get3DMode() && DeviceState.Perspective3D)
    SetProjectionPerspective3D(x, y, width, height, angle);
  else
    SetProjectionOrtho3D(x, y, width, height, angle);
}

void SetDrawDepth(double depth) {
  // In 2D the depth is forced to 0, whatever is asked. In 3D a depth of 20000 becomes 16000.
  DeviceState.DrawDepth = DeviceState.Mode3D ? std::clamp(depth, -16000.0, 16000.0) : 0.0;
}

void ClearDepthBuffer() {
  // In 2D mode there is no depth buffer to clear.
  if (!DeviceState.Mode3D || !DeviceState.Direct3DDevice) return;
  DeviceState.Direct3DDevice->Clear(0, nullptr, pg::CLEAR_ZBUFFER, 0, 1.0f, 0);
}

bool BeginFrame() {
  if (!DeviceState.Direct3DDevice) return false;
  DeviceState.Direct3DDevice->BeginScene();
  return true;
}

bool EndFrame() {
  if (!DeviceState.Direct3DDevice) return false;
  // The scene must be closed before its picture is presented.
  DeviceState.Direct3DDevice->EndScene();
  return Present(true);
}

bool PresentFrame() {
  if (!DeviceState.Direct3DDevice) return false;
  // Shows the back buffer again without ending a scene, and a failure does not lead to a reset.
  return Present(false);
}

// Copies part of the back buffer into a bitmap of 0xRRGGBB pixels. The result is null without a
// device, when nothing is left after clipping, for an unlisted format or when a copying step
// fails.
std::unique_ptr<platform::ImageBitmap> CaptureScreenPart(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!DeviceState.Direct3DDevice) return nullptr;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Clips at the right edge: x = 600 and width 100 in an area of 640 leave 40. The sum is made in
  // 64 bits so that a huge width cannot overflow it.
  if (static_cast<int64_t>(x) + width > DeviceState.DrawingAreaWidth) width = DeviceState.DrawingAreaWidth - x;
  if (static_cast<int64_t>(y) + height > DeviceState.DrawingAreaHeight) height = DeviceState.DrawingAreaHeight - y;
  if (width < 1 || height < 1) return nullptr;
  pg::Surface* back = DeviceState.Direct3DDevice->GetBackBuffer();
  pg::Format format = back->GetFormat();
  int bits;
  switch (format) {
    case pg::FMT_X8R8G8B8:
    case pg::FMT_A8R8G8B8: bits = 32; break;
    case pg::FMT_R5G6B5:
    case pg::FMT_X1R5G5B5: bits = 16; break;
    default: return nullptr;
  }
  // The copy surface has the back buffer's own format, so CopyRects moves the pixels unchanged and
  // the loop below does the conversion.
  auto image = DeviceState.Direct3DDevice->CreateImageSurface(static_cast<uint32_t>(width), static_cast<uint32_t>(height), format);
  if (!image) return nullptr;
  pg::Rect r{x, y, x + width, y + height};
  pg::Point origin{0, 0};
  if (!DeviceState.Direct3DDevice->CopyRects(back, &r, image.get(), &origin)) return nullptr;
  auto bitmap = std::make_unique<platform::ImageBitmap>();
  if (!bitmap->SetSize(width, height)) return nullptr;
  bitmap->SetBitsPerPixel(bits);
  const uint8_t* src = image->Lock();
  for (int32_t row = 0; row < height; ++row) {
    // Rows are Pitch() bytes apart, which may be more than the pixels take, so the offset cannot
    // be worked out from the width.
    const uint8_t* line = src + static_cast<size_t>(row) * image->Pitch();
    uint32_t* out = bitmap->Scanline(row);
    for (int32_t col = 0; col < width; ++col) {
      if (bits == 32) {
        uint32_t p;
        std::memcpy(&p, line + static_cast<size_t>(col) * 4, 4);
        out[col] = p & 0xFFFFFFu;  // no alpha in the display's pixels
        continue;
      }
      uint16_t p;
      std::memcpy(&p, line + static_cast<size_t>(col) * 2, 2);
      uint32_t red, green, blue;
      if (format == pg::FMT_R5G6B5) {
        // The 5 or 6 bits of a channel are shifted to the top of its byte and the low bits stay 0,
        // so full white comes out as 0xF8FCF8 and not 0xFFFFFF.
        red = (p >> 11) << 3;
        green = ((p >> 5) & 0x3F) << 2;
        blue = (p & 0x1F) << 3;
      } else {
        // The top bit is not part of red here, so red needs a mask, unlike in the other format.
        red = ((p >> 10) & 0x1F) << 3;
        green = ((p >> 5) & 0x1F) << 3;
        blue = (p & 0x1F) << 3;
      }
      out[col] = (red << 16) | (green << 8) | blue;
    }
  }
  return bitmap;
}

std::unique_ptr<platform::ImageBitmap> CaptureScreen() {
  return CaptureScreenPart(0, 0, DeviceState.DrawingAreaWidth, DeviceState.DrawingAreaHeight);
}

int32_t GetScreenPixel(int32_t x, int32_t y) {
  auto image = CaptureScreenPart(x, y, 1, 1);
  // A failed capture also gives 0, which cannot be told from a black pixel.
  if (!image) return 0;
  uint32_t p = image->Scanline(0)[0];
  // Puts red into the lowest byte, the order of the engine's colours: 0xFF0000 in the bitmap comes
  // back as 0x0000FF.
  return static_cast<int32_t>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

// ---- Render states ---------------------------------------------------------------------

void SetSynchronization(bool on) { DeviceState.Synchronization = on; }
bool GetSynchronization() { return DeviceState.Synchronization; }
// Only stored; the next SetProjection2D call picks the camera from it.
void SetPerspective3D(bool on) { DeviceState.Perspective3D = on; }
bool GetPerspective3D() { return DeviceState.Perspective3D; }

void SetHidden3D(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  // The wish is remembered even in 2D mode, where the device gets it switched off, so the reset on
  // entering 3D can apply it.
  DeviceState.Hidden3D = on;
  if (Get3DMode() && on) {
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_ZENABLE, 1);
    // The alpha test drops pixels with alpha 0. Without it the transparent parts of a sprite would
    // write their depth and hide what is drawn behind them later.
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_ALPHATESTENABLE, 1);
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_ALPHAREF, 0);
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_ALPHAFUNC, pg::CMP_GREATER);
  } else {
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_ZENABLE, 0);
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_ALPHATESTENABLE, 0);
  }
}

void SetLighting3D(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.Lighting3D = on;
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_LIGHTING, on ? 1 : 0);
}

void SetShading3D(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.Shading3D = on;
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_SHADEMODE, on ? pg::SHADE_GOURAUD : pg::SHADE_FLAT);
}

// Gives 1 for table fog, 2 for vertex fog and 0 for none; table fog wins when the device has both.
int32_t GetFogCapability() {
  if (DeviceState.DeviceCaps.rasterCaps & pg::RASTERCAPS_FOGTABLE) return 1;
  if (DeviceState.DeviceCaps.rasterCaps & pg::RASTERCAPS_FOGVERTEX) return 2;
  return 0;
}

// Stores all four values first, so that ApplyRenderStates can repeat the call after a reset.
void SetFog3D(bool enable, int32_t color, float start, float end) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.Fog3D = enable;
  DeviceState.FogColor = color;
  DeviceState.FogStart = start;
  DeviceState.FogEnd = end;
  // Switching fog off needs no colour or distances, so they are kept in DeviceState and not sent.
  if (!enable) {
    DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGENABLE, 0);
    return;
  }
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGENABLE, 1);
  switch (GetFogCapability()) {
    case 1:
      DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGTABLEMODE, pg::FOG_LINEAR);
      break;
    case 2:
      DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGVERTEXMODE, pg::FOG_LINEAR);
      // Range fog goes by the true distance from the eye instead of the depth, and it is used only
      // where the device offers it.
      if (DeviceState.DeviceCaps.rasterCaps & pg::RASTERCAPS_FOGRANGE) DeviceState.Direct3DDevice->SetRenderState(pg::RS_RANGEFOGENABLE, 1);
      break;
    default:
      // With no fog support, the call repeats itself with fog off. That call returns early, so it
      // goes one level deep and leaves Fog3D false.
      SetFog3D(false, color, start, end);
      return;
  }
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGCOLOR, ColorToColor32(static_cast<uint32_t>(color), 255));
  // Render states are 32-bit integers, and the device expects a float's bits in this one. A plain
  // cast would turn 1.0 into the integer 1.
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGSTART, FloatBits(start));
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_FOGEND, FloatBits(end));
}

bool GetFog3D() { return DeviceState.Fog3D; }

// The factors go to the device as they are, without a range check.
void SetDrawBlendModeExt(int32_t source, int32_t destination) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.BlendSource = source;
  DeviceState.BlendDestination = destination;
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_SRCBLEND, static_cast<uint32_t>(source));
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_DESTBLEND, static_cast<uint32_t>(destination));
}

void SetDrawBlendMode(int32_t mode) {
  switch (mode) {
    case 1: SetDrawBlendModeExt(5, 2); break;
    case 2: SetDrawBlendModeExt(5, 4); break;
    case 3: SetDrawBlendModeExt(1, 4); break;
    // Any mode other than 1, 2 or 3 takes this pair, so an unknown number gives the same blending
    // as 0.
    default: SetDrawBlendModeExt(5, 6); break;
  }
}

void SetCulling3D(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.Culling3D = on;
  // The winding chosen here is what the vertex order of the 3D shapes has to agree with.
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_CULLMODE, on ? pg::CULL_CCW : pg::CULL_NONE);
}

void SetTextureInterpolation(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.TextureInterpolation = on;
  uint32_t f = on ? pg::TEXF_LINEAR : pg::TEXF_POINT;
  // Enlarging and shrinking use the same filter; both lines must change together.
  DeviceState.Direct3DDevice->SetTextureStageState(0, pg::TSS_MAGFILTER, f);
  DeviceState.Direct3DDevice->SetTextureStageState(0, pg::TSS_MINFILTER, f);
}

bool GetTextureInterpolation() { return DeviceState.TextureInterpolation; }

void SetTextureBlending(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.TextureBlending = on;
  pg::Device& d = *DeviceState.Direct3DDevice;
  if (on) {
    // Modulating multiplies texture and vertex colour, so a white vertex leaves the texture as it
    // is and alpha 0.5 halves the texture's alpha.
    d.SetTextureStageState(0, pg::TSS_COLOROP, pg::TOP_MODULATE);
    d.SetTextureStageState(0, pg::TSS_COLORARG1, pg::TA_TEXTURE);
    d.SetTextureStageState(0, pg::TSS_COLORARG2, pg::TA_DIFFUSE);
    d.SetTextureStageState(0, pg::TSS_ALPHAOP, pg::TOP_MODULATE);
    d.SetTextureStageState(0, pg::TSS_ALPHAARG1, pg::TA_TEXTURE);
    d.SetTextureStageState(0, pg::TSS_ALPHAARG2, pg::TA_DIFFUSE);
  } else {
    // Only the first argument counts now, so the vertex colour and alpha no longer tint the
    // texture.
    d.SetTextureStageState(0, pg::TSS_COLOROP, pg::TOP_SELECTARG1);
    d.SetTextureStageState(0, pg::TSS_ALPHAOP, pg::TOP_SELECTARG1);
  }
}

void SetTextureRepeat(bool on) {
  if (!DeviceState.Direct3DDevice) return;
  DeviceState.TextureRepeat = on;
  // Wrapping repeats the texture beyond 0..1, which the shapes' repeat counts rely on; clamping
  // stretches its edge pixels instead.
  uint32_t a = on ? pg::TADDRESS_WRAP : pg::TADDRESS_CLAMP;
  DeviceState.Direct3DDevice->SetTextureStageState(0, pg::TSS_ADDRESSU, a);
  DeviceState.Direct3DDevice->SetTextureStageState(0, pg::TSS_ADDRESSV, a);
}

bool GetTextureRepeat() { return DeviceState.TextureRepeat; }

// Sends the remembered settings to a new or reset device. Each setter is called with its own
// stored value, so DeviceState stays the same, except that fog is turned off where the device has
// none.
void ApplyRenderStates() {
  if (!DeviceState.Direct3DDevice) return;
  // Blending itself has no setting and is on after every create and reset; only its factors vary.
  DeviceState.Direct3DDevice->SetRenderState(pg::RS_ALPHABLENDENABLE, 1);
  SetCulling3D(DeviceState.Culling3D);
  SetDrawBlendModeExt(DeviceState.BlendSource, DeviceState.BlendDestination);
  SetLighting3D(DeviceState.Lighting3D);
  SetShading3D(DeviceState.Shading3D);
  // This looks at the current mode, so a reset into 2D turns the depth test off though the setting
  // may still be on.
  SetHidden3D(DeviceState.Hidden3D);
  SetFog3D(DeviceState.Fog3D, DeviceState.FogColor, DeviceState.FogStart, DeviceState.FogEnd);
  SetTextureInterpolation(DeviceState.TextureInterpolation);
  SetTextureBlending(DeviceState.TextureBlending);
  SetTextureRepeat(DeviceState.TextureRepeat);
}

}  // namespace qv
