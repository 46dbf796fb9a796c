/*
 * Runs a tool window with its own SDL window, OpenGL context and ImGui context beside the game's.
 * The caller supplies a function that returns the window's present content and a set of handlers;
 * Redraw asks for that content, draws one frame of it and reports what was clicked. Events arrive
 * through TakeEvent, which treats close, Escape and shortcuts itself, hands the rest to ImGui and
 * redraws. Drawing switches to the window's contexts for a short scope and back, so that handlers
 * run with the caller's contexts.
 */
#include "platform/ui/ToolForm.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cctype>

#include "backends/imgui_impl_opengl2.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Theme.h"

namespace platform {

// Modifier prefixes are peeled off in whatever order they stand, then the rest is compared as
// Delete, a function key or a single character. "Ctrl+Shift+S" leaves "S" and matches the key s
// with Ctrl and Shift down and Alt up. An empty or unknown shortcut matches nothing.
bool ShortcutMatches(const std::string& shortcut, int key, bool ctrl, bool alt, bool shift) {
  if (shortcut.empty()) return false;
  bool want_ctrl = false, want_alt = false, want_shift = false;
  std::string rest = shortcut;
  for (;;) {
    if (rest.rfind("Ctrl+", 0) == 0) want_ctrl = true, rest.erase(0, 5);
    else if (rest.rfind("Alt+", 0) == 0) want_alt = true, rest.erase(0, 4);
    else if (rest.rfind("Shift+", 0) == 0) want_shift = true, rest.erase(0, 6);
    else break;
  }
  // Exact in both directions, so Ctrl+F5 does not also set off a command whose shortcut is F5.
  if (want_ctrl != ctrl || want_alt != alt || want_shift != shift) return false;
  if (rest == "Delete") return key == SDLK_DELETE;
  if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
    const int n = std::stoi(rest.substr(1));
    // SDL numbers F1 to F12 in a row, so "F5" becomes SDLK_F1 + 4.
    return n >= 1 && n <= 12 && key == SDLK_F1 + (n - 1);
  }
  if (rest.size() == 1) return key == std::tolower(static_cast<unsigned char>(rest[0]));
  return false;
}

// Owns the window and its two contexts, which are made together. A null window_ means that none
// exists and no events are received.
class ToolForm::Window : public EventSink {
 public:
  Window(RToolWindowPlace place, std::function<RToolFace()> face, RToolHandlers handlers)
      : place_(std::move(place)), face_(std::move(face)), handlers_(std::move(handlers)) {}
  ~Window() override {
    if (!window_) return;
    // Unregistered first, so that no event reaches a window half taken apart.
    App().RemoveEventSink(this);
    // Both backends must shut down with this window's contexts current, as they free what they
    // hold there.
    Current current(*this);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    // Leaves before the contexts are destroyed; the scope's end would otherwise switch only after
    // they are gone.
    current.Leave();
    ImGui::DestroyContext(imgui_);
    SDL_GL_DeleteContext(gl_);
    SDL_DestroyWindow(window_);
  }

  // Makes the window once and puts back the contexts that were current before. False without SDL
  // video, in an automated run or when SDL refuses; a later Show tries again.
  bool Make() {
    if (window_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || AutomationActive()) return false;
    SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous_context = SDL_GL_GetCurrentContext();
    ImGuiContext* previous_imgui = ImGui::GetCurrentContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (place_.on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (place_.sizeable) flags |= SDL_WINDOW_RESIZABLE;
    const int x = place_.left >= 0 ? place_.left : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = place_.top >= 0 ? place_.top : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window_ = SDL_CreateWindow(place_.caption.c_str(), x, y, place_.width, place_.height, flags);
    if (!window_) return false;
    // SDL takes no minimum of zero, so a side without one gets 1: 200 by 0 becomes 200 by 1.
    if (place_.min_width > 0 || place_.min_height > 0)
      SDL_SetWindowMinimumSize(window_, std::max(place_.min_width, 1), std::max(place_.min_height, 1));
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    // After the context is current and before its first frame, when the atlas is still open to new
    // fonts.
    ApplyTheme();
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL2_Init();
    ImGui::SetCurrentContext(previous_imgui);
    if (previous_window && previous_context) SDL_GL_MakeCurrent(previous_window, previous_context);
    id_ = SDL_GetWindowID(window_);
    App().AddEventSink(this);
    return true;
  }

  void Show() {
    // Set even when no window can be made, so Visible tells what was asked for, not what is on the
    // screen.
    visible_ = true;
    if (!Make()) return;
    SDL_ShowWindow(window_);
    Redraw();
  }
  void Hide() {
    visible_ = false;
    if (window_) SDL_HideWindow(window_);
  }
  bool Visible() const { return visible_; }
  void SetCaption(const std::string& caption) {
    place_.caption = caption;
    if (window_) SDL_SetWindowTitle(window_, caption.c_str());
  }

  // True means the event was used up here; events of other windows are passed back with false.
  bool TakeEvent(const SDL_Event& event) override {
    if (!window_ || EventWindowId(event) != id_) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      if (handlers_.close) handlers_.close();
      return true;
    }
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE &&
        !(event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT))) {
      // Closes the open menu, else (where the caller says so) the window: the next
      // frame decides, as only it knows whether a menu is open.
      escape_ = true;
      Redraw();
      Redraw();  // a menu closed in a frame is still drawn in it
      return true;
    }
    if (event.type == SDL_KEYDOWN) {
      const Uint16 mod = event.key.keysym.mod;
      // Fetched anew for the key, so the enabled states are the present ones. The first enabled
      // match wins; a key that matches only disabled commands goes on to ImGui.
      const RToolFace face = face_();
      for (size_t i = 0; i < face.commands.size(); ++i) {
        if (face.commands[i].enabled &&
            ShortcutMatches(face.commands[i].shortcut, event.key.keysym.sym, mod & KMOD_CTRL, mod & KMOD_ALT,
                            mod & KMOD_SHIFT)) {
          if (handlers_.command) handlers_.command(static_cast<int>(i));
          return true;
        }
      }
    }
    {
      // The scope ends before Redraw, which saves the current contexts itself; inside this scope
      // it would save this window's own and run the handlers with them.
      Current current(*this);
      ImGui_ImplSDL2_ProcessEvent(&event);
    }
    Redraw();
    return true;
  }

  // Draws one frame if the window exists and is shown. What the player did comes back from Draw as
  // indexes, with -1 for nothing, and is handed to the handlers only after the contexts are
  // restored.
  void Redraw() {
    if (!window_ || !visible_) return;
    int clicked = -1, selected = -1, opened = -1;
    bool closing = false;
    {
      Current current(*this);
      ImGui_ImplOpenGL2_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      UseWindowPointer(window_);
      ImGui::NewFrame();
      Draw(face_(), clicked, selected, opened);
      // Escape that no open menu took closes the window, where its caller says so.
      closing = escape_ && handlers_.close_on_escape && handlers_.close;
      // Dropped after one frame, so an Escape that no menu took does not close a menu opened
      // later.
      escape_ = false;
      if (closing) {
        ImGui::EndFrame();
      } else {
        ImGui::Render();
        const ImGuiIO& io = ImGui::GetIO();
        glViewport(0, 0, static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
        glClearColor(static_cast<float>(THEME_FACE & 0xFF) / 255.0f, static_cast<float>((THEME_FACE >> 8) & 0xFF) / 255.0f,
                     static_cast<float>((THEME_FACE >> 16) & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window_);
      }
    }
    if (closing) {
      handlers_.close();
      return;
    }
    // The handlers run with the game's context current again: they may run steps.
    if (selected >= 0 && handlers_.select_row) handlers_.select_row(selected);
    // A double click sets both, so the row is selected before it is opened.
    if (opened >= 0 && handlers_.open_row) handlers_.open_row(opened);
    if (clicked >= 0 && handlers_.command) handlers_.command(clicked);
  }

 private:
  // This window's drawing and ImGui contexts for the time of a scope.
  class Current {
   public:
    explicit Current(Window& w)
        : window_(SDL_GL_GetCurrentWindow()), gl_(SDL_GL_GetCurrentContext()), imgui_(ImGui::GetCurrentContext()) {
      SDL_GL_MakeCurrent(w.window_, w.gl_);
      ImGui::SetCurrentContext(w.imgui_);
    }
    ~Current() { Leave(); }
    void Leave() {
      // Lets the destructor follow an early Leave without switching again.
      if (left_) return;
      left_ = true;
      ImGui::SetCurrentContext(imgui_);
      // With no earlier window or context there is nothing to go back to, and this one stays
      // current.
      if (window_ && gl_) SDL_GL_MakeCurrent(window_, gl_);
    }

   private:
    SDL_Window* window_;
    SDL_GLContext gl_;
    ImGuiContext* imgui_;
    bool left_ = false;
  };

  static void Hint(const std::string& hint) {
    if (!hint.empty() && ImGui::IsItemHovered()) {
      const std::string shown = DisplayText(hint);
      ImGui::SetTooltip("%s", shown.c_str());
    }
  }

  // Builds the frame from the top down: menu bar, toolbar, then grid or text lines, then status
  // parts. It only records what was clicked and calls no handler.
  void Draw(const RToolFace& face, int& clicked, int& selected, int& opened) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (!face.menus.empty()) flags |= ImGuiWindowFlags_MenuBar;
    ImGui::Begin("##tool_form", nullptr, flags);
    if (!face.menus.empty() && ImGui::BeginMenuBar()) {
      for (const RToolMenu& menu : face.menus) {
        const std::string title = DisplayText(CaptionText(menu.caption));
        if (!ImGui::BeginMenu(title.c_str())) continue;
        if (escape_) {
          ImGui::CloseCurrentPopup();
          escape_ = false;
        }
        for (int item : menu.items) {
          if (item < 0 || item >= static_cast<int>(face.commands.size())) {
            ImGui::Separator();
            continue;
          }
          const RToolCommand& c = face.commands[static_cast<size_t>(item)];
          // ImGui hides what follows "##" but counts it in the identity, so equal captions stay
          // separate items.
          const std::string label = DisplayText(CaptionText(c.caption)) + "##" + std::to_string(item);
          if (ImGui::MenuItem(label.c_str(), c.shortcut.empty() ? nullptr : c.shortcut.c_str(), false, c.enabled))
            clicked = item;
        }
        ImGui::EndMenu();
      }
      ImGui::EndMenuBar();
    }
    // The toolbar's buttons in rows as wide as the window: one that would not fit
    // beside the one before starts the next row.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right_edge = ImGui::GetWindowContentRegionMax().x;
    auto is_separator = [&](int item) { return item < 0 || item >= static_cast<int>(face.commands.size()); };
    auto shown_caption = [&](int item) {
      if (is_separator(item)) return std::string("|");
      std::string shown = DisplayText(CaptionText(face.commands[static_cast<size_t>(item)].caption));
      // "Open ..." shows as "Open"; the length test keeps the subtraction from going below zero.
      if (shown.size() > 3 && shown.compare(shown.size() - 4, 4, " ...") == 0) shown.resize(shown.size() - 4);
      return shown;
    };
    auto width_of = [&](int item) {
      return ImGui::CalcTextSize(shown_caption(item).c_str()).x + (is_separator(item) ? 0 : 2 * style.FramePadding.x);
    };
    bool first = true;
    for (size_t k = 0; k < face.toolbar.size(); ++k) {
      const int item = face.toolbar[k];
      const bool separator = is_separator(item);
      // A separator goes with the button after it: where that starts a row, the row
      // break stands in for the separator.
      float width = width_of(item);
      if (separator && k + 1 < face.toolbar.size()) width += style.ItemSpacing.x + width_of(face.toolbar[k + 1]);
      if (!first) {
        // Item positions are on the screen, so the window's position is taken off to compare with
        // right_edge.
        const float after = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + style.ItemSpacing.x;
        if (after + width <= right_edge) ImGui::SameLine();
        else if (separator) continue;
      } else if (separator) {
        // A separator with no button before it is left out.
        continue;
      }
      first = false;
      if (separator) {
        ImGui::TextUnformatted("|");
        continue;
      }
      const std::string shown = shown_caption(item);
      const RToolCommand& c = face.commands[static_cast<size_t>(item)];
      const std::string label = shown + "##tb" + std::to_string(item);
      if (!c.enabled) ImGui::BeginDisabled();
      if (ImGui::SmallButton(label.c_str())) clicked = item;
      if (!c.enabled) ImGui::EndDisabled();
      Hint(c.hint);
    }
    // Passed below as a negative height, it keeps this much free at the bottom; 0 gives the table
    // or text the rest of the window.
    const float status_height = face.status.empty() ? 0 : ImGui::GetFrameHeightWithSpacing();
    // A grid takes the place of the lines. Its row 0 holds the headings, so selected_row and the
    // reported rows count from 1.
    if (!face.grid.empty()) {
      const ImGuiTableFlags table = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable |
                                    ImGuiTableFlags_ScrollY;
      if (ImGui::BeginTable("##grid", 2, table, ImVec2(0, -status_height))) {
        ImGui::TableSetupColumn(DisplayText(face.grid[0][0]).c_str(), ImGuiTableColumnFlags_WidthFixed,
                                static_cast<float>(face.first_column_width));
        ImGui::TableSetupColumn(DisplayText(face.grid[0][1]).c_str(), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        for (size_t row = 1; row < face.grid.size(); ++row) {
          ImGui::TableNextRow();
          ImGui::TableSetColumnIndex(0);
          const std::string expression = DisplayText(face.grid[row][0]) + "##row" + std::to_string(row);
          const bool is_selected = static_cast<int>(row) == face.selected_row;
          if (ImGui::Selectable(expression.c_str(), is_selected,
                                ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
            selected = static_cast<int>(row);
            if (ImGui::IsMouseDoubleClicked(0)) opened = static_cast<int>(row);
          }
          ImGui::TableSetColumnIndex(1);
          const std::string value = DisplayText(face.grid[row][1]);
          ImGui::TextUnformatted(value.c_str());
        }
        ImGui::EndTable();
      }
    } else {
      ImGui::BeginChild("##text", ImVec2(0, -status_height), true, ImGuiWindowFlags_AlwaysVerticalScrollbar);
      ImGui::PushFont(ThemeFixedFont());
      for (const std::string& line : face.lines) {
        const std::string shown = DisplayText(line);
        ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
      }
      ImGui::PopFont();
      ImGui::EndChild();
    }
    // Each later part starts where the widths before it add up, with 100 for a missing one: a
    // single width of 80 puts the second and third parts at 80 and 180.
    float x = 0;
    for (size_t i = 0; i < face.status.size(); ++i) {
      if (i > 0) ImGui::SameLine(x);
      const std::string shown = DisplayText(face.status[i]);
      ImGui::TextUnformatted(shown.c_str());
      x += static_cast<float>(i < face.status_widths.size() ? face.status_widths[i] : 100);
    }
    ImGui::End();
  }

  RToolWindowPlace place_;
  std::function<RToolFace()> face_;
  RToolHandlers handlers_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  uint32_t id_ = 0;
  bool visible_ = false;
  bool escape_ = false;  // Escape pressed, not yet taken by a menu
};

ToolForm::ToolForm(RToolWindowPlace place, std::function<RToolFace()> face, RToolHandlers handlers)
    : window_(std::make_unique<Window>(std::move(place), std::move(face), std::move(handlers))) {}
// Defined here, where Window is a complete type, as unique_ptr needs to delete it.
ToolForm::~ToolForm() = default;
void ToolForm::Show() { window_->Show(); }
void ToolForm::Hide() { window_->Hide(); }
bool ToolForm::Visible() const { return window_->Visible(); }
void ToolForm::SetCaption(const std::string& caption) { window_->SetCaption(caption); }
void ToolForm::Redraw() { window_->Redraw(); }

}  // namespace platform
