// The graphics device: one OpenGL context on an SDL window, driven the way a Direct3D 8
// device is driven. Render states, texture-stage states and transforms are numbers and
// row-vector matrices; the viewport, clears, vertices drawn from program memory, textures,
// render-target surfaces and the presentation follow that model:
//  - pixel centres lie at integer coordinates (a pixel covers x - 0.5 .. x + 0.5);
//  - clip-space depth runs from 0 to 1;
//  - a clear covers only the current viewport;
//  - the back buffer keeps its contents after a present, which stretches a rectangle of
//    it onto a rectangle of the window; reading it back gives top-down rows.
// Consecutive draws that share every state are sent to OpenGL as one batch, of at most a
// part of the frame (a few thousand vertices, an eighth of a frame of many more) unless
// one draw has more, and the driver is flushed after each part; any state change, clear,
// target change, read-back or present sends the pending batch first. The batches are
// written straight into buffer objects that the driver reads without making
// the caller wait (two rings, see OpenBatch); where the driver cannot map buffers they
// are drawn from program memory.
//
// Textures and surfaces are owned by their creators and must not outlive the device's
// use of them; when the device goes first they become inert.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

struct SDL_Window;

namespace platform {
class Form;
}

namespace platform::gfx {

class Device;
class Texture;
struct GLFunctions;

// A rectangle of pixels: the back buffer, level 0 of a texture, or an image in program
// memory (the only kind that can be locked).
class Surface {
 public:
  enum class Kind { BackBuffer, TextureLevel, Image };
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  Kind GetKind() const { return kind_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  Format GetFormat() const { return format_; }
  Texture* GetTexture() const { return texture_; }  // TextureLevel only

  // Image surfaces: the pixels, top row first, Pitch() bytes per row. Null otherwise.
  uint8_t* Lock();
  void Unlock() {}
  uint32_t Pitch() const { return width_ * static_cast<uint32_t>(FormatBytes(format_)); }

 private:
  friend class Device;
  friend class Texture;
  Surface(Device* device, Kind kind, uint32_t width, uint32_t height, Format format);

  Device* device_;
  Kind kind_;
  uint32_t width_, height_;
  Format format_;
  Texture* texture_ = nullptr;
  std::vector<uint8_t> memory_;  // Image
};

// A texture with one level. Managed textures keep their pixels across a reset; render
// targets (default pool) are lost by a reset: they read as empty and cannot be drawn
// into or from again.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  Format GetFormat() const { return format_; }
  bool IsRenderTarget() const { return renderTarget_; }
  bool IsLost() const { return lost_; }
  Surface* GetSurfaceLevel(uint32_t level) { return level == 0 ? surface_.get() : nullptr; }
  void SetPriority(uint32_t priority) { priority_ = priority; }
  uint32_t GetPriority() const { return priority_; }
  void PreLoad() {}  // textures are resident from creation on

  // Copies 32-bit A8R8G8B8 (or X8R8G8B8) pixels, top row first, into the rectangle of
  // the texture; false for an empty or outside rectangle or a lost texture.
  bool Upload(const Rect& rect, const uint32_t* pixels, uint32_t pitchBytes);

 private:
  friend class Device;
  friend class Surface;
  Texture(Device* device, uint32_t width, uint32_t height, Format format, bool renderTarget);

  Device* device_;
  uint32_t width_, height_;
  Format format_;
  bool renderTarget_;
  bool lost_ = false;
  // Made without pixels: transparent black until its first use, which sets the texels
  // it does not write itself (Device::DefineTexels).
  bool undefined_ = false;
  // Every texel is known to have alpha 255 (set by the uploads that show it; render
  // targets, copies and the texels made up by DefineTexels are never known to be).
  bool opaque_ = false;
  uint32_t priority_ = 0;
  unsigned glTexture_ = 0;
  unsigned glFramebuffer_ = 0;  // render targets, made on first use as target
  // Sampler state last given to this texture object.
  uint32_t appliedMin_ = 0, appliedMag_ = 0, appliedU_ = 0, appliedV_ = 0;
  std::unique_ptr<Surface> surface_;
};

class Device {
 public:
  // Makes the OpenGL context on window (created with SDL_WINDOW_OPENGL) and a back buffer
  // of the given size and format. Null on failure, with the reason in error.
  static std::unique_ptr<Device> Create(SDL_Window* window, const PresentParameters& params,
                                        std::string* error = nullptr);
  // The same on a form's window (made for OpenGL); null when the form has none.
  static std::unique_ptr<Device> Create(platform::Form& form, const PresentParameters& params,
                                        std::string* error = nullptr);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Makes the back buffer anew (contents black) from params. Render-target textures are
  // lost; managed textures survive; render states, texture-stage states, transforms,
  // lights and the bound textures return to their defaults, so the caller applies its
  // own again. The render target becomes the back buffer and the viewport covers it.
  bool Reset(const PresentParameters& params);

  const Caps& GetCaps() const { return caps_; }
  const PresentParameters& GetPresentParameters() const { return params_; }
  SDL_Window* GetWindow() const { return window_; }

  // The display mode of the window's display, a 24-bit visual counting as 32 bits.
  bool GetDisplayMode(DisplayMode& mode) const;

  // States.
  void SetRenderState(uint32_t state, uint32_t value);
  uint32_t GetRenderState(uint32_t state) const;
  void SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, uint32_t type) const;
  void SetTransform(uint32_t type, const Matrix& matrix);
  Matrix GetTransform(uint32_t type) const;
  // False (and no change) for a viewport reaching outside the render target.
  bool SetViewport(const Viewport& viewport);
  Viewport GetViewport() const { return viewport_; }
  void SetLight(uint32_t index, const Light& light);
  bool GetLight(uint32_t index, Light& light) const;
  void LightEnable(uint32_t index, bool enable);
  void SetMaterial(const Material& material);
  Material GetMaterial() const { return material_; }
  void SetTexture(uint32_t stage, Texture* texture);
  Texture* GetTexture(uint32_t stage) const;
  void SetVertexShader(uint32_t fvf);  // the vertex format of the next draws
  uint32_t GetVertexShader() const { return fvf_; }

  // Whether a fragment of alpha 0 drawn now would leave the render target as it is: the
  // alpha test drops it, or the blending (the source alpha as source factor, one or one
  // minus the source alpha as destination factor, added) keeps every channel and no depth
  // is written. Drawing may then leave out parts that are transparent throughout.
  bool TransparentFragmentsChangeNothing() const;

  // Frames.
  bool BeginScene();
  bool EndScene();
  bool InScene() const { return inScene_; }
  // Clears the current viewport (intersected with the rectangles when count > 0).
  bool Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
             uint32_t stencil);
  // Draws count primitives from vertices in program memory laid out by the vertex format;
  // nothing (false) while a texture lost by a reset is set on stage 0.
  bool DrawPrimitiveUP(uint32_t type, uint32_t count, const void* vertices, uint32_t stride);
  // Draws count primitives of a list type (points, lines, triangles) from the first
  // vertexCount vertices in program memory, taken in the order of the indices: the
  // picture of DrawPrimitiveUP of the vertices the indices pick, each vertex sent once.
  // False (nothing drawn) for another type, an index of no vertex, or while a texture
  // lost by a reset is set on stage 0.
  bool DrawIndexedPrimitiveUP(uint32_t type, uint32_t vertexCount, uint32_t count, const uint16_t* indices,
                              const void* vertices, uint32_t stride);
  // Stretches src of the back buffer (whole when null) onto dst of the window's drawable
  // (whole when null, window pixels, y down) and shows it; the rest of the window gets
  // the border colour (0xRRGGBB).
  bool Present(const Rect* src, const Rect* dst, uint32_t borderColor = 0);
  // A picture that PresentPictures shows straight in the window: rows of 0xAARRGGBB
  // words, top row first, stretched onto dest (window pixels, y down) and blended by its
  // alpha over what lies under it.
  struct WindowPicture {
    const uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    Rect dest{};
    bool smooth = false;  // stretched with filtering, else each pixel from the nearest
  };
  // Shows the pictures in the window, in order, over the colour (0xRRGGBB), in place of
  // the back buffer (a page covering the game); the back buffer keeps its contents.
  // Pictures larger than a texture can be are left out.
  bool PresentPictures(const WindowPicture* pictures, size_t count, uint32_t backColor);

  // Resources.
  std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                         uint32_t usage, Format format, Pool pool);
  std::unique_ptr<Surface> CreateImageSurface(uint32_t width, uint32_t height, Format format);
  // The texture size the device would make for a request (powers of two, at most the
  // largest texture side).
  void CheckTextureSize(uint32_t& width, uint32_t& height) const;

  // Render targets: the back buffer or level 0 of a render-target texture; depth only on
  // the back buffer when it was made with a depth buffer and depth is asked for.
  Surface* GetBackBuffer() { return backBuffer_.get(); }
  bool SetRenderTarget(Surface* target, bool useDepth);
  Surface* GetRenderTarget() const { return target_; }

  // Copies a rectangle between surfaces of the same format without scaling (the back
  // buffer or render-target levels into images or textures, images into textures).
  bool CopyRects(Surface* source, const Rect* sourceRect, Surface* dest, const Point* destPoint);

  // Sends the pending batch; returns the number of OpenGL draw calls made so far.
  void Flush();
  uint64_t DrawCallCount() const { return drawCalls_; }

 private:
  friend class Texture;
  friend class Surface;
  Device() = default;

  struct BatchVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;  // bytes R, G, B, A in memory
    float u, v;
  };

  struct VertexLayout;
  // Where the parts of vertices of the current vertex format lie; false for a format
  // that cannot be drawn or a stride too short for it, or while a texture lost by a
  // reset is set on stage 0.
  bool CurrentLayout(const void* vertices, uint32_t stride, VertexLayout& layout) const;
  // Room for the vertices and indices at the end of a batch drawn in the mode (GL_POINTS,
  // GL_LINES or GL_TRIANGLES) with the current states: the pending one when it is drawn
  // with them and has the room, else a new one. The batch index of the first vertex.
  uint32_t ReserveBatch(unsigned mode, uint64_t vertices, uint64_t indices);
  // n vertices of the layout at the end of the batch, in its form: without a normal a
  // vertex has (0, 0, 0), without a colour white, without texture coordinates (0, 0).
  void AppendVertices(const VertexLayout& layout, uint64_t n);
  bool MakeCurrent() const;
  // The window's drawable cleared to the colour (unless what is drawn next covers the
  // whole window: covered, in window pixels) and set up for DrawWindowQuad; false when
  // there is nothing to draw into.
  bool BeginWindowDraw(uint32_t color, const Rect* covered = nullptr);
  // The bound texture's (u0, v0)-(u1, v1) onto d of the window; texel_u and texel_v are
  // the size of one texel. Filtered, the outermost texels' centres land on d's edges, so
  // nothing outside the source rectangle bleeds into the picture.
  void DrawWindowQuad(const Rect& d, float u0, float v0, float u1, float v1, float texel_u, float texel_v,
                      bool smooth);
  void EndWindowDraw();
  bool MakeBackBuffer();
  // Chooses colourInternal_: the unsized GL_RGBA where the driver gives it 8 bits a
  // channel, else GL_RGBA8. Asked for with pixels of the bytes B, G, R, A, an unsized
  // format may be stored in that order (Mesa does so) and then the pictures the device
  // uploads are copied as they are, where a GL_RGBA8 texture is stored R, G, B, A and
  // every upload reorders each texel (through floating point under llvmpipe).
  void ProbeColourFormat();
  void FreeBackBuffer();
  // A new, empty batch with room for at least the given vertices and indices.
  void OpenBatch(size_t vertices, size_t indices);
  bool MakeBatchBuffers();  // false when the driver has no buffer objects
  void FreeBatchBuffers();
  void SetDefaultStates();
  void ApplyGLState();
  void ApplyBlend();
  void ApplyTextureStage();
  void ApplySampler(Texture* texture);
  void ApplyTransforms();
  void ApplyLights();
  void ApplyFog();
  void BindTargetFramebuffer();
  bool EnsureFramebuffer(Texture* texture);
  // A texture made without pixels gets them at its first use: transparent black outside
  // written (the rectangle an upload is about to fill), or everywhere when null, so that
  // an upload of the whole texture is its only copy. Binds the texture when it acts.
  void DefineTexels(Texture* texture, const Rect* written = nullptr);
  // Clearing the rectangle r of the render target, less than the whole of it: a scissored
  // clear is drawn over every pixel by a rasterizer on the processor, while the texture's
  // memory is filled at a small part of the cost. Fills what it can of the buffers in mask
  // (colour to the colour 0xAARRGGBB, depth to z) and returns the buffers left to clear.
  unsigned FillForClear(const Rect& r, unsigned mask, uint32_t color, float z);
  void Forget(Texture* texture);
  bool ReadSurface(Surface* source, const Rect& rect, uint8_t* out, uint32_t pitch, Format format);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<GLFunctions> gl_;
  PresentParameters params_{};
  Caps caps_{};

  uint32_t renderStates_[RS_COUNT] = {};
  uint32_t stageStates_[kTextureStages][TSS_COUNT] = {};
  Matrix world_{}, view_{}, projection_{};
  Viewport viewport_{};
  // Lights by index: any index may be defined, as many as the game uses; of those switched
  // on, the first maxActiveLights in index order light the scene.
  struct LightSlot {
    Light light{};
    bool enabled = false;
  };
  std::map<uint32_t, LightSlot> lights_;
  Material material_{};
  Texture* textures_[kTextureStages] = {};
  uint32_t fvf_ = 0;

  std::unique_ptr<Surface> backBuffer_;
  unsigned backTexture_ = 0, backFramebuffer_ = 0, backDepth_ = 0;
  bool backDepthIsTexture_ = false;  // else backDepth_ is a render buffer
  // The internal format of textures with alpha (A8R8G8B8), set by ProbeColourFormat.
  int colourInternal_ = 0;
  int windowSize_[2] = {0, 0}, drawableSize_[2] = {0, 0};  // of the last BeginWindowDraw
  Surface* target_ = nullptr;
  bool targetDepth_ = false;
  bool inScene_ = false;

  std::vector<Texture*> liveTextures_;

  // Dirty flags of the OpenGL state that follows the stored states.
  enum : uint32_t {
    DIRTY_BLEND = 1, DIRTY_DEPTH = 2, DIRTY_ALPHATEST = 4, DIRTY_RASTER = 8, DIRTY_STAGE = 16,
    DIRTY_TRANSFORM = 32, DIRTY_LIGHTS = 64, DIRTY_FOG = 128, DIRTY_VIEWPORT = 256,
    DIRTY_TARGET = 512, DIRTY_TEXTURE = 1024, DIRTY_ALL = 0xFFFFFFFF,
  };
  uint32_t dirty_ = DIRTY_ALL;

  // The pending batch: its vertices and indices, written where OpenBatch says (mapped
  // buffer objects, or the vectors below), with the room there is.
  bool batchOpen_ = false;
  unsigned batchMode_ = 0;  // GL_POINTS, GL_LINES or GL_TRIANGLES
  uint32_t batchFvf_ = 0;
  // The texture and the states of stage 0 the batch is drawn with. Setting others does
  // not end the batch: the next draw does if they still differ, so a texture or a state
  // set and set back between draws (as a primitive that unbinds its texture at its end,
  // or a shape that wraps its texture while it is drawn) costs nothing.
  Texture* batchTexture_ = nullptr;
  uint32_t batchStageStates_[TSS_COUNT] = {};
  bool BatchStageDiffers() const;
  // Whether every fragment of the batch has alpha 1: its vertices' colours (or the lit
  // material's) and its texture, as its stage states combine them, all opaque. Then an
  // alpha test that passes alpha 1 is left out: it would drop nothing; and so is a blend
  // that gives the source colour at alpha 1: it would write the source as it is. The
  // rasterizer on the processor pays for either in every fragment.
  bool BatchAlphaIsOne() const;
  bool batchOpaqueVertices_ = true;  // every vertex colour of the batch has alpha 255
  bool alphaTestLeftOut_ = false;    // for the batch being drawn
  bool blendLeftOut_ = false;        // for the batch being drawn
  BatchVertex* batchVertexData_ = nullptr;
  uint32_t* batchIndexData_ = nullptr;
  size_t batchVertexCount_ = 0, batchIndexCount_ = 0;
  size_t batchVertexRoom_ = 0, batchIndexRoom_ = 0;
  bool batchMapped_ = false;
  std::vector<BatchVertex> batchVertices_;  // without buffer objects that can be mapped
  std::vector<uint32_t> batchIndices_;
  uint64_t drawCalls_ = 0;
  size_t unflushedVertices_ = 0;  // drawn since the last flush to the driver (Flush)
  size_t frameVertices_ = 0;      // drawn since the last present
  size_t partVertices_ = 1 << 12;  // a part of the frame (Flush): set by Present, at first the fewest
  // The two rings of buffer objects the batches are streamed through (0: none): the
  // bytes used since the storage was taken up, and the fence placed when it was left.
  struct BatchRing {
    unsigned vertexBuffer = 0, indexBuffer = 0;
    size_t vertexFill = 0, indexFill = 0;
    bool made = false;  // has storage
    void* fence = nullptr;
  };
  BatchRing rings_[2];
  int ring_ = 0;  // the one being filled
  bool mappingFailed_ = false;  // then the batches stay in program memory
};

}  // namespace platform::gfx
