/*
 * Fills the table of OpenGL function pointers by asking SDL for each name, with an older extension
 * name as second choice where one is given. Load needs a current context and sorts the entries
 * into two groups: required ones decide its result, optional ones may stay null without failing
 * it. Callers must therefore test an optional pointer, or HasBuffers and HasFences, before use.
 */
#include "platform/gfx/GLFunctions.h"

#include <SDL2/SDL.h>

namespace platform::gfx {

namespace {

// F is deduced from the member, so the untyped address is cast to that entry's own signature. A
// null fallback means there is no second name to try.
template <typename F>
bool Find(F& target, const char* name, const char* fallback) {
  target = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  if (!target && fallback) target = reinterpret_cast<F>(SDL_GL_GetProcAddress(fallback));
  return target != nullptr;
}

}  // namespace

bool GLFunctions::Load() {
  bool ok = true;
  // The &= does not short-circuit, so the remaining entries are still looked up after one is
  // missing.
  ok &= Find(GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
  ok &= Find(DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
  ok &= Find(BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
  ok &= Find(FramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
  ok &= Find(FramebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
  ok &= Find(CheckFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
  ok &= Find(GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
  ok &= Find(DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
  ok &= Find(BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
  ok &= Find(RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
  ok &= Find(ActiveTexture, "glActiveTexture", "glActiveTextureARB");
  ok &= Find(ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
  Find(BlendEquation, "glBlendEquation", "glBlendEquationEXT");
  Find(ProvokingVertex, "glProvokingVertex", "glProvokingVertexEXT");
  // Either extension is enough. With neither, the lookup is skipped and a fresh table keeps
  // BlitFramebuffer null.
  if (SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") || SDL_GL_ExtensionSupported("GL_EXT_framebuffer_blit"))
    Find(BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
  // Entry points are found by name even where the driver lacks them: the context is asked.
  if (SDL_GL_ExtensionSupported("GL_ARB_clear_texture")) Find(ClearTexSubImage, "glClearTexSubImage", nullptr);
  // Results are dropped from here on: HasBuffers and HasFences later test each group as a whole.
  Find(GenBuffers, "glGenBuffers", "glGenBuffersARB");
  Find(DeleteBuffers, "glDeleteBuffers", "glDeleteBuffersARB");
  Find(BindBuffer, "glBindBuffer", "glBindBufferARB");
  Find(BufferData, "glBufferData", "glBufferDataARB");
  Find(MapBufferRange, "glMapBufferRange", nullptr);
  Find(FlushMappedBufferRange, "glFlushMappedBufferRange", nullptr);
  Find(UnmapBuffer, "glUnmapBuffer", "glUnmapBufferARB");
  Find(DrawRangeElements, "glDrawRangeElements", "glDrawRangeElementsEXT");
  Find(FenceSync, "glFenceSync", nullptr);
  Find(ClientWaitSync, "glClientWaitSync", nullptr);
  Find(DeleteSync, "glDeleteSync", nullptr);
  return ok;
}

}  // namespace platform::gfx
