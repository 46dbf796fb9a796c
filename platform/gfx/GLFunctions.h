// The OpenGL entry points beyond 1.1 that the device uses (frame buffers, texture units),
// looked up through SDL once a context exists. Frame-buffer objects come from the core
// names or the EXT extension, whichever the driver offers.
#pragma once

#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>

namespace platform::gfx {

struct GLFunctions {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
  PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;      // may stay null
  PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr;  // may stay null
  // Copies between frame buffers (the present); may stay null.
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  // Fills a rectangle of a texture with one value; may stay null.
  PFNGLCLEARTEXSUBIMAGEPROC ClearTexSubImage = nullptr;
  // Buffer objects that can be mapped, for streaming the batches; without them the
  // batches are drawn from program memory.
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLBUFFERDATAPROC BufferData = nullptr;
  PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;
  // Tells which part of a mapped range was written; may stay null.
  PFNGLFLUSHMAPPEDBUFFERRANGEPROC FlushMappedBufferRange = nullptr;
  PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;
  PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;  // may stay null
  // Fences, to take a ring of buffers up again without new storage; may stay null.
  PFNGLFENCESYNCPROC FenceSync = nullptr;
  PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
  PFNGLDELETESYNCPROC DeleteSync = nullptr;
  bool HasFences() const { return FenceSync && ClientWaitSync && DeleteSync; }
  bool HasBuffers() const {
    return GenBuffers && DeleteBuffers && BindBuffer && BufferData && MapBufferRange && UnmapBuffer;
  }

  // Looks every entry up in the current context; false when a required one is missing.
  bool Load();
};

}  // namespace platform::gfx
