/*
 * Implements a fixed-function drawing device with stored render states on top of OpenGL. Setters
 * record state and mark what changed; draw calls convert vertices into one open batch, and Flush
 * applies the stored state through ApplyGLState and draws the batch. Render states, matrices,
 * lights, material and viewport are not copied into a batch, so a Flush comes before they change;
 * stage 0's texture and states are copied and need none. Code that changes OpenGL bindings
 * directly marks dirty bits so that ApplyGLState repairs them. Device and textures point at each
 * other until Forget or ~Device cuts the links.
 */
#include "platform/gfx/Device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/app/Dialog.h"
#include "platform/app/Form.h"
#include "platform/gfx/GLFunctions.h"

namespace platform::gfx {

namespace {

// 262144 vertices: the largest single draw accepted, and the size of the batch kept in program
// memory. Index limits are three times this, which covers a strip or fan of that many vertices
// sent as a triangle list.
constexpr size_t kBatchVertexLimit = 1 << 18;
// Each of the two rings the batches are streamed through (a batch is at most a ring).
constexpr size_t kBatchRingVertices = 1 << 15;
// 3 << 15 is 98304, three indices for each of the 32768 vertices of a ring.
constexpr size_t kBatchRingIndices = 3 << 15;
// The fewest vertices sent between two flushes to the driver (see Device::Flush), and
// the parts a frame is cut into when it has many more; a batch ends where it would go
// past a part.
constexpr size_t kPartVertices = 1 << 12;
constexpr size_t kPartsAFrame = 8;

// Float-valued states share the uint32_t state array, so their bits are stored there and taken out
// again with BitsFloat. memcpy does this without breaking the aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

Matrix Identity() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// With the row-vector layout used here (translation in row 3), the product applies a first and
// then b. ApplyTransforms relies on that order when it puts its correction after the projection.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

// 0xAARRGGBB into the bytes R, G, B, A.
uint32_t ArgbToRgbaBytes(uint32_t c) {
  // For 0x80112233 the result is 0x80332211, which a little-endian machine stores as the bytes 11
  // 22 33 80, the order glColorPointer reads as R, G, B, A.
  return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | (c & 0xFF000000u);
}

// The two BOTH... factors stand for a pair and have no case here; ApplyBlend replaces them before
// it calls this. A value without a case becomes GL_ONE.
GLenum BlendFactor(uint32_t f) {
  switch (f) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// A value without a case compares as GL_ALWAYS. PassesAlphaOne counts on the same default, so the
// two must change together.
GLenum CompareFunc(uint32_t f) {
  switch (f) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLint AddressMode(uint32_t a) {
  switch (a) {
    case TADDRESS_WRAP: return GL_REPEAT;
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP_TO_EDGE;
  }
}

// Every filter value from TEXF_LINEAR upwards is treated as linear, and the lower ones as nearest.
GLint FilterMode(uint32_t f) { return f >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST; }

// Internal format and read-back format of a pixel format.
struct GLFormat {
  GLint internal;
  GLenum format, type;
};

// GL_BGRA with the REV type reads a pixel as one 32-bit word 0xAARRGGBB. A format that returns
// false here, such as FMT_R8G8B8, can be neither a back buffer nor a read-back format, although
// FormatBytes knows its size.
bool GLFormatOf(Format f, GLFormat& out) {
  switch (f) {
    case FMT_A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    case FMT_X8R8G8B8: out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    case FMT_R5G6B5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case FMT_X1R5G5B5: out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case FMT_A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    default: return false;
  }
}

// Whether every pixel of the rectangle (rows pitch bytes apart) has alpha 255.
bool AllOpaque(const Rect& r, const uint32_t* pixels, uint32_t pitchBytes) {
  // pixels points at the rectangle's own first pixel, not at the texture's. ANDing a row keeps the
  // alpha byte at FF only if each pixel has it: FF and 80 give 80, which ends the scan after that
  // row.
  const size_t width = static_cast<size_t>(r.right - r.left);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y - r.top) * (pitchBytes / 4);
    uint32_t alpha = 0xFF000000u;
    for (size_t x = 0; x < width; ++x) alpha &= row[x];
    if (alpha != 0xFF000000u) return false;
  }
  return true;
}

// Whether a fragment with alpha 255 passes the test against ref, which is 0 to 255. GREATER passes
// with ref 254 and fails with ref 255. Flush may leave the test out for an opaque batch only when
// this is true; otherwise the test would have removed the pixels.
bool PassesAlphaOne(uint32_t func, uint32_t ref) {
  switch (func) {
    case CMP_NEVER: case CMP_LESS: return false;
    case CMP_EQUAL: case CMP_LESSEQUAL: return ref == 255;
    case CMP_GREATER: case CMP_NOTEQUAL: return ref < 255;
    default: return true;  // GREATEREQUAL, ALWAYS and what OpenGL is given as ALWAYS
  }
}

// Whether blending with these states gives the source colour itself wherever the source
// alpha is 1 (source times 1 or alpha, plus destination times 0 or one minus alpha).
bool BlendGivesOpaqueSource(const uint32_t* rs) {
  if (rs[RS_BLENDOP] != BLENDOP_ADD) return false;
  const uint32_t src = rs[RS_SRCBLEND], dst = rs[RS_DESTBLEND];
  // ApplyBlend turns this one value into SRCALPHA with INVSRCALPHA and ignores the destination
  // state, so dst is not looked at here either.
  if (src == BLEND_BOTHSRCALPHA) return true;
  return (src == BLEND_SRCALPHA || src == BLEND_ONE) && (dst == BLEND_INVSRCALPHA || dst == BLEND_ZERO);
}

// Tests and changes nothing: true only for a non-empty rectangle that lies wholly inside w by h.
// The casts to unsigned come after the checks that make right and bottom positive.
bool ClipRect(const Rect& r, uint32_t w, uint32_t h) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
         static_cast<uint32_t>(r.right) <= w && static_cast<uint32_t>(r.bottom) <= h;
}

}  // namespace

// Zero marks a format without a known size, and CreateImageSurface and CopyRects refuse such a
// format.
int FormatBytes(Format format) {
  switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8: return 4;
    case FMT_R8G8B8: return 3;
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: return 2;
    default: return 0;
  }
}

// Where the parts of a vertex lie in the caller's vertices; parts: 4 a normal, 2 a
// colour, 1 texture coordinates.
struct Device::VertexLayout {
  const uint8_t* vertices;
  uint32_t stride, normalOffset, diffuseOffset, texOffset;
  uint32_t parts;
};

// ---- Surface ---------------------------------------------------------------------------

Surface::Surface(Device* device, Kind kind, uint32_t width, uint32_t height, Format format)
    : device_(device), kind_(kind), width_(width), height_(height), format_(format) {
  // Only an Image surface holds its pixels in memory, cleared to zero. The back buffer and texture
  // levels live in OpenGL, which is why Lock returns null for them.
  if (kind == Kind::Image) memory_.assign(static_cast<size_t>(Pitch()) * height, 0);
}

Surface::~Surface() = default;

uint8_t* Surface::Lock() { return kind_ == Kind::Image ? memory_.data() : nullptr; }

// ---- Texture ---------------------------------------------------------------------------

Texture::Texture(Device* device, uint32_t width, uint32_t height, Format format, bool renderTarget)
    : device_(device), width_(width), height_(height), format_(format), renderTarget_(renderTarget) {
  // The surface keeps a plain pointer back to its texture, so code given only the surface, such as
  // SetRenderTarget or CopyRects, can reach the OpenGL handles and the lost_ flag.
  surface_.reset(new Surface(device, Surface::Kind::TextureLevel, width, height, format));
  surface_->texture_ = this;
}

// device_ is null once the device has been destroyed or when CreateTexture failed; the OpenGL
// objects are then already dealt with and there is no device to tell.
Texture::~Texture() {
  if (device_) device_->Forget(this);
}

// Replaces a rectangle with 0xAARRGGBB words; pixels is the rectangle's first word, with rows
// pitchBytes apart. Fails without touching the texture when it is lost or has no device, or when
// the rectangle is empty or reaches outside.
bool Texture::Upload(const Rect& rect, const uint32_t* pixels, uint32_t pitchBytes) {
  if (!device_ || lost_ || !pixels || !ClipRect(rect, width_, height_) || pitchBytes % 4 != 0)
    return false;
  // The open batch may use this texture and must be drawn with the old pixels before they are
  // overwritten.
  device_->Flush();
  if (!device_->MakeCurrent()) return false;
  // This has to come before opaque_ is worked out, because it clears that flag. A first upload
  // covering part of a texture leaves transparent black around it, so opaque_ must stay false
  // then.
  device_->DefineTexels(this, &rect);
  const bool whole = rect.left == 0 && rect.top == 0 && static_cast<uint32_t>(rect.right) == width_ &&
                     static_cast<uint32_t>(rect.bottom) == height_;
  // A render target is drawn into as well: never known to be opaque.
  if (!renderTarget_ && (whole || opaque_)) opaque_ = AllOpaque(rect, pixels, pitchBytes);
  glBindTexture(GL_TEXTURE_2D, glTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The row length is counted in pixels, hence the division by 4 and the earlier demand that the
  // pitch be a multiple of 4. It goes back to 0 afterwards so that other uploads are read as
  // tightly packed.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitchBytes / 4));
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  device_->dirty_ |= Device::DIRTY_TEXTURE;
  return glGetError() == GL_NO_ERROR;
}

// ---- Device: creation ------------------------------------------------------------------

std::unique_ptr<Device> Device::Create(platform::Form& form, const PresentParameters& params, std::string* error) {
  SDL_Window* window = form.HasWindow() ? form.Window() : nullptr;
  if (!window) {
    if (error) *error = "the form has no window";
    return nullptr;
  }
  return Create(window, params, error);
}

std::unique_ptr<Device> Device::Create(SDL_Window* window, const PresentParameters& params,
                                       std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Device> {
    if (error) *error = why;
    return nullptr;
  };
  if (!window) return fail("no window");
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return fail("window without OpenGL");
  if (params.backBufferWidth < 1 || params.backBufferHeight < 1) return fail("empty back buffer");
  GLFormat glf;
  if (!GLFormatOf(params.backBufferFormat, glf)) return fail("unsupported back-buffer format");

  // From here on a failure destroys d, and ~Device frees what has been made so far. That is why
  // the context is stored in d as soon as it exists.
  std::unique_ptr<Device> d(new Device());
  d->window_ = window;
  // The device draws with fixed-function calls such as glMatrixMode, glLightfv and glTexEnvi,
  // which a core profile no longer has. So version 2.1 is asked for, with no profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  d->context_ = SDL_GL_CreateContext(window);
  if (!d->context_) return fail(std::string("no OpenGL context: ") + SDL_GetError());
  d->gl_ = std::make_unique<GLFunctions>();
  if (!d->gl_->Load()) return fail("OpenGL frame buffers are not available");
  // With interval 0, SDL_GL_SwapWindow does not wait for the display's refresh, so Present does
  // not set the pace of the program.
  SDL_GL_SetSwapInterval(0);

  // The starting values remain if the query writes nothing.
  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  GLint maxLights = 8;
  glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
  d->caps_.rasterCaps = RASTERCAPS_FOGVERTEX | RASTERCAPS_FOGTABLE;
  d->caps_.maxTextureWidth = d->caps_.maxTextureHeight = static_cast<uint32_t>(std::max(maxSize, 64));
  d->caps_.texturePow2 = true;
  // Never more than 8, because ApplyLights switches off the unused lights only up to GL_LIGHT0 +
  // 7.
  d->caps_.maxActiveLights = static_cast<uint32_t>(std::min(maxLights, 8));

  // The order matters: MakeBackBuffer reads the probed colour format and params_, and
  // SetDefaultStates takes the viewport size and the depth setting from params_.
  d->ProbeColourFormat();
  d->params_ = params;
  if (!d->MakeBackBuffer()) return fail("the back buffer cannot be made");
  d->SetDefaultStates();
  TracePhase("OpenGL device");
  return d;
}

Device::~Device() {
  if (!context_) return;
  // At the end of the program the video system may already be gone: then no OpenGL
  // call is made, and the textures still held only become inert.
  bool current = SDL_WasInit(SDL_INIT_VIDEO) && MakeCurrent();
  // Textures belong to the callers and may outlive the device. Clearing their handles and device_
  // keeps ~Texture from calling Forget on a device that is gone, and lost_ makes later uploads
  // fail.
  for (Texture* t : liveTextures_) {
    if (current && t->glFramebuffer_) gl_->DeleteFramebuffers(1, &t->glFramebuffer_);
    if (current && t->glTexture_) glDeleteTextures(1, &t->glTexture_);
    t->glTexture_ = t->glFramebuffer_ = 0;
    t->device_ = nullptr;
    t->lost_ = true;
  }
  liveTextures_.clear();
  if (current) {
    FreeBackBuffer();
    FreeBatchBuffers();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
}

// The window is compared as well as the context, since the same context can be current on another
// window. When both match, the costlier switch is skipped; this runs on each Flush.
bool Device::MakeCurrent() const {
  if (!context_) return false;
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_) return true;
  return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

// Uploads one texel with the unsized GL_RGBA format and asks how many bits each channel got.
// colourInternal_ becomes GL_RGBA only if all four have 8 bits and no error occurred, else the
// explicit GL_RGBA8. Textures and a back buffer with alpha are made with the result.
void Device::ProbeColourFormat() {
  // glGetError reports earlier errors too, so they are drained first; the check after the upload
  // then speaks of the upload alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint probe = 0;
  glGenTextures(1, &probe);
  glBindTexture(GL_TEXTURE_2D, probe);
  const uint32_t texel = 0;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &texel);
  bool eightBits = glGetError() == GL_NO_ERROR;
  for (GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE}) {
    GLint bits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &bits);
    eightBits = eightBits && bits == 8;
  }
  glDeleteTextures(1, &probe);
  glBindTexture(GL_TEXTURE_2D, 0);
  while (glGetError() != GL_NO_ERROR) {
  }
  colourInternal_ = eightBits ? GL_RGBA : GL_RGBA8;
}

// Makes the colour texture, the optional depth buffer and the framebuffer from params_, clears
// them and selects the result as target. If the framebuffer is incomplete, what was made is freed
// again and the device has no back buffer until a later call succeeds.
bool Device::MakeBackBuffer() {
  GLFormat glf;
  if (!GLFormatOf(params_.backBufferFormat, glf) || !MakeCurrent()) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &backTexture_);
  glBindTexture(GL_TEXTURE_2D, backTexture_);
  // Only level 0 is ever given pixels. Limiting the range to it keeps the texture complete
  // whatever filter is set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLsizei w = static_cast<GLsizei>(params_.backBufferWidth);
  GLsizei h = static_cast<GLsizei>(params_.backBufferHeight);
  const GLint internal = params_.backBufferFormat == FMT_A8R8G8B8 ? colourInternal_ : glf.internal;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, glf.format, glf.type, nullptr);
  if (glGetError() != GL_NO_ERROR && params_.backBufferFormat == FMT_R5G6B5) {
    // Drivers without the 5-6-5 internal format name get the nearest 16-bit one.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  gl_->GenFramebuffers(1, &backFramebuffer_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backTexture_, 0);
  if (params_.enableAutoDepthStencil) {
    const GLenum depthFormat = params_.autoDepthStencilFormat == FMT_D16 ? GL_DEPTH_COMPONENT16
                                                                         : GL_DEPTH_COMPONENT24;
    // A depth texture where a part of it can be cleared as a texture (see Clear), else a
    // render buffer.
    if (gl_->ClearTexSubImage) {
      glGenTextures(1, &backDepth_);
      glBindTexture(GL_TEXTURE_2D, backDepth_);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(depthFormat), w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
      gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, backDepth_, 0);
      backDepthIsTexture_ = true;
      // A driver may refuse the depth texture in a framebuffer. It is then detached and backDepth_
      // set to 0, which is what leads to the render buffer further down.
      if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        glDeleteTextures(1, &backDepth_);
        backDepth_ = 0;
        backDepthIsTexture_ = false;
      }
      // Errors from the attempt with a depth texture are dropped here, so that a later glGetError
      // does not blame another call for them.
      while (glGetError() != GL_NO_ERROR) {
      }
    }
    if (!backDepth_) {
      gl_->GenRenderbuffers(1, &backDepth_);
      gl_->BindRenderbuffer(GL_RENDERBUFFER, backDepth_);
      gl_->RenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
      gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, backDepth_);
    }
  }
  if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    FreeBackBuffer();
    return false;
  }
  // glClear obeys the scissor rectangle and the write masks, and these may still be set from
  // earlier drawing when Reset gets here. They are opened so that the whole new buffer is cleared.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | (backDepth_ ? GL_DEPTH_BUFFER_BIT : 0));
  backBuffer_.reset(new Surface(this, Surface::Kind::BackBuffer, params_.backBufferWidth,
                                params_.backBufferHeight, params_.backBufferFormat));
  target_ = backBuffer_.get();
  targetDepth_ = backDepth_ != 0;
  // This function changed bindings, masks and clear values without recording them, so all state is
  // sent again before the next draw.
  dirty_ = DIRTY_ALL;
  return true;
}

// backDepth_ names either a texture or a render buffer, and backDepthIsTexture_ says which delete
// call fits. With all handles at 0 nothing is deleted, so it can run on a partly made buffer or
// twice in a row.
void Device::FreeBackBuffer() {
  if (backDepth_ && backDepthIsTexture_) glDeleteTextures(1, &backDepth_);
  else if (backDepth_) gl_->DeleteRenderbuffers(1, &backDepth_);
  backDepthIsTexture_ = false;
  if (backFramebuffer_) gl_->DeleteFramebuffers(1, &backFramebuffer_);
  if (backTexture_) glDeleteTextures(1, &backTexture_);
  backDepth_ = backFramebuffer_ = backTexture_ = 0;
  // backBuffer_ is about to be destroyed, and target_ would otherwise point at freed memory.
  // MakeBackBuffer sets it again.
  if (target_ == backBuffer_.get()) target_ = nullptr;
  backBuffer_.reset();
}

// Overwrites the stored states without a Flush, so no batch may be open: Create has none yet and
// Reset has flushed. OpenGL takes the values over at the next ApplyGLState through DIRTY_ALL.
void Device::SetDefaultStates() {
  std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
  uint32_t* rs = renderStates_;
  rs[RS_ZENABLE] = params_.enableAutoDepthStencil ? 1 : 0;
  rs[RS_FILLMODE] = FILL_SOLID;
  rs[RS_SHADEMODE] = SHADE_GOURAUD;
  rs[RS_ZWRITEENABLE] = 1;
  rs[RS_SRCBLEND] = BLEND_ONE;
  rs[RS_DESTBLEND] = BLEND_ZERO;
  rs[RS_CULLMODE] = CULL_CCW;
  rs[RS_ZFUNC] = CMP_LESSEQUAL;
  rs[RS_ALPHAFUNC] = CMP_ALWAYS;
  // Fog distances, fog density and point size are floats kept as bits; a plain 1 here would be
  // read back as a tiny number close to zero.
  rs[RS_FOGEND] = FloatBits(1.0f);
  rs[RS_FOGDENSITY] = FloatBits(1.0f);
  rs[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[RS_LIGHTING] = 1;
  rs[RS_COLORVERTEX] = 1;
  rs[RS_LOCALVIEWER] = 1;
  rs[RS_POINTSIZE] = FloatBits(1.0f);
  rs[RS_COLORWRITEENABLE] = 0xF;
  rs[RS_BLENDOP] = BLENDOP_ADD;
  for (int s = 0; s < kTextureStages; ++s) {
    uint32_t* ts = stageStates_[s];
    std::fill(ts, ts + TSS_COUNT, 0u);
    // By default stage 0 multiplies the texture's colour with the vertex colour but takes alpha
    // from the texture alone. The other stages start disabled, and only stage 0 is ever sent to
    // OpenGL.
    ts[TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
    ts[TSS_COLORARG1] = TA_TEXTURE;
    ts[TSS_COLORARG2] = TA_CURRENT;
    ts[TSS_ALPHAOP] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    ts[TSS_ALPHAARG1] = TA_TEXTURE;
    ts[TSS_ALPHAARG2] = TA_CURRENT;
    ts[TSS_ADDRESSU] = ts[TSS_ADDRESSV] = TADDRESS_WRAP;
    ts[TSS_MAGFILTER] = ts[TSS_MINFILTER] = TEXF_POINT;
    ts[TSS_MIPFILTER] = TEXF_NONE;
  }
  world_ = view_ = projection_ = Identity();
  viewport_ = {0, 0, params_.backBufferWidth, params_.backBufferHeight, 0.0f, 1.0f};
  lights_.clear();
  material_ = Material{};
  std::fill(std::begin(textures_), std::end(textures_), nullptr);
  fvf_ = 0;
  dirty_ = DIRTY_ALL;
}

// Bad parameters are refused before anything changes. After that the states go back to their
// defaults and render-target textures are lost, even when false is returned because the new buffer
// could not be made. Other textures keep their pixels but are no longer selected.
bool Device::Reset(const PresentParameters& params) {
  GLFormat glf;
  if (!context_ || params.backBufferWidth < 1 || params.backBufferHeight < 1 ||
      !GLFormatOf(params.backBufferFormat, glf))
    return false;
  // The open batch may use textures or a target that are deleted below, so it is drawn while they
  // still exist.
  Flush();
  if (!MakeCurrent()) return false;
  for (Texture* t : liveTextures_) {
    // Only render targets lose their storage. Their Texture objects stay alive for their owners,
    // marked lost_, and uploads to them or draws with them then fail.
    if (!t->renderTarget_) continue;
    if (t->glFramebuffer_) gl_->DeleteFramebuffers(1, &t->glFramebuffer_);
    if (t->glTexture_) glDeleteTextures(1, &t->glTexture_);
    t->glFramebuffer_ = t->glTexture_ = 0;
    t->lost_ = true;
  }
  PresentParameters old = params_;
  FreeBackBuffer();
  params_ = params;
  if (!MakeBackBuffer()) {
    // Keep a usable device on the old buffer when the new one cannot be made.
    params_ = old;
    // The old buffer was freed before the new one was tried, so it has to be made afresh. If that
    // fails as well, the device is left without a back buffer.
    if (!MakeBackBuffer()) return false;
    SetDefaultStates();
    return false;
  }
  SetDefaultStates();
  inScene_ = false;
  return true;
}

bool Device::GetDisplayMode(DisplayMode& mode) const {
  int index = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode m;
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &m) != 0) return false;
  mode.width = static_cast<uint32_t>(m.w);
  mode.height = static_cast<uint32_t>(m.h);
  mode.refreshRate = static_cast<uint32_t>(std::max(m.refresh_rate, 0));
  // SDL reports 24 bits for a 32-bit pixel layout without alpha, so 24 and 32 both give
  // FMT_X8R8G8B8. A depth that fits none of the cases gives FMT_UNKNOWN, and the call still
  // succeeds.
  int bpp = SDL_BITSPERPIXEL(m.format);
  mode.format = (bpp == 24 || bpp == 32) ? FMT_X8R8G8B8
                : bpp == 16              ? FMT_R5G6B5
                : bpp == 15              ? FMT_X1R5G5B5
                                         : FMT_UNKNOWN;
  return true;
}

// ---- States ----------------------------------------------------------------------------

void Device::SetRenderState(uint32_t state, uint32_t value) {
  // An equal value returns before the Flush, so games that set the same state again do not cut
  // their batches into pieces.
  if (state >= RS_COUNT || renderStates_[state] == value) return;
  // Flush draws with renderStates_ as they are at that moment, so the batch must go out before the
  // new value is stored.
  Flush();
  renderStates_[state] = value;
  switch (state) {
    case RS_SRCBLEND: case RS_DESTBLEND: case RS_ALPHABLENDENABLE: case RS_BLENDOP:
    case RS_COLORWRITEENABLE:
      dirty_ |= DIRTY_BLEND; break;
    case RS_ZENABLE: case RS_ZWRITEENABLE: case RS_ZFUNC:
      dirty_ |= DIRTY_DEPTH; break;
    case RS_ALPHATESTENABLE: case RS_ALPHAREF: case RS_ALPHAFUNC:
      dirty_ |= DIRTY_ALPHATEST; break;
    case RS_SHADEMODE: case RS_CULLMODE: case RS_FILLMODE: case RS_POINTSIZE:
      dirty_ |= DIRTY_RASTER; break;
    case RS_FOGENABLE: case RS_FOGCOLOR: case RS_FOGTABLEMODE: case RS_FOGVERTEXMODE:
    case RS_FOGSTART: case RS_FOGEND: case RS_FOGDENSITY: case RS_RANGEFOGENABLE:
      dirty_ |= DIRTY_FOG; break;
    case RS_LIGHTING: case RS_AMBIENT: case RS_COLORVERTEX: case RS_LOCALVIEWER:
    case RS_NORMALIZENORMALS:
      dirty_ |= DIRTY_LIGHTS; break;
    case RS_TEXTUREFACTOR:
      dirty_ |= DIRTY_STAGE; break;
    // A state without a case is stored and can be read back, but no OpenGL setting is refreshed
    // for it.
    default: break;
  }
}

uint32_t Device::GetRenderState(uint32_t state) const {
  return state < RS_COUNT ? renderStates_[state] : 0;
}

// No Flush is needed, because the open batch carries its own copy of stage 0's states. A
// difference shows up through BatchStageDiffers at the next draw or Flush. Values for the other
// stages are only stored.
void Device::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kTextureStages || type >= TSS_COUNT || stageStates_[stage][type] == value) return;
  stageStates_[stage][type] = value;
  if (stage == 0) dirty_ |= DIRTY_STAGE | DIRTY_TEXTURE;
}

uint32_t Device::GetTextureStageState(uint32_t stage, uint32_t type) const {
  return stage < kTextureStages && type < TSS_COUNT ? stageStates_[stage][type] : 0;
}

void Device::SetTransform(uint32_t type, const Matrix& matrix) {
  Matrix* target = type == TS_WORLD ? &world_ : type == TS_VIEW ? &view_
                 : type == TS_PROJECTION ? &projection_ : nullptr;
  // An unknown type is ignored. An equal matrix returns before the Flush, so setting the same
  // transform again does not end the batch.
  if (!target || std::memcmp(target, &matrix, sizeof(Matrix)) == 0) return;
  Flush();
  *target = matrix;
  dirty_ |= DIRTY_TRANSFORM;
  // Lights are placed in OpenGL under the view matrix, so a new view means their positions and
  // directions must be sent again.
  if (type == TS_VIEW) dirty_ |= DIRTY_LIGHTS;
}

Matrix Device::GetTransform(uint32_t type) const {
  return type == TS_WORLD ? world_ : type == TS_VIEW ? view_
       : type == TS_PROJECTION ? projection_ : Identity();
}

// The viewport must be non-empty and lie inside the current target. The sums are made in 64 bits:
// x = 0xFFFFFFFF with width 2 would wrap to 1 in 32 bits and pass.
bool Device::SetViewport(const Viewport& viewport) {
  uint64_t tw = target_ ? target_->width_ : params_.backBufferWidth;
  uint64_t th = target_ ? target_->height_ : params_.backBufferHeight;
  if (viewport.width < 1 || viewport.height < 1 || uint64_t{viewport.x} + viewport.width > tw ||
      uint64_t{viewport.y} + viewport.height > th)
    return false;
  if (std::memcmp(&viewport, &viewport_, sizeof(Viewport)) == 0) return true;
  Flush();
  viewport_ = viewport;
  // The transforms depend on the viewport too: ApplyTransforms shifts the picture by half a pixel,
  // and in clip space the size of that shift follows from the width and height.
  dirty_ |= DIRTY_VIEWPORT | DIRTY_TRANSFORM;
  return true;
}

// Creates the slot when the index is new. A later LightEnable then finds it and keeps this light
// instead of filling in the default one. A call always ends the batch, since equal values are not
// detected.
void Device::SetLight(uint32_t index, const Light& light) {
  Flush();
  lights_[index].light = light;
  dirty_ |= DIRTY_LIGHTS;
}

bool Device::GetLight(uint32_t index, Light& light) const {
  const auto slot = lights_.find(index);
  if (slot == lights_.end()) return false;
  light = slot->second.light;
  return true;
}

// try_emplace tells a new slot from an old one. For a new slot the work goes on even when enable
// is false, because the default light still has to be filled in so that GetLight can return it.
void Device::LightEnable(uint32_t index, bool enable) {
  const auto [slot, fresh] = lights_.try_emplace(index);
  if (!fresh && slot->second.enabled == enable) return;
  Flush();
  if (fresh) {
    // An undefined light switched on or off is a white directional light along +z.
    slot->second.light.type = LIGHT_DIRECTIONAL;
    slot->second.light.diffuse = {1, 1, 1, 0};
    slot->second.light.direction = {0, 0, 1};
  }
  slot->second.enabled = enable;
  dirty_ |= DIRTY_LIGHTS;
}

void Device::SetMaterial(const Material& material) {
  if (std::memcmp(&material, &material_, sizeof(Material)) == 0) return;
  Flush();
  material_ = material;
  dirty_ |= DIRTY_LIGHTS;
}

// As with the stage states, no Flush is needed: the batch remembers its own texture. The pointer
// is not owned, and Forget clears it when the texture is destroyed.
void Device::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= kTextureStages || textures_[stage] == texture) return;
  // A texture of another device, or one whose device is gone, is treated as no texture at all.
  if (texture && texture->device_ != this) texture = nullptr;
  textures_[stage] = texture;
  if (stage == 0) dirty_ |= DIRTY_TEXTURE;
}

Texture* Device::GetTexture(uint32_t stage) const {
  return stage < kTextureStages ? textures_[stage] : nullptr;
}

// Only the vertex format is kept. CurrentLayout reads it at each draw, and ReserveBatch starts a
// new batch when it differs from that of the open one.
void Device::SetVertexShader(uint32_t fvf) { fvf_ = fvf; }

// ---- Applying the stored state to OpenGL -----------------------------------------------

void Device::BindTargetFramebuffer() {
  // A null target also means the back buffer, and target_ is set to it so that later comparisons
  // with backBuffer_ hold.
  if (!target_ || target_->kind_ == Surface::Kind::BackBuffer) {
    target_ = backBuffer_.get();
    gl_->BindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    return;
  }
  Texture* t = target_->texture_;
  // If the target texture is lost or cannot have a framebuffer, drawing goes to the back buffer.
  // targetDepth_ follows, since the depth test is set up from it afterwards.
  if (!t || t->lost_ || !EnsureFramebuffer(t)) {
    target_ = backBuffer_.get();
    targetDepth_ = backDepth_ != 0;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    return;
  }
  gl_->BindFramebuffer(GL_FRAMEBUFFER, t->glFramebuffer_);
}

// Gives the texels that were never written the value zero, once per texture. written is the
// rectangle the caller fills right afterwards, so only the rest is cleared; null clears
// everything. It has to run before the first drawing with, reading from or drawing into the
// texture.
void Device::DefineTexels(Texture* t, const Rect* written) {
  if (!t->undefined_ || !t->glTexture_) return;
  t->undefined_ = false;
  t->opaque_ = false;
  const int32_t w = static_cast<int32_t>(t->width_), h = static_cast<int32_t>(t->height_);
  const Rect r = written ? *written : Rect{0, 0, 0, 0};
  // What the rectangle leaves: the bands above and below it, and beside it.
  const Rect bands[4] = {{0, 0, w, r.top}, {0, r.bottom, w, h}, {0, r.top, r.left, r.bottom},
                         {r.right, r.top, w, r.bottom}};
  // One zero buffer of the largest band's size serves all bands. For an 8 by 8 texture with
  // (2,2)-(6,6) written, the bands hold 16, 16, 8 and 8 texels, so 16 words are enough.
  size_t largest = 0;
  for (const Rect& b : bands)
    if (b.right > b.left && b.bottom > b.top)
      largest = std::max(largest, static_cast<size_t>(b.right - b.left) * static_cast<size_t>(b.bottom - b.top));
  if (!written) largest = static_cast<size_t>(w) * static_cast<size_t>(h);
  // An upload that covers the whole texture leaves no band: nothing is allocated, cleared or
  // bound, and the pixels go into the texture once.
  if (largest == 0) return;
  const std::vector<uint32_t> zero(largest, 0);
  glBindTexture(GL_TEXTURE_2D, t->glTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  auto clear = [&](const Rect& b) {
    if (b.right > b.left && b.bottom > b.top)
      glTexSubImage2D(GL_TEXTURE_2D, 0, b.left, b.top, b.right - b.left, b.bottom - b.top, GL_BGRA,
                      GL_UNSIGNED_INT_8_8_8_8_REV, zero.data());
  };
  if (!written) clear({0, 0, w, h});
  else
    for (const Rect& b : bands) clear(b);
  // The texture was bound here behind the stored state, so the binding for drawing has to be
  // renewed.
  dirty_ |= DIRTY_TEXTURE;
}

// Makes the texture's framebuffer on first use. It leaves the new one bound when it makes one and
// binds nothing when one exists already, so callers bind what they need themselves. DIRTY_TARGET
// makes ApplyGLState restore the drawing target.
bool Device::EnsureFramebuffer(Texture* t) {
  if (t->glFramebuffer_) return true;
  if (!t->glTexture_) return false;
  // Drawing with blending, or reading the texture back, would show undefined texels, so they are
  // cleared before the texture becomes a target.
  DefineTexels(t);
  gl_->GenFramebuffers(1, &t->glFramebuffer_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, t->glFramebuffer_);
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->glTexture_, 0);
  if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl_->DeleteFramebuffers(1, &t->glFramebuffer_);
    t->glFramebuffer_ = 0;
    dirty_ |= DIRTY_TARGET;
    return false;
  }
  dirty_ |= DIRTY_TARGET;
  return true;
}

// Whether a fragment with alpha 0 leaves the target untouched under the current states: either the
// alpha test drops it, or it writes no depth and blending gives the destination back. With
// SRCALPHA and INVSRCALPHA the result is source times 0 plus destination times 1.
bool Device::TransparentFragmentsChangeNothing() const {
  const uint32_t* rs = renderStates_;
  if (rs[RS_ALPHATESTENABLE]) {
    const uint32_t ref = rs[RS_ALPHAREF] & 255;
    // These are the comparisons that alpha 0 fails. GREATER fails for any ref, GREATEREQUAL for a
    // ref of 1 or more, and LESS and NOTEQUAL only for ref 0.
    switch (rs[RS_ALPHAFUNC]) {
      case CMP_NEVER: case CMP_GREATER: return true;
      case CMP_EQUAL: case CMP_GREATEREQUAL: if (ref > 0) return true; break;
      case CMP_NOTEQUAL: case CMP_LESS: if (ref == 0) return true; break;
      default: break;
    }
  }
  // A fragment that blending makes invisible still writes its depth and could hide what is drawn
  // later, so it does change something.
  if (rs[RS_ZENABLE] && rs[RS_ZWRITEENABLE] && targetDepth_ && target_ == backBuffer_.get()) return false;
  if (!rs[RS_ALPHABLENDENABLE]) return false;
  if (rs[RS_BLENDOP] != BLENDOP_ADD) return false;
  if (rs[RS_SRCBLEND] == BLEND_BOTHSRCALPHA) return true;
  return rs[RS_SRCBLEND] == BLEND_SRCALPHA &&
         (rs[RS_DESTBLEND] == BLEND_ONE || rs[RS_DESTBLEND] == BLEND_INVSRCALPHA);
}

void Device::ApplyBlend() {
  const uint32_t* rs = renderStates_;
  // blendLeftOut_ is decided by Flush for each batch: with all source alphas at 1, the blend would
  // give the source colour anyway.
  if (rs[RS_ALPHABLENDENABLE] && !blendLeftOut_) glEnable(GL_BLEND); else glDisable(GL_BLEND);
  uint32_t src = rs[RS_SRCBLEND], dst = rs[RS_DESTBLEND];
  // Each BOTH... value sets the two factors at once, so the stored destination factor is replaced
  // as well.
  if (src == BLEND_BOTHSRCALPHA) { src = BLEND_SRCALPHA; dst = BLEND_INVSRCALPHA; }
  else if (src == BLEND_BOTHINVSRCALPHA) { src = BLEND_INVSRCALPHA; dst = BLEND_SRCALPHA; }
  GLenum d = BlendFactor(dst);
  // OpenGL 2.1 accepts GL_SRC_ALPHA_SATURATE only as a source factor. As a destination factor it
  // would raise an error and leave the previous blend function in force, so GL_ONE takes its
  // place.
  if (d == GL_SRC_ALPHA_SATURATE) d = GL_ONE;
  glBlendFunc(BlendFactor(src), d);
  // The function may be missing from the driver. Then the equation stays as it is, and the stored
  // blend operation has no effect.
  if (gl_->BlendEquation) {
    GLenum eq = GL_FUNC_ADD;
    switch (rs[RS_BLENDOP]) {
      case BLENDOP_SUBTRACT: eq = GL_FUNC_SUBTRACT; break;
      case BLENDOP_REVSUBTRACT: eq = GL_FUNC_REVERSE_SUBTRACT; break;
      case BLENDOP_MIN: eq = GL_MIN; break;
      case BLENDOP_MAX: eq = GL_MAX; break;
      default: break;
    }
    gl_->BlendEquation(eq);
  }
  uint32_t mask = rs[RS_COLORWRITEENABLE];
  glColorMask((mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0, (mask & 8) != 0);
}

// Translates stage 0's operation and arguments into the GL_COMBINE environment, once for colour
// and once for alpha. The combined value replaces the fragment's colour only while texturing is
// on; ApplyGLState turns it off when there is no texture or the colour operation is TOP_DISABLE.
void Device::ApplyTextureStage() {
  const uint32_t* ts = stageStates_[0];
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  auto source = [](uint32_t arg) -> GLint {
    switch (arg & 0xF) {
      case TA_TEXTURE: return GL_TEXTURE;
      case TA_TFACTOR: return GL_CONSTANT;
      default: return GL_PRIMARY_COLOR;  // diffuse, and the current colour of stage 0
    }
  };
  // Bit 0x10 asks for one minus the argument and 0x20 for its alpha in all channels. The alpha
  // combiner takes alpha operands only, so the alpha case always picks one of those two.
  auto operand = [](uint32_t arg, bool alpha) -> GLint {
    bool complement = (arg & 0x10) != 0;
    bool replicate = (arg & 0x20) != 0;
    if (alpha || replicate) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
  };
  auto apply = [&](uint32_t op, uint32_t a1, uint32_t a2, bool alpha) {
    GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    GLenum src0 = alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB;
    GLenum src1 = alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB;
    GLenum op0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
    GLenum op1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    GLint mode = GL_MODULATE;
    float factor = 1.0f;
    uint32_t first = a1, second = a2;
    switch (op) {
      // GL_REPLACE reads source 0 only. SELECTARG2 therefore moves the second argument into first,
      // and what is set for source 1 does not matter.
      case TOP_SELECTARG1: mode = GL_REPLACE; break;
      case TOP_SELECTARG2: mode = GL_REPLACE; first = a2; break;
      case TOP_MODULATE2X: factor = 2.0f; break;
      case TOP_MODULATE4X: factor = 4.0f; break;
      case TOP_ADD: mode = GL_ADD; break;
      case TOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
      case TOP_SUBTRACT: mode = GL_SUBTRACT; break;
      // A disabled alpha operation passes the vertex colour's alpha through. BatchAlphaIsOne
      // assumes the same for TOP_DISABLE, so both must agree.
      case TOP_DISABLE: mode = GL_REPLACE; first = TA_DIFFUSE; break;
      // An operation without a case is drawn as a plain modulate, the value mode and factor start
      // with.
      default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    glTexEnvi(GL_TEXTURE_ENV, src0, source(first));
    glTexEnvi(GL_TEXTURE_ENV, op0, operand(first, alpha));
    glTexEnvi(GL_TEXTURE_ENV, src1, source(second));
    glTexEnvi(GL_TEXTURE_ENV, op1, operand(second, alpha));
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
  };
  apply(ts[TSS_COLOROP], ts[TSS_COLORARG1], ts[TSS_COLORARG2], false);
  apply(ts[TSS_ALPHAOP], ts[TSS_ALPHAARG1], ts[TSS_ALPHAARG2], true);
  uint32_t f = renderStates_[RS_TEXTUREFACTOR];
  float color[4] = {((f >> 16) & 255) / 255.0f, ((f >> 8) & 255) / 255.0f, (f & 255) / 255.0f,
                    ((f >> 24) & 255) / 255.0f};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

// OpenGL keeps filter and address modes in the texture object, so the values last sent are
// remembered per texture and only differences are sent. The caller must have bound t. Changing
// these parameters elsewhere without updating the applied fields would leave them wrong.
void Device::ApplySampler(Texture* t) {
  const uint32_t* ts = stageStates_[0];
  uint32_t minF = ts[TSS_MINFILTER], magF = ts[TSS_MAGFILTER];
  uint32_t u = ts[TSS_ADDRESSU], v = ts[TSS_ADDRESSV];
  if (t->appliedMin_ != minF) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterMode(minF));
  if (t->appliedMag_ != magF) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterMode(magF));
  if (t->appliedU_ != u) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(u));
  if (t->appliedV_ != v) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(v));
  t->appliedMin_ = minF;
  t->appliedMag_ = magF;
  t->appliedU_ = u;
  t->appliedV_ = v;
}

void Device::ApplyTransforms() {
  // Clip space of the stored matrices has depth 0..1, y up and pixel centres on integer
  // coordinates; OpenGL's has depth -1..1 and pixel centres half a pixel in. The target's
  // rows are kept top-down in memory, so y is turned over as well.
  float w = static_cast<float>(std::max<uint32_t>(viewport_.width, 1));
  float h = static_cast<float>(std::max<uint32_t>(viewport_.height, 1));
  Matrix fix{};
  // The x shift of 1/w is half a pixel, since clip space is 2 wide: for a width of 640 a pixel is
  // 2/640. Depth becomes 2z - w, which takes 0 to -1 and w to 1 after the division.
  fix.m[0][0] = 1.0f;
  fix.m[3][0] = 1.0f / w;
  fix.m[1][1] = -1.0f;
  fix.m[3][1] = 1.0f / h;
  fix.m[2][2] = 2.0f;
  fix.m[3][2] = -1.0f;
  fix.m[3][3] = 1.0f;
  Matrix proj = Multiply(projection_, fix);
  // The rows of Matrix, read as OpenGL's columns, are the transposed matrix that column vectors
  // need, so the arrays are passed on without turning them.
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(&proj.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&view_.m[0][0]);
  // The view is loaded at this point and the world matrix not yet, and OpenGL transforms light
  // positions by the modelview matrix of the moment. After the glMultMatrixf below, the lights
  // would move with each object.
  ApplyLights();  // light positions are given in world space, under the view alone
  glMultMatrixf(&world_.m[0][0]);
}

// Must run with the view matrix alone loaded as modelview, as ApplyTransforms arranges. It also
// depends on the batch's vertex format, which is why Flush marks the lights dirty for each batch.
void Device::ApplyLights() {
  const uint32_t* rs = renderStates_;
  if (!rs[RS_LIGHTING]) {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    return;
  }
  glEnable(GL_LIGHTING);
  if (rs[RS_NORMALIZENORMALS]) glEnable(GL_NORMALIZE); else glDisable(GL_NORMALIZE);
  uint32_t a = rs[RS_AMBIENT];
  float ambient[4] = {((a >> 16) & 255) / 255.0f, ((a >> 8) & 255) / 255.0f, (a & 255) / 255.0f,
                      ((a >> 24) & 255) / 255.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[RS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  auto put = [](GLenum face, GLenum what, const ColorValue& c) {
    float v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(face, what, v);
  };
  put(GL_FRONT_AND_BACK, GL_AMBIENT, material_.ambient);
  put(GL_FRONT_AND_BACK, GL_DIFFUSE, material_.diffuse);
  put(GL_FRONT_AND_BACK, GL_SPECULAR, material_.specular);
  put(GL_FRONT_AND_BACK, GL_EMISSION, material_.emissive);
  // OpenGL accepts a shininess from 0 to 128 only and would reject a value outside, keeping the
  // old one.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.power, 0.0f, 128.0f));
  if (rs[RS_COLORVERTEX] && (batchFvf_ & FVF_DIFFUSE)) {
    // glColorMaterial comes before the enable: once tracking is on, the current colour is copied
    // at once into whichever material property is selected.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  } else {
    glDisable(GL_COLOR_MATERIAL);
  }
  // The lights switched on take the GL lights in index order, as many as there are.
  uint32_t used = 0;
  for (const auto& entry : lights_) {
    const LightSlot& slot = entry.second;
    // Lights beyond the limit are skipped in index order. With 8 allowed and 10 switched on, the
    // two highest indices have no effect.
    if (!slot.enabled || used >= caps_.maxActiveLights) continue;
    GLenum id = GL_LIGHT0 + used++;
    const Light& l = slot.light;
    glEnable(id);
    auto color = [&](GLenum what, const ColorValue& c) {
      float v[4] = {c.r, c.g, c.b, c.a};
      glLightfv(id, what, v);
    };
    color(GL_AMBIENT, l.ambient);
    color(GL_DIFFUSE, l.diffuse);
    color(GL_SPECULAR, l.specular);
    if (l.type == LIGHT_DIRECTIONAL) {
      // A position with w = 0 is a direction towards the light, while the stored direction is the
      // one the light travels in, hence the minus signs. The spot and attenuation values are reset
      // because this GL light may have been another kind before.
      float p[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
      glLightfv(id, GL_POSITION, p);
      glLightf(id, GL_SPOT_CUTOFF, 180.0f);
      glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
      glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
      glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
    } else {
      float p[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
      glLightfv(id, GL_POSITION, p);
      if (l.type == LIGHT_SPOT) {
        float d[3] = {l.direction.x, l.direction.y, l.direction.z};
        glLightfv(id, GL_SPOT_DIRECTION, d);
        // phi is the full cone angle in radians and OpenGL wants half of it in degrees: phi / 2 *
        // 180 / pi is phi * 90 / pi. A phi of pi / 2 gives 45 degrees.
        glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 90.0f / 3.14159265f, 0.0f, 90.0f));
        glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
      } else {
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
      }
      glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation0);
      glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
      glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
    }
  }
  // A GL light stays on until it is switched off, so the places above those used are cleared from
  // earlier draws.
  for (uint32_t i = used; i < 8; ++i) glDisable(GL_LIGHT0 + i);
}

void Device::ApplyFog() {
  const uint32_t* rs = renderStates_;
  // The table mode wins when both are set. OpenGL has one fog, so the choice between the two shows
  // only in the hint at the end: nicest for table fog, fastest for vertex fog.
  uint32_t mode = rs[RS_FOGTABLEMODE] != FOG_NONE ? rs[RS_FOGTABLEMODE] : rs[RS_FOGVERTEXMODE];
  if (!rs[RS_FOGENABLE] || mode == FOG_NONE) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, mode == FOG_EXP ? GL_EXP : mode == FOG_EXP2 ? GL_EXP2 : GL_LINEAR);
  glFogf(GL_FOG_START, BitsFloat(rs[RS_FOGSTART]));
  glFogf(GL_FOG_END, BitsFloat(rs[RS_FOGEND]));
  glFogf(GL_FOG_DENSITY, BitsFloat(rs[RS_FOGDENSITY]));
  uint32_t c = rs[RS_FOGCOLOR];
  float color[4] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, color);
  glHint(GL_FOG_HINT, rs[RS_FOGTABLEMODE] != FOG_NONE ? GL_NICEST : GL_FASTEST);
}

// Sends the stored states whose dirty bits are set and clears all bits. The target comes first,
// because binding it may define a texture's texels and so raise DIRTY_TEXTURE, which is still
// handled below.
void Device::ApplyGLState() {
  // All bits together mean that nothing is known about the context, as after creation, a reset or
  // a window draw. Settings that have no dirty bit of their own are renewed only then.
  if (dirty_ == DIRTY_ALL) {
    glDisable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_->ActiveTexture(GL_TEXTURE0);
    gl_->ClientActiveTexture(GL_TEXTURE0);
    if (gl_->ProvokingVertex) gl_->ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  }
  const uint32_t* rs = renderStates_;
  if (dirty_ & DIRTY_TARGET) BindTargetFramebuffer();
  if (dirty_ & DIRTY_VIEWPORT) {
    glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
               static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    glDepthRange(viewport_.minZ, viewport_.maxZ);
  }
  if (dirty_ & DIRTY_BLEND) ApplyBlend();
  // DIRTY_TARGET counts as well, because the depth test is used only with the back buffer:
  // changing the target can switch it on or off while the depth states stay the same.
  if (dirty_ & (DIRTY_DEPTH | DIRTY_TARGET)) {
    bool depth = rs[RS_ZENABLE] && targetDepth_ && target_ == backBuffer_.get();
    if (depth) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    glDepthMask(rs[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunc(rs[RS_ZFUNC]));
  }
  if (dirty_ & DIRTY_ALPHATEST) {
    if (rs[RS_ALPHATESTENABLE] && !alphaTestLeftOut_) glEnable(GL_ALPHA_TEST); else glDisable(GL_ALPHA_TEST);
    glAlphaFunc(CompareFunc(rs[RS_ALPHAFUNC]), static_cast<float>(rs[RS_ALPHAREF] & 255) / 255.0f);
  }
  if (dirty_ & DIRTY_RASTER) {
    glShadeModel(rs[RS_SHADEMODE] == SHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    // Rows are turned over on the way to OpenGL, so what the caller sees as clockwise
    // arrives counter-clockwise.
    glFrontFace(GL_CCW);
    if (rs[RS_CULLMODE] == CULL_CCW) { glEnable(GL_CULL_FACE); glCullFace(GL_BACK); }
    else if (rs[RS_CULLMODE] == CULL_CW) { glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); }
    else glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_POINT ? GL_POINT
                                     : rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE : GL_FILL);
    // The point size is held at 1 or more, since OpenGL refuses sizes of zero or less.
    glPointSize(std::max(1.0f, BitsFloat(rs[RS_POINTSIZE])));
  }
  if (dirty_ & DIRTY_FOG) ApplyFog();
  if (dirty_ & DIRTY_STAGE) ApplyTextureStage();
  if (dirty_ & (DIRTY_TRANSFORM | DIRTY_LIGHTS)) ApplyTransforms();
  if (dirty_ & DIRTY_TEXTURE) {
    Texture* t = textures_[0];
    // Stage 0 with TOP_DISABLE draws with the plain vertex colour, the same as without a texture.
    // BatchAlphaIsOne tests the same conditions, except that there the batch's texture is used.
    if (t && !t->lost_ && t->glTexture_ && stageStates_[0][TSS_COLOROP] != TOP_DISABLE) {
      DefineTexels(t);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, t->glTexture_);
      ApplySampler(t);
    } else {
      glDisable(GL_TEXTURE_2D);
    }
  }
  dirty_ = 0;
}

// ---- Drawing ---------------------------------------------------------------------------

bool Device::BeginScene() {
  // Scenes do not nest: a second BeginScene fails until EndScene. The draw methods do not look at
  // inScene_.
  if (!context_ || inScene_) return false;
  inScene_ = true;
  return true;
}

bool Device::EndScene() {
  if (!context_ || !inScene_) return false;
  Flush();
  inScene_ = false;
  return true;
}

bool Device::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                   uint32_t stencil) {
  if (!context_ || !MakeCurrent()) return false;
  // What was drawn before the clear must reach the target first. ApplyGLState then binds the right
  // target, which Flush alone does not do when no batch is open.
  Flush();
  ApplyGLState();
  GLbitfield mask = 0;
  if (flags & CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & CLEAR_ZBUFFER) && targetDepth_ && target_ == backBuffer_.get()) mask |= GL_DEPTH_BUFFER_BIT;
  if (!mask) return true;
  glClearColor(((color >> 16) & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, (color & 255) / 255.0f,
               ((color >> 24) & 255) / 255.0f);
  glClearDepth(z);
  // glClear respects the write masks while a clear here is to ignore them. They are opened, and
  // the dirty bits at the end bring the stored masks back.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_SCISSOR_TEST);
  Rect vp{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
          static_cast<int32_t>(viewport_.x + viewport_.width),
          static_cast<int32_t>(viewport_.y + viewport_.height)};
  // The viewport can be larger than the target if the target changed without a new viewport, so it
  // is cut to the target's size.
  vp.right = std::min<int32_t>(vp.right, static_cast<int32_t>(target_->width_));
  vp.bottom = std::min<int32_t>(vp.bottom, static_cast<int32_t>(target_->height_));
  // Clips each rectangle to the viewport and skips an empty result. A clear of the whole target
  // uses glClear; a smaller one is offered to FillForClear first, and what that leaves in the mask
  // is cleared under the scissor.
  auto clearRect = [&](Rect r) {
    r.left = std::max(r.left, vp.left);
    r.top = std::max(r.top, vp.top);
    r.right = std::min(r.right, vp.right);
    r.bottom = std::min(r.bottom, vp.bottom);
    if (r.left >= r.right || r.top >= r.bottom) return;
    const bool whole = r.left == 0 && r.top == 0 && r.right == static_cast<int32_t>(target_->width_) &&
                       r.bottom == static_cast<int32_t>(target_->height_);
    const GLbitfield rest = whole ? mask : FillForClear(r, mask, color, z);
    if (!rest) return;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glClear(rest);
  };
  if (count == 0 || !rects) clearRect(vp);
  else
    for (uint32_t i = 0; i < count; ++i) clearRect(rects[i]);
  glDisable(GL_SCISSOR_TEST);
  dirty_ |= DIRTY_BLEND | DIRTY_DEPTH;
  (void)stencil;
  return true;
}

// Fills the rectangle in the textures themselves where the driver can, and returns the buffers
// still to be cleared. Without ClearTexSubImage the whole mask comes back and glClear does all the
// work.
GLbitfield Device::FillForClear(const Rect& r, GLbitfield mask, uint32_t color, float z) {
  if (!gl_->ClearTexSubImage) return mask;
  const GLsizei w = r.right - r.left, h = r.bottom - r.top;
  if (mask & GL_COLOR_BUFFER_BIT) {
    const unsigned texture = target_ == backBuffer_.get() ? backTexture_
                             : target_->texture_            ? target_->texture_->glTexture_
                                                            : 0;
    // 32-bit targets only: there the value written is the colour's bytes either way.
    if (texture && FormatBytes(target_->format_) == 4) {
      gl_->ClearTexSubImage(texture, 0, r.left, r.top, 0, w, h, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &color);
      mask &= ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT);
    }
  }
  // A render buffer cannot be cleared this way, so the depth bit stays in the mask for it.
  if ((mask & GL_DEPTH_BUFFER_BIT) && backDepthIsTexture_) {
    gl_->ClearTexSubImage(backDepth_, 0, r.left, r.top, 0, w, h, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
    mask &= ~static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT);
  }
  return mask;
}

bool Device::CurrentLayout(const void* vertices, uint32_t stride, VertexLayout& layout) const {
  // A texture lost by a reset has no pixels to show: what is drawn with it is dropped.
  if (textures_[0] && textures_[0]->lost_) return false;
  const uint32_t fvf = fvf_;
  // Only untransformed positions of three floats are supported; another position type makes the
  // draw fail.
  if ((fvf & FVF_POSITION_MASK) != FVF_XYZ) return false;
  layout = VertexLayout{static_cast<const uint8_t*>(vertices), stride, 0, 0, 0, 0};
  // The parts follow each other in a fixed order after the 12 bytes of position. Position, colour
  // and one texture coordinate give diffuseOffset 12, texOffset 16 and a least stride of 24. Point
  // size and specular colour are stepped over, not used.
  uint32_t offset = 12;
  if (fvf & FVF_NORMAL) { layout.normalOffset = offset; offset += 12; layout.parts |= 4; }
  if (fvf & FVF_PSIZE) offset += 4;
  if (fvf & FVF_DIFFUSE) { layout.diffuseOffset = offset; offset += 4; layout.parts |= 2; }
  if (fvf & FVF_SPECULAR) offset += 4;
  const uint32_t texCount = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
  // Each coordinate set is taken as two floats. All sets count towards the stride, but only the
  // first is read.
  if (texCount > 0) { layout.texOffset = offset; offset += 8 * texCount; layout.parts |= 1; }
  return stride >= offset;
}

// Makes room for a draw and returns the number its first vertex will have. With 4 vertices already
// in the batch it returns 4, and the draw's indices 0, 1, 2 become 4, 5, 6. The caller must then
// append what it announced. Whatever a batch has only one of (mode, vertex format, stage 0) starts
// a new one when it differs.
uint32_t Device::ReserveBatch(unsigned mode, uint64_t vertices, uint64_t indices) {
  if (!batchOpen_ || batchMode_ != mode || batchFvf_ != fvf_ || BatchStageDiffers() ||
      batchVertexCount_ + vertices > batchVertexRoom_ || batchIndexCount_ + indices > batchIndexRoom_ ||
      (batchVertexCount_ > 0 && batchVertexCount_ + vertices > partVertices_)) {
    // Flush uses the old batch's mode, format, texture and stage copy, so these are overwritten
    // only after it.
    Flush();
    OpenBatch(vertices, indices);
    batchMode_ = mode;
    batchFvf_ = fvf_;
    batchTexture_ = textures_[0];
    std::memcpy(batchStageStates_, stageStates_[0], sizeof batchStageStates_);
    // Starts as true and is turned off by the first non-opaque vertex colour that AppendVertices
    // meets.
    batchOpaqueVertices_ = true;
  }
  return static_cast<uint32_t>(batchVertexCount_);
}

// Converts the caller's vertices into the one BatchVertex layout, with values for the missing
// parts: a zero normal, white, and texture coordinates 0. ReserveBatch must have made room, since
// nothing is checked here. memcpy is used because the caller's data need not be aligned.
void Device::AppendVertices(const VertexLayout& layout, uint64_t n) {
  const uint8_t* src = layout.vertices;
  BatchVertex* out = batchVertexData_ + batchVertexCount_;
  batchVertexCount_ += n;
  uint32_t alpha = 0xFF000000u;
  for (uint64_t i = 0; i < n; ++i, src += layout.stride) {
    BatchVertex& v = out[i];
    std::memcpy(&v.x, src, 12);
    if (layout.parts & 4) std::memcpy(&v.nx, src + layout.normalOffset, 12);
    else v.nx = v.ny = v.nz = 0;
    uint32_t c = 0xFFFFFFFFu;
    if (layout.parts & 2) std::memcpy(&c, src + layout.diffuseOffset, 4);
    // ANDed over all vertices, the top byte stays FF only if every alpha is FF. The lower bits
    // drop out because alpha starts as 0xFF000000. Vertices without a colour count as opaque
    // white.
    alpha &= c;
    v.color = ArgbToRgbaBytes(c);
    if (layout.parts & 1) std::memcpy(&v.u, src + layout.texOffset, 8);
    else v.u = v.v = 0;
  }
  if (alpha != 0xFF000000u) batchOpaqueVertices_ = false;
}

namespace {

// The GL mode of a list type (points, lines, triangles) and the number of vertices that
// count of its primitives take; false for another type.
bool ListMode(uint32_t type, uint64_t count, GLenum& mode, uint64_t& vertices) {
  switch (type) {
    case PT_POINTLIST: mode = GL_POINTS; vertices = count; return true;
    case PT_LINELIST: mode = GL_LINES; vertices = 2 * count; return true;
    case PT_TRIANGLELIST: mode = GL_TRIANGLES; vertices = 3 * count; return true;
    default: return false;
  }
}

}  // namespace

// Adds a draw without indices to the batch. Strips and fans are written out as lists, since only
// lists can follow one another in a single OpenGL draw. The vertices are copied, so the caller's
// memory is free again on return, although drawing happens at a later Flush.
bool Device::DrawPrimitiveUP(uint32_t type, uint32_t count, const void* vertices, uint32_t stride) {
  if (!context_ || !vertices) return false;
  if (count == 0) return true;
  VertexLayout layout;
  if (!CurrentLayout(vertices, stride, layout)) return false;

  GLenum mode;
  uint64_t n;
  switch (type) {
    // The ull suffix widens the sum, so a count close to the 32-bit limit cannot wrap to a small n
    // and get past the limit check below.
    case PT_LINESTRIP: mode = GL_LINES; n = count + 1ull; break;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: mode = GL_TRIANGLES; n = count + 2ull; break;
    default:
      if (!ListMode(type, count, mode, n)) return false;
  }
  if (n > kBatchVertexLimit) return false;
  // The indices the primitives take (triangles and lines are sent as lists).
  uint64_t indexCount = n;
  if (type == PT_LINESTRIP) indexCount = 2ull * count;
  if (type == PT_TRIANGLESTRIP || type == PT_TRIANGLEFAN) indexCount = 3ull * count;
  const uint32_t base = ReserveBatch(mode, n, indexCount);
  AppendVertices(layout, n);
  uint32_t* idx = batchIndexData_ + batchIndexCount_;
  batchIndexCount_ += indexCount;
  switch (type) {
    case PT_POINTLIST:
    case PT_LINELIST:
    case PT_TRIANGLELIST:
      for (uint32_t i = 0; i < n; ++i) *idx++ = base + i;
      break;
    case PT_LINESTRIP:
      // Neighbouring lines share a vertex: a strip of 3 lines over 4 vertices gives the pairs 0-1,
      // 1-2 and 2-3.
      for (uint32_t i = 0; i < count; ++i) { *idx++ = base + i; *idx++ = base + i + 1; }
      break;
    case PT_TRIANGLESTRIP:
      for (uint32_t i = 0; i < count; ++i) {
        // Every second triangle of a strip runs the other way round. Swapping its first two
        // vertices gives all the same winding, which culling needs: the first two triangles are 0,
        // 1, 2 and 2, 1, 3.
        if (i % 2 == 0) { *idx++ = base + i; *idx++ = base + i + 1; }
        else { *idx++ = base + i + 1; *idx++ = base + i; }
        *idx++ = base + i + 2;
      }
      break;
    case PT_TRIANGLEFAN:
      for (uint32_t i = 0; i < count; ++i) {
        *idx++ = base;
        *idx++ = base + i + 1;
        *idx++ = base + i + 2;
      }
      break;
  }
  return true;
}

// Takes list types only; an indexed strip or fan is refused. The caller's 16-bit indices count
// from the draw's own first vertex and are widened to 32 bits as the batch's base is added.
bool Device::DrawIndexedPrimitiveUP(uint32_t type, uint32_t vertexCount, uint32_t primitiveCount,
                                    const uint16_t* indices, const void* vertices, uint32_t stride) {
  if (!context_ || !vertices || !indices) return false;
  if (primitiveCount == 0) return true;
  VertexLayout layout;
  if (!CurrentLayout(vertices, stride, layout)) return false;
  GLenum mode;
  uint64_t indexCount;
  if (!ListMode(type, primitiveCount, mode, indexCount)) return false;
  if (vertexCount > kBatchVertexLimit || indexCount > 3 * kBatchVertexLimit) return false;
  // Every index is checked before ReserveBatch, so a refused draw leaves the open batch as it was
  // and no index can reach another draw's vertices.
  for (uint64_t i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) return false;
  const uint32_t base = ReserveBatch(mode, vertexCount, indexCount);
  AppendVertices(layout, vertexCount);
  uint32_t* idx = batchIndexData_ + batchIndexCount_;
  batchIndexCount_ += indexCount;
  for (uint64_t i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
  return true;
}

// The batches are written straight into buffer objects mapped without waiting: two
// rings, each filled batch after batch, then the other. A ring is taken up again from
// its start when the draws that read it last time are done (a fence placed when it was
// left says so), else it gets new storage: the driver never makes the caller wait for
// the draws still reading it. Without buffer objects that can be mapped, the batch is
// kept in program memory and drawn from there.
void Device::OpenBatch(size_t vertices, size_t indices) {
  batchOpen_ = true;
  batchVertexCount_ = batchIndexCount_ = 0;
  // A single draw larger than a ring is kept in program memory.
  const bool fits = vertices <= kBatchRingVertices && indices <= kBatchRingIndices;
  // A vertex buffer name in the first ring means that the buffers exist; otherwise
  // MakeBatchBuffers makes them now, on the first draw that fits.
  if (fits && MakeCurrent() && (rings_[0].vertexBuffer || MakeBatchBuffers())) {
    const size_t vertexBytes = kBatchRingVertices * sizeof(BatchVertex);
    const size_t indexBytes = kBatchRingIndices * sizeof(uint32_t);
    BatchRing* ring = &rings_[ring_];
    // The ring is left when the announced draw does not fit behind what it already holds. A ring
    // that was never given storage, or lost it, takes this way too but without changing to the
    // other.
    if (!ring->made || ring->vertexFill + vertices * sizeof(BatchVertex) > vertexBytes ||
        ring->indexFill + indices * sizeof(uint32_t) > indexBytes) {
      if (ring->made) {
        // The fence goes in after the last draw that reads this ring, because ReserveBatch has
        // flushed before coming here. When it has passed, the storage may be overwritten.
        if (gl_->HasFences()) ring->fence = gl_->FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        ring_ ^= 1;
        ring = &rings_[ring_];
      }
      bool done = false;
      if (ring->fence) {
        // A timeout of 0 only asks for the state and does not wait. If the draws are still
        // pending, done stays false and the ring gets new storage.
        const GLenum state = gl_->ClientWaitSync(static_cast<GLsync>(ring->fence), 0, 0);
        done = state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
        gl_->DeleteSync(static_cast<GLsync>(ring->fence));
        ring->fence = nullptr;
      }
      gl_->BindBuffer(GL_ARRAY_BUFFER, ring->vertexBuffer);
      gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ring->indexBuffer);
      if (!ring->made || !done) {
        // Giving a buffer new storage detaches the old one, which the driver keeps until the draws
        // reading it are finished.
        gl_->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_STREAM_DRAW);
        gl_->BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_STREAM_DRAW);
        ring->made = true;
      }
      ring->vertexFill = ring->indexFill = 0;
    }
    gl_->BindBuffer(GL_ARRAY_BUFFER, ring->vertexBuffer);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ring->indexBuffer);
    // The rest of the ring is mapped, since how much the batch takes is not known yet;
    // the part written is told when it is drawn (Flush), so that a driver that copies
    // what was mapped copies only that.
    GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    if (gl_->FlushMappedBufferRange) access |= GL_MAP_FLUSH_EXPLICIT_BIT;
    void* v = gl_->MapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(ring->vertexFill),
                                  static_cast<GLsizeiptr>(vertexBytes - ring->vertexFill), access);
    void* i = gl_->MapBufferRange(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(ring->indexFill),
                                  static_cast<GLsizeiptr>(indexBytes - ring->indexFill), access);
    if (v && i) {
      batchMapped_ = true;
      batchVertexData_ = static_cast<BatchVertex*>(v);
      batchIndexData_ = static_cast<uint32_t*>(i);
      // Rounded down to whole vertices. ReserveBatch compares against these rooms, so a batch
      // cannot grow past the mapped range.
      batchVertexRoom_ = (vertexBytes - ring->vertexFill) / sizeof(BatchVertex);
      batchIndexRoom_ = (indexBytes - ring->indexFill) / sizeof(uint32_t);
      // Mapped, they need no binding until the batch is drawn.
      gl_->BindBuffer(GL_ARRAY_BUFFER, 0);
      gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      return;
    }
    // A driver that cannot map them: the buffers go, the batches stay in memory.
    if (v) gl_->UnmapBuffer(GL_ARRAY_BUFFER);
    if (i) gl_->UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    gl_->BindBuffer(GL_ARRAY_BUFFER, 0);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    FreeBatchBuffers();
    // Stops MakeBatchBuffers from trying again, so each later batch goes straight to program
    // memory.
    mappingFailed_ = true;
  }
  batchMapped_ = false;
  // The large arrays are allocated the first time they are needed and then kept, so a program
  // whose draws all fit in the rings never pays for them.
  if (batchVertices_.empty()) {
    batchVertices_.resize(kBatchVertexLimit);
    batchIndices_.resize(3 * kBatchVertexLimit);
  }
  batchVertexData_ = batchVertices_.data();
  batchIndexData_ = batchIndices_.data();
  batchVertexRoom_ = kBatchVertexLimit;
  batchIndexRoom_ = 3 * kBatchVertexLimit;
}

// True only if every fragment of the batch surely has source alpha 1; a doubtful case gives false,
// which merely keeps the test or blending on. It looks at the batch's own texture and stage copy,
// but at the current render states and material, which is right because those change only after a
// Flush.
bool Device::BatchAlphaIsOne() const {
  const uint32_t* rs = renderStates_;
  const uint32_t* ts = batchStageStates_;
  // The primary colour's alpha: the vertices', or with lighting the diffuse material's
  // unless the vertex colours give it (as ApplyLights sets it up).
  bool diffuse = batchOpaqueVertices_;
  if (rs[RS_LIGHTING] && !(rs[RS_COLORVERTEX] && (batchFvf_ & FVF_DIFFUSE))) diffuse = material_.diffuse.a >= 1.0f;
  const Texture* t = batchTexture_;
  if (!t || t->lost_ || !t->glTexture_ || ts[TSS_COLOROP] == TOP_DISABLE) return diffuse;  // not textured
  // A border address reads the border's transparent black.
  const bool texture = (t->format_ == FMT_X8R8G8B8 || t->opaque_) && ts[TSS_ADDRESSU] != TADDRESS_BORDER &&
                       ts[TSS_ADDRESSV] != TADDRESS_BORDER;
  // The arguments as ApplyTextureStage gives them to OpenGL.
  auto opaque = [&](uint32_t arg) {
    if (arg & 0x10) return false;  // one minus the alpha
    switch (arg & 0xF) {
      case TA_TEXTURE: return texture;
      case TA_TFACTOR: return (rs[RS_TEXTUREFACTOR] >> 24) == 0xFF;
      default: return diffuse;
    }
  };
  switch (ts[TSS_ALPHAOP]) {
    case TOP_DISABLE: return diffuse;
    case TOP_SELECTARG1: return opaque(ts[TSS_ALPHAARG1]);
    case TOP_SELECTARG2: return opaque(ts[TSS_ALPHAARG2]);
    case TOP_SUBTRACT: return false;
    // With both arguments at 1, a product is 1 and a sum is clamped to 1; ADDSIGNED gives 1 + 1 -
    // 0.5, clamped as well. Subtracting would give 0, hence the separate case above.
    default: return opaque(ts[TSS_ALPHAARG1]) && opaque(ts[TSS_ALPHAARG2]);  // products and sums, clamped
  }
}

// Compares what the batch was started with against the present stage 0. Setting a texture and then
// setting the old one back before the next draw therefore does not split a batch.
bool Device::BatchStageDiffers() const {
  return batchTexture_ != textures_[0] ||
         std::memcmp(batchStageStates_, stageStates_[0], sizeof batchStageStates_) != 0;
}

void Device::Flush() {
  if (!batchOpen_) return;
  // Cleared first, so that a Flush reached from the work below finds no open batch and returns at
  // once.
  batchOpen_ = false;
  if (!MakeCurrent()) return;
  BatchRing& ring = rings_[ring_];
  if (batchMapped_) {
    gl_->BindBuffer(GL_ARRAY_BUFFER, ring.vertexBuffer);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ring.indexBuffer);
    if (gl_->FlushMappedBufferRange) {
      // The offset is counted from the start of the mapped range, not of the buffer. The range
      // began at the ring's fill mark, so 0 is this batch's first vertex.
      gl_->FlushMappedBufferRange(GL_ARRAY_BUFFER, 0,
                                  static_cast<GLsizeiptr>(batchVertexCount_ * sizeof(BatchVertex)));
      gl_->FlushMappedBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0,
                                  static_cast<GLsizeiptr>(batchIndexCount_ * sizeof(uint32_t)));
    }
    // Both buffers must be unmapped before the draw, since OpenGL refuses to draw from a mapped
    // buffer.
    const bool kept = gl_->UnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    const bool keptIndices = gl_->UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) == GL_TRUE;
    if (!kept || !keptIndices) {
      // The storage was lost while mapped (the driver says so): the batch is gone and
      // the ring gets new storage.
      ring.made = false;
      batchIndexCount_ = 0;
    }
  }
  // Nothing to draw, either because the batch was lost or because nothing was added. The ring's
  // fill marks stay put, so the next batch reuses the same place.
  if (batchIndexCount_ == 0) {
    if (batchMapped_) {
      gl_->BindBuffer(GL_ARRAY_BUFFER, 0);
      gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return;
  }
  // Whether the vertex colours feed the lighting depends on the batch's format.
  dirty_ |= DIRTY_LIGHTS;
  const uint32_t* rs = renderStates_;
  // The alpha test and blending can be skipped only if two things hold: they would not alter a
  // fragment with alpha 1, and each fragment has alpha 1. The second is the longer check, so it is
  // made only when a state would profit.
  const bool testMatters = rs[RS_ALPHATESTENABLE] && PassesAlphaOne(rs[RS_ALPHAFUNC], rs[RS_ALPHAREF] & 255);
  const bool blendMatters = rs[RS_ALPHABLENDENABLE] && BlendGivesOpaqueSource(rs);
  const bool alphaOne = (testMatters || blendMatters) && BatchAlphaIsOne();
  // The dirty bit is raised only when the decision changes. A run of opaque batches then sends the
  // alpha test state once and not for each batch.
  if ((testMatters && alphaOne) != alphaTestLeftOut_) {
    alphaTestLeftOut_ = testMatters && alphaOne;
    dirty_ |= DIRTY_ALPHATEST;
  }
  if ((blendMatters && alphaOne) != blendLeftOut_) {
    blendLeftOut_ = blendMatters && alphaOne;
    dirty_ |= DIRTY_BLEND;
  }
  if (!BatchStageDiffers()) {
    ApplyGLState();
  } else {
    // Drawn with its own texture and stage states; those set since are applied for what
    // follows.
    Texture* const texture = textures_[0];
    uint32_t states[TSS_COUNT];
    std::memcpy(states, stageStates_[0], sizeof states);
    textures_[0] = batchTexture_;
    std::memcpy(stageStates_[0], batchStageStates_, sizeof states);
    // Marked twice: here so that the batch's texture and states are sent, and after the draw state
    // is applied so that the present ones are sent before the following batch.
    dirty_ |= DIRTY_TEXTURE | DIRTY_STAGE;
    ApplyGLState();
    textures_[0] = texture;
    std::memcpy(stageStates_[0], states, sizeof states);
    dirty_ |= DIRTY_TEXTURE | DIRTY_STAGE;
  }
  // Attribute and index places: offsets into the buffer objects, or addresses.
  uintptr_t vertices = reinterpret_cast<uintptr_t>(batchVertexData_);
  const GLvoid* indices = batchIndexData_;
  if (batchMapped_) {
    gl_->BindBuffer(GL_ARRAY_BUFFER, ring.vertexBuffer);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ring.indexBuffer);
    // While a buffer is bound, OpenGL reads the pointer arguments as byte offsets into it, so the
    // ring's fill mark stands in for an address.
    vertices = ring.vertexFill;
    indices = reinterpret_cast<const GLvoid*>(ring.indexFill);
  }
  const auto at = [vertices](size_t offset) { return reinterpret_cast<const GLvoid*>(vertices + offset); };
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), at(offsetof(BatchVertex, x)));
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), at(offsetof(BatchVertex, color)));
  if (batchFvf_ & FVF_NORMAL) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(BatchVertex), at(offsetof(BatchVertex, nx)));
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
    // Without a normal array the current normal is used, and it may be left over from other
    // drawing. Zero matches what AppendVertices writes for a missing normal.
    glNormal3f(0, 0, 0);
  }
  if (batchFvf_ & FVF_TEXCOUNT_MASK) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), at(offsetof(BatchVertex, u)));
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoord2f(0, 0);
  }
  // The batch's indices cover exactly its vertices: told, the driver need not scan them.
  const GLsizei count = static_cast<GLsizei>(batchIndexCount_);
  if (gl_->DrawRangeElements)
    gl_->DrawRangeElements(batchMode_, 0, static_cast<GLuint>(batchVertexCount_ - 1), count, GL_UNSIGNED_INT,
                           indices);
  else
    glDrawElements(batchMode_, count, GL_UNSIGNED_INT, indices);
  ++drawCalls_;
  // A rasterizer on the processor starts on what is drawn only when it is flushed to it,
  // and holds at most two flushed parts while the program makes the next: a frame sent
  // as one large part and then the present (another target) leaves it idle while the
  // program makes the next frame, and the program waiting while it draws. Flushed every
  // few thousand vertices, one part is drawn while the next is made. Each draw and flush
  // costs the rasterizer a little too: a frame of many more vertices is cut into a few
  // parts (Present sets their size from the frame before).
  unflushedVertices_ += batchVertexCount_;
  frameVertices_ += batchVertexCount_;
  // Vertices are counted across batches: several small ones together reach the part size and cause
  // one glFlush.
  if (unflushedVertices_ >= partVertices_) {
    glFlush();
    unflushedVertices_ = 0;
  }
  if (batchMapped_) {
    // The next batch goes after this one, on a 64-byte boundary.
    ring.vertexFill += (batchVertexCount_ * sizeof(BatchVertex) + 63) & ~size_t{63};
    // Rounds the size up to a multiple of 64: 100 indices take 400 bytes, 400 + 63 is 463, and
    // clearing the low six bits gives 448. The marks move only after the draw, which used their
    // old values as offsets.
    ring.indexFill += (batchIndexCount_ * sizeof(uint32_t) + 63) & ~size_t{63};
    // Other users of the context draw from program memory.
    gl_->BindBuffer(GL_ARRAY_BUFFER, 0);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
}

// Makes the names only; OpenBatch gives them storage. If one is missing all are freed, so the
// rings either both exist or both do not.
bool Device::MakeBatchBuffers() {
  if (mappingFailed_ || !gl_->HasBuffers()) return false;
  for (BatchRing& ring : rings_) {
    gl_->GenBuffers(1, &ring.vertexBuffer);
    gl_->GenBuffers(1, &ring.indexBuffer);
    if (!ring.vertexBuffer || !ring.indexBuffer) {
      FreeBatchBuffers();
      return false;
    }
  }
  ring_ = 0;
  return true;
}

// Resetting each ring also clears made and the fill marks, so rings made later start with new
// storage. The context must be current.
void Device::FreeBatchBuffers() {
  for (BatchRing& ring : rings_) {
    if (ring.vertexBuffer) gl_->DeleteBuffers(1, &ring.vertexBuffer);
    if (ring.indexBuffer) gl_->DeleteBuffers(1, &ring.indexBuffer);
    if (ring.fence) gl_->DeleteSync(static_cast<GLsync>(ring.fence));
    ring = BatchRing{};
  }
}

// Prepares the window's own framebuffer for plain textured drawing and stores the window and
// drawable sizes for DrawWindowQuad. After a true result EndWindowDraw must follow, since it shows
// the picture and marks the overwritten state. It returns false, with no drawing state changed,
// while the window or its drawable is empty.
bool Device::BeginWindowDraw(uint32_t color, const Rect* covered) {
  if (!context_ || !MakeCurrent()) return false;
  Flush();
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (ww < 1 || wh < 1 || dw < 1 || dh < 1) return false;
  windowSize_[0] = ww;
  windowSize_[1] = wh;
  drawableSize_[0] = dw;
  drawableSize_[1] = dh;
  gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // covered is in window coordinates. When the picture is going to hide the whole window, the
  // clear would not be seen and is left out.
  if (!covered || covered->left > 0 || covered->top > 0 || covered->right < ww || covered->bottom < wh) {
    glClearColor(((color >> 16) & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, (color & 255) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  // GL_REPLACE shows the texture's own colours, without the vertex colour or the combiner that
  // ApplyTextureStage sets up.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1, 1, 1, 1);
  return true;
}

// Draws the bound texture's part u0..u1, v0..v1 into d, given in window coordinates.
// BeginWindowDraw must have run, as the sizes come from there. On a high-density display the
// drawable has more pixels than the window has units, so even an unscaled picture is then
// stretched and filtered.
void Device::DrawWindowQuad(const Rect& d, float u0, float v0, float u1, float v1, float texel_u, float texel_v,
                            bool smooth) {
  const int ww = windowSize_[0], wh = windowSize_[1], dw = drawableSize_[0], dh = drawableSize_[1];
  const bool scaled = smooth || ww != dw || wh != dh;
  const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
  if (scaled) {
    // A source smaller than its texture (a drawing area inside the back buffer) would
    // take in the texels beyond its edges.
    if (u1 - u0 > texel_u) {
      // Moves each edge inwards by half a texel, onto the centre of the outermost texel. In a
      // texture 640 wide, the range 0..1 becomes 0.5/640..639.5/640, so linear filtering finds no
      // neighbour outside. A source one texel wide stays as it is, since nothing would be left of
      // it.
      u0 += texel_u / 2;
      u1 -= texel_u / 2;
    }
    if (v1 - v0 > texel_v) {
      v0 += texel_v / 2;
      v1 -= texel_v / 2;
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const float sx = static_cast<float>(dw) / static_cast<float>(ww);
  const float sy = static_cast<float>(dh) / static_cast<float>(wh);
  // From window units to clip space: with a window of 800, a drawable of 1600 and left = 400, sx
  // is 2 and x0 is 2 * 400 * 2 / 1600 - 1 = 0, the middle. y is turned over because window rows
  // run downwards.
  const float x0 = 2.0f * d.left * sx / dw - 1.0f, x1 = 2.0f * d.right * sx / dw - 1.0f;
  const float y0 = 1.0f - 2.0f * d.top * sy / dh, y1 = 1.0f - 2.0f * d.bottom * sy / dh;
  glBegin(GL_TRIANGLE_FAN);
  glTexCoord2f(u0, v0); glVertex2f(x0, y0);
  glTexCoord2f(u1, v0); glVertex2f(x1, y0);
  glTexCoord2f(u1, v1); glVertex2f(x1, y1);
  glTexCoord2f(u0, v1); glVertex2f(x0, y1);
  glEnd();
}

void Device::EndWindowDraw() {
  SDL_GL_SwapWindow(window_);
  // The window draw changed matrices, blending, texturing and bindings without recording it, so
  // everything is sent again before the next batch.
  dirty_ = DIRTY_ALL;
}

// Shows the back buffer, or its part src, in the window, with dst in window coordinates. The back
// buffer keeps its content. A false result means that nothing was shown, but the batch has been
// drawn and the frame's vertex count restarted.
bool Device::Present(const Rect* src, const Rect* dst, uint32_t borderColor) {
  Flush();
  // 80000 vertices in the last frame give parts of 10000. Under 32768 vertices the result stays at
  // the lower bound of 4096, and a part is never larger than a ring.
  partVertices_ = std::clamp(frameVertices_ / kPartsAFrame, kPartVertices, kBatchRingVertices);
  frameVertices_ = 0;
  Rect s = src ? *src : Rect{0, 0, static_cast<int32_t>(params_.backBufferWidth),
                             static_cast<int32_t>(params_.backBufferHeight)};
  if (!ClipRect(s, params_.backBufferWidth, params_.backBufferHeight)) return false;
  // Without a destination the picture covers the whole window.
  const Rect whole{0, 0, INT32_MAX, INT32_MAX};
  if (!BeginWindowDraw(borderColor, dst ? dst : &whole)) return false;
  const Rect d = dst ? *dst : Rect{0, 0, windowSize_[0], windowSize_[1]};
  const bool scaled = (s.right - s.left) != (d.right - d.left) || (s.bottom - s.top) != (d.bottom - d.top);
  // The quick copy needs equal sizes of source and destination and one drawable pixel per window
  // unit. Otherwise the picture has to be filtered, which the quad below does.
  if (!scaled && gl_->BlitFramebuffer && windowSize_[0] == drawableSize_[0] && windowSize_[1] == drawableSize_[1]) {
    // Pixel for pixel, a copy (turned over: the window's rows run bottom-up) costs the
    // rasterizer less than drawing the back buffer as a texture.
    const int32_t h = drawableSize_[1];
    // Only the read side is changed: BeginWindowDraw bound the window for both reading and
    // drawing, so the copy still goes to the window.
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
    gl_->BlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, h - d.top, d.right, h - d.bottom,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EndWindowDraw();
    return true;
  }
  glBindTexture(GL_TEXTURE_2D, backTexture_);
  DrawWindowQuad(d, static_cast<float>(s.left) / params_.backBufferWidth,
                 static_cast<float>(s.top) / params_.backBufferHeight,
                 static_cast<float>(s.right) / params_.backBufferWidth,
                 static_cast<float>(s.bottom) / params_.backBufferHeight, 1.0f / params_.backBufferWidth,
                 1.0f / params_.backBufferHeight, scaled);
  EndWindowDraw();
  return true;
}

// Shows pictures from program memory in place of the back buffer, drawn in array order, so a later
// one covers an earlier one by its alpha. Each gets a texture that lives for this call only; one
// without pixels, or too large for a texture, is skipped.
bool Device::PresentPictures(const WindowPicture* pictures, size_t count, uint32_t backColor) {
  if (!BeginWindowDraw(backColor)) return false;
  GLint max_side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  for (size_t i = 0; i < count; ++i) {
    const WindowPicture& p = pictures[i];
    if (!p.pixels || p.width < 1 || p.height < 1 || p.width > max_side || p.height > max_side) continue;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Words 0xAARRGGBB lie in memory as the bytes B, G, R, A.
    glTexImage2D(GL_TEXTURE_2D, 0, colourInternal_, p.width, p.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 p.pixels);
    const bool scaled = (p.dest.right - p.dest.left) != p.width || (p.dest.bottom - p.dest.top) != p.height;
    // Smoothing is asked for only if the picture changes size; at its own size linear filtering
    // would bring nothing but blur.
    DrawWindowQuad(p.dest, 0, 0, 1, 1, 1.0f / p.width, 1.0f / p.height, p.smooth && scaled);
    glDeleteTextures(1, &texture);
  }
  glDisable(GL_BLEND);
  EndWindowDraw();
  return true;
}

// ---- Resources -------------------------------------------------------------------------

void Device::CheckTextureSize(uint32_t& width, uint32_t& height) const {
  // The one place that decides texture sizes: powers of two, like the hardware games of
  // this kind were made for, so texture coordinates and repeats come out as there.
  auto fit = [](uint32_t v, uint32_t max) {
    uint32_t p = 1;
    while (p < v && p < max) p <<= 1;
    return std::min(p, max);
  };
  // A width of 300 becomes 512. A size above the limit ends at the limit: 5000 with a limit of
  // 4096 gives 4096. Zero counts as 1.
  width = fit(std::max<uint32_t>(width, 1), caps_.maxTextureWidth);
  height = fit(std::max<uint32_t>(height, 1), caps_.maxTextureHeight);
}

// Makes an empty 32-bit texture, or returns null. The size must already be within the limits and
// is not rounded here; CheckTextureSize does that for the caller. Only one level is supported, so
// levels may be 0 or 1.
std::unique_ptr<Texture> Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                               uint32_t usage, Format format, Pool pool) {
  if (!context_ || width < 1 || height < 1 || width > caps_.maxTextureWidth ||
      height > caps_.maxTextureHeight || levels > 1)
    return nullptr;
  if (format != FMT_A8R8G8B8 && format != FMT_X8R8G8B8) return nullptr;
  bool renderTarget = (usage & USAGE_RENDERTARGET) != 0;
  if (renderTarget && pool != POOL_DEFAULT) return nullptr;
  if (!MakeCurrent()) return nullptr;
  Flush();
  std::unique_ptr<Texture> t(new Texture(this, width, height, format, renderTarget));
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &t->glTexture_);
  glBindTexture(GL_TEXTURE_2D, t->glTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // These record the parameters just sent, so that ApplySampler sends only what differs from them.
  t->appliedMin_ = t->appliedMag_ = TEXF_POINT;
  t->appliedU_ = t->appliedV_ = TADDRESS_WRAP;
  // Storage without pixels: a texture is mostly filled by one upload of its picture
  // next, and the texels that upload leaves are made transparent black then (or at the
  // first other use), so the pixels are copied into the texture once.
  glTexImage2D(GL_TEXTURE_2D, 0, format == FMT_A8R8G8B8 ? colourInternal_ : GL_RGB8,
               static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  t->undefined_ = true;
  dirty_ |= DIRTY_TEXTURE;
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &t->glTexture_);
    t->glTexture_ = 0;
    // t is destroyed on return, and without a device ~Texture does not call Forget for a texture
    // that was never registered.
    t->device_ = nullptr;
    return nullptr;
  }
  // The list holds plain pointers while the caller owns the texture. Forget takes the entry out
  // when the texture is destroyed, and Reset and ~Device go through the list.
  liveTextures_.push_back(t.get());
  return t;
}

std::unique_ptr<Surface> Device::CreateImageSurface(uint32_t width, uint32_t height, Format format) {
  // The limit on both sides keeps the pixel memory's size well inside 64 bits: 65536 * 65536 * 4
  // bytes is 2 to the power of 34.
  if (!context_ || width < 1 || height < 1 || FormatBytes(format) == 0 || width > 65536 || height > 65536)
    return nullptr;
  return std::unique_ptr<Surface>(new Surface(this, Surface::Kind::Image, width, height, format));
}

// Removes each reference the device holds to a texture that is being destroyed. The open batch is
// drawn first if it uses the texture or draws into it, since its handles are gone afterwards.
void Device::Forget(Texture* t) {
  if (batchOpen_ && batchTexture_ == t) Flush();
  if (batchTexture_ == t) batchTexture_ = nullptr;
  for (Texture*& s : textures_)
    if (s == t) {
      if (&s == &textures_[0]) Flush();
      s = nullptr;
    }
  if (target_ && target_->texture_ == t) {
    Flush();
    // A destroyed target is replaced by the back buffer, with a viewport covering it, because the
    // old viewport was made for the other size.
    target_ = backBuffer_.get();
    targetDepth_ = backDepth_ != 0;
    viewport_ = {0, 0, params_.backBufferWidth, params_.backBufferHeight, 0.0f, 1.0f};
    dirty_ |= DIRTY_TARGET | DIRTY_VIEWPORT | DIRTY_TRANSFORM;
  }
  // At the end of the program the video system may have been shut down first. Then no OpenGL call
  // is made, and only the pointers and handles are cleared.
  if (SDL_WasInit(SDL_INIT_VIDEO) && MakeCurrent()) {
    if (t->glFramebuffer_) gl_->DeleteFramebuffers(1, &t->glFramebuffer_);
    if (t->glTexture_) glDeleteTextures(1, &t->glTexture_);
    dirty_ |= DIRTY_TARGET | DIRTY_TEXTURE;
  }
  t->glFramebuffer_ = t->glTexture_ = 0;
  liveTextures_.erase(std::remove(liveTextures_.begin(), liveTextures_.end(), t), liveTextures_.end());
}

// Accepts this device's back buffer or the surface of a render-target texture that is not lost.
// The Flush sends earlier draws to the old target, and the framebuffer is made before target_
// changes, so a failure leaves the old target in place.
bool Device::SetRenderTarget(Surface* target, bool useDepth) {
  if (!context_ || !target) return false;
  if (target->kind_ == Surface::Kind::Image || target->device_ != this) return false;
  if (target->kind_ == Surface::Kind::TextureLevel) {
    Texture* t = target->texture_;
    if (!t || t->lost_ || !t->renderTarget_ || !MakeCurrent()) return false;
    Flush();
    if (!EnsureFramebuffer(t)) return false;
  } else {
    Flush();
  }
  target_ = target;
  // Only the back buffer has a depth buffer. For a texture target useDepth is ignored and drawing
  // goes on without a depth test.
  targetDepth_ = useDepth && target == backBuffer_.get() && backDepth_ != 0;
  viewport_ = {0, 0, target->width_, target->height_, 0.0f, 1.0f};
  dirty_ |= DIRTY_TARGET | DIRTY_VIEWPORT | DIRTY_TRANSFORM | DIRTY_DEPTH;
  return true;
}

// Copies a rectangle of the back buffer or of a texture level into out, whose rows are pitch bytes
// apart. The caller must have flushed, checked the rectangle and made the context current. Targets
// are stored top-down, so the rows come out in order without turning.
bool Device::ReadSurface(Surface* source, const Rect& r, uint8_t* out, uint32_t pitch, Format format) {
  GLFormat glf;
  if (!GLFormatOf(format, glf)) return false;
  unsigned fb = 0;
  if (source->kind_ == Surface::Kind::BackBuffer) fb = backFramebuffer_;
  else {
    Texture* t = source->texture_;
    if (!t || t->lost_ || !EnsureFramebuffer(t)) return false;
    fb = t->glFramebuffer_;
  }
  gl_->BindFramebuffer(GL_FRAMEBUFFER, fb);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL wants the row length in pixels, so the pitch must be a multiple of the pixel size.
  // Alignment 1 keeps it from padding rows of 2-byte pixels.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / FormatBytes(format)));
  glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, glf.format, glf.type, out);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  dirty_ |= DIRTY_TARGET;
  return glGetError() == GL_NO_ERROR;
}

// Copies pixels between surfaces of this device without scaling. Rectangles are not clipped: one
// that reaches outside either surface makes the call fail before anything is copied. Four kinds of
// path follow, depending on whether each side is in program memory or in OpenGL.
bool Device::CopyRects(Surface* source, const Rect* sourceRect, Surface* dest, const Point* destPoint) {
  if (!context_ || !source || !dest || source == dest || !MakeCurrent()) return false;
  if (source->device_ != this || dest->device_ != this) return false;
  Rect r = sourceRect ? *sourceRect
                      : Rect{0, 0, static_cast<int32_t>(source->width_), static_cast<int32_t>(source->height_)};
  // Without a destination point the rectangle goes to the same place it was taken from, not to the
  // corner.
  Point p = destPoint ? *destPoint : Point{r.left, r.top};
  if (!ClipRect(r, source->width_, source->height_)) return false;
  Rect dr{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
  if (!ClipRect(dr, dest->width_, dest->height_)) return false;
  int sb = FormatBytes(source->format_), db = FormatBytes(dest->format_);
  if (sb == 0 || sb != db) return false;
  // The 2-byte formats place their bits differently, so they must match exactly. The two 4-byte
  // formats differ only in the meaning of the top byte and may be mixed.
  if (sb == 2 && source->format_ != dest->format_) return false;
  // Both the source and the destination may be touched by the open batch, so it is drawn before
  // either is read or written.
  Flush();
  while (glGetError() != GL_NO_ERROR) {
  }
  using K = Surface::Kind;
  if (dest->kind_ == K::Image) {
    uint8_t* out = dest->memory_.data() + static_cast<size_t>(dr.top) * dest->Pitch() +
                   static_cast<size_t>(dr.left) * db;
    if (source->kind_ == K::Image) {
      for (int32_t y = r.top; y < r.bottom; ++y)
        std::memcpy(out + static_cast<size_t>(y - r.top) * dest->Pitch(),
                    source->memory_.data() + static_cast<size_t>(y) * source->Pitch() +
                        static_cast<size_t>(r.left) * sb,
                    static_cast<size_t>(r.right - r.left) * sb);
      return true;
    }
    return ReadSurface(source, r, out, dest->Pitch(), dest->format_);
  }
  // Into the back buffer or a texture level.
  unsigned destTexture = dest->kind_ == K::BackBuffer ? backTexture_
                         : (dest->texture_ && !dest->texture_->lost_ ? dest->texture_->glTexture_ : 0);
  if (!destTexture) return false;
  if (dest->kind_ == K::TextureLevel) {
    // Only the texels outside dr are cleared, since the copy fills dr itself.
    DefineTexels(dest->texture_, &dr);
    dest->texture_->opaque_ = false;  // what is copied in is not looked at
  }
  if (source->kind_ == K::Image) {
    // The upload below reads 0xAARRGGBB words, so an image in a 2-byte format cannot go into
    // OpenGL this way.
    if (sb != 4) return false;
    glBindTexture(GL_TEXTURE_2D, destTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length is the whole image's width, because the copied rectangle may be narrower than
    // the rows it lies in.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(source->width_));
    glTexSubImage2D(GL_TEXTURE_2D, 0, dr.left, dr.top, r.right - r.left, r.bottom - r.top, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV,
                    source->memory_.data() + static_cast<size_t>(r.top) * source->Pitch() +
                        static_cast<size_t>(r.left) * sb);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  } else {
    unsigned fb = 0;
    if (source->kind_ == K::BackBuffer) fb = backFramebuffer_;
    else {
      Texture* t = source->texture_;
      if (!t || t->lost_ || !EnsureFramebuffer(t)) return false;
      fb = t->glFramebuffer_;
    }
    gl_->BindFramebuffer(GL_FRAMEBUFFER, fb);
    glBindTexture(GL_TEXTURE_2D, destTexture);
    // Source and destination both keep their top row first in memory, so the copy needs no turning
    // over.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, dr.left, dr.top, r.left, r.top, r.right - r.left,
                        r.bottom - r.top);
  }
  // The copy bound its own framebuffer and texture, so both bindings have to be restored before
  // the next draw.
  dirty_ |= DIRTY_TARGET | DIRTY_TEXTURE;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace platform::gfx
