/*
 * Shows one picture in a window of its own, either in a blocking loop or as a form driven by the
 * application's events and a timer. Both ways share the same steps: EndsWindow judges an event,
 * UpdatePicture swaps in the caller's next picture and DrawFrame paints it. The last two need the
 * session's contexts current, so the form brackets them with Enter and Leave, while the modal loop
 * holds its session for the whole run.
 */
#include "platform/ui/PictureWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <vector>

#include "imgui.h"
#include "platform/app/App.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

namespace {

constexpr float kCloseSize = 24;
constexpr uint32_t kFormTurn = 30;  // ms between the frames of a window beside the game

// True when the event of the window (or the program's quit) ends it.
bool EndsWindow(const RPictureWindow& w, const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && w.stop_on_key) return true;
  if (e.type != SDL_MOUSEBUTTONDOWN) return false;
  // Any mouse button counts. In a window 200 wide the button takes x from 176 and y below 24, the
  // square DrawFrame paints.
  const bool on_close_button =
      w.close_button && e.button.x >= w.place.width - kCloseSize && e.button.y < kCloseSize;
  return on_close_button || w.stop_on_mouse;
}

// The picture's next state from the caller (a video's next picture) into the texture;
// sets done when the caller ends the window.
void UpdatePicture(const RPictureWindow& w, RDialogPicture& picture, GLuint& texture, bool& done) {
  // Once done is set the caller is not asked again. A false answer keeps the old texture; a true
  // one replaces it, even when the same call sets done.
  if (done || !w.update || !w.update(picture, done)) return;
  if (texture) glDeleteTextures(1, &texture);
  texture = MakePictureTexture(picture, false);
}

// One frame of the window, drawn with the session's contexts current.
void DrawFrame(ToolWindowSession& session, const RPictureWindow& w, const RDialogPicture& picture, GLuint texture) {
  const ImTextureID image = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
  // Whether the cursor shows over the window is the caller's choice, not ImGui's.
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  session.BeginFrame();
  const ImGuiIO& io = ImGui::GetIO();
  // The picture reaches the window's edges.
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, static_cast<float>(kPictureScrollBar));
  BeginWholeWindow("##picture", w.scroll ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoScrollbar);
  if (texture) {
    if (w.scroll) {
      const float margin = static_cast<float>(std::max(w.margin, 0));
      ImGui::SetCursorPos(ImVec2(margin, margin));
      ImGui::Image(image, ImVec2(static_cast<float>(picture.width), static_cast<float>(picture.height)));
      // Space below the picture. ImGui already puts ItemSpacing.y after the image, so with a
      // margin of 20 and a spacing of 4 the dummy is 16 high.
      ImGui::Dummy(ImVec2(0, std::max(margin - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
    } else {
      ImGui::GetWindowDrawList()->AddImage(
          image, ImVec2(static_cast<float>(w.left), static_cast<float>(w.top)),
          ImVec2(static_cast<float>(w.left + w.width), static_cast<float>(w.top + w.height)));
    }
  }
  if (w.close_button) {
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 a(io.DisplaySize.x - kCloseSize, 0), b(io.DisplaySize.x, kCloseSize);
    draw->AddRectFilled(a, b, IM_COL32(200, 200, 200, 255));
    draw->AddLine(ImVec2(a.x + 6, 6), ImVec2(b.x - 6, b.y - 6), IM_COL32(0, 0, 0, 255), 2);
    draw->AddLine(ImVec2(a.x + 6, b.y - 6), ImVec2(b.x - 6, 6), IM_COL32(0, 0, 0, 255), 2);
  }
  EndWholeWindow();
  ImGui::PopStyleVar();
  session.EndFrame(w.back_color);
}

}  // namespace

bool ShowPictureWindowModal(const RPictureWindow& w) {
  ToolWindowSession session(w.place, WindowLook::Own);
  if (!session.Ready()) return false;
  SDL_ShowCursor(w.show_cursor ? SDL_ENABLE : SDL_DISABLE);
  RDialogPicture picture = w.picture;
  GLuint texture = MakePictureTexture(picture, false);
  const uint32_t id = session.Id();
  // 0 stands for no time-out; with a delay of 2000 at tick 5000 the window ends at the first turn
  // from 7000 on.
  const Uint64 end = w.delay_ms > 0 ? SDL_GetTicks64() + w.delay_ms : 0;
  bool done = false;
  while (!done) {
    if (!WaitForModalEvent(w.update ? 5 : 20)) break;
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) done = true;
      if (EventWindowId(e) != id) continue;
      if (EndsWindow(w, e)) done = true;
      session.Feed(e);
    }
    if (end != 0 && SDL_GetTicks64() >= end) done = true;
    UpdatePicture(w, picture, texture, done);
    if (done) break;
    DrawFrame(session, w, picture, texture);
  }
  // The session's destructor runs only at return, so its context still exists for the delete.
  if (texture) glDeleteTextures(1, &texture);
  SDL_ShowCursor(SDL_ENABLE);
  if (w.closed) w.closed();
  return true;
}

// picture_ copies from w_, since window has been moved from; this relies on w_ being declared
// first. When the session is not ready, open_ stays false and the closed callback is not called.
PictureForm::PictureForm(RPictureWindow window) : w_(std::move(window)), picture_(w_.picture) {
  session_ = std::make_unique<ToolWindowSession>(w_.place, WindowLook::Own);
  if (!session_->Ready()) {
    session_.reset();  // gives back what was current
    return;
  }
  texture_ = MakePictureTexture(picture_, false);
  DrawFrame(*session_, w_, picture_, texture_);
  session_->Leave();
  id_ = session_->Id();
  end_ = w_.delay_ms > 0 ? SDL_GetTicks64() + w_.delay_ms : 0;
  open_ = true;
  App().AddEventSink(this);
  turn_ = std::make_unique<Timer>(kFormTurn, true, [this] { Turn(); });
}

PictureForm::~PictureForm() {
  Close();
  if (!session_) return;
  session_->Enter();
  if (texture_) glDeleteTextures(1, &texture_);
  session_.reset();  // gives back what was current before Enter
}

// Clearing open_ first makes a repeated call, even one from the closed callback, return at once.
// The window is only hidden; session and texture stay until the destructor.
void PictureForm::Close() {
  if (!open_) return;
  open_ = false;
  App().RemoveEventSink(this);
  turn_.reset();
  HideCursorWithin(false);
  SDL_HideWindow(session_->Window());
  if (w_.closed) w_.closed();
}

// The cursor state is saved only while cursor_outside_ is -1, so a second enter event cannot
// overwrite it with the hidden state.
void PictureForm::HideCursorWithin(bool inside) {
  if (inside && !w_.show_cursor && cursor_outside_ < 0) {
    cursor_outside_ = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_DISABLE);
  } else if (!inside && cursor_outside_ >= 0) {
    SDL_ShowCursor(cursor_outside_);
    cursor_outside_ = -1;
  }
}

bool PictureForm::TakeEvent(const SDL_Event& event) {
  if (!open_ || EventWindowId(event) != id_) return false;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_ENTER) HideCursorWithin(true);
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) HideCursorWithin(false);
  if (EndsWindow(w_, event)) {
    Close();
    return true;
  }
  session_->Enter();
  session_->Feed(event);
  session_->Leave();
  return true;
}

// Close comes after Leave and as the last step, so the closed callback runs outside the session's
// bracket and nothing here follows the timer's end.
void PictureForm::Turn() {
  bool done = end_ != 0 && SDL_GetTicks64() >= end_;
  session_->Enter();
  UpdatePicture(w_, picture_, texture_, done);
  if (!done) DrawFrame(*session_, w_, picture_, texture_);
  session_->Leave();
  if (done) Close();  // also the timer of this turn, which the loop allows
}

}  // namespace platform
