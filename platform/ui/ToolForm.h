// A tool window of the runner's own that stays open beside the game (the debugger and its
// information windows): a menu bar, a toolbar, a grid or a fixed-pitch text, and a status
// bar, drawn with Dear ImGui over an OpenGL context of its own inside the application's
// message loop. Its events go to it and never to the game. The caller describes the
// face (RToolFace) and is told which command, row or button was used.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ToolWindow.h"

namespace platform {

struct RToolCommand {
  std::string caption;   // "&" marks the accelerator letter
  std::string hint;
  std::string shortcut;  // "Ctrl+Alt+R", "Ctrl+A", "Delete", "Alt+F4"; empty for none
  bool enabled = true;
};

struct RToolMenu {
  std::string caption;
  std::vector<int> items;  // command indexes; -1 a separator
};

struct RToolFace {
  std::vector<RToolCommand> commands;
  std::vector<RToolMenu> menus;
  std::vector<int> toolbar;  // command indexes; -1 a separator
  // A grid: row 0 the header; or, without a grid, lines of fixed-pitch text.
  std::vector<std::array<std::string, 2>> grid;
  int selected_row = -1;
  int first_column_width = 136;
  std::vector<std::string> lines;
  std::vector<std::string> status;
  std::vector<int> status_widths;
};

struct RToolHandlers {
  std::function<void(int)> command;       // a menu item, toolbar button or shortcut
  std::function<void(int)> select_row;    // a grid row clicked
  std::function<void(int)> open_row;      // a grid row double-clicked
  std::function<void()> close;            // the window's close box
  bool close_on_escape = false;           // and Escape, when no menu is open
};

// A shortcut text against a key (SDL key code) and the modifiers held.
bool ShortcutMatches(const std::string& shortcut, int key, bool ctrl, bool alt, bool shift);

class ToolForm {
 public:
  // face is asked for the current face at every frame.
  ToolForm(RToolWindowPlace place, std::function<RToolFace()> face, RToolHandlers handlers);
  ~ToolForm();
  ToolForm(const ToolForm&) = delete;
  ToolForm& operator=(const ToolForm&) = delete;

  // Without a display (or through the automation seam) nothing is made or drawn.
  void Show();
  void Hide();
  bool Visible() const;
  void SetCaption(const std::string& caption);
  // Draws one frame now (the caller's refresh timer).
  void Redraw();

 private:
  class Window;
  std::unique_ptr<Window> window_;
};

}  // namespace platform
