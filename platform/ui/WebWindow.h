// A web page (an address, or a local HTML file) in a window of its own, shown by
// WebKitGTK: modally, until it ends, or beside the game, which goes on meanwhile. It
// ends after its delay, on Escape, through its close button or when the system closes
// it. Only one exists at a time: showing another closes the one before.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ToolWindow.h"

namespace platform {

struct RWebWindow {
  RToolWindowPlace place;    // a negative left or top: centred that way; width and height of the page
  uint32_t back_color = 0;   // 0x00BBGGRR, behind the page until it draws
  bool stop_on_key = true;   // Escape ends it
  bool close_button = true;  // a close button in the top right corner
  bool show_cursor = true;
  uint32_t delay_ms = 0;     // above 0: ends after that time
  // Shown in a message box (the application's title as its caption) when the page
  // cannot be shown.
  std::string failure_message;
};

// The address as the browser takes it: one with a scheme ("http:", "file:", "about:"...)
// as it is, one starting "www." as an http address, anything else the name of a local
// file (relative to the working folder, "\" as a separator), as a file address. Empty
// when that file does not exist: such a page cannot be shown.
std::string WebPageUri(const std::string& address);

// The message box of a page that cannot be shown (nothing for an empty message): GTK's
// own where GTK runs (it draws with its own fonts on any display), else the
// application's, which the automation seam answers when it is active.
void ReportWebPageFailure(const std::string& message);

enum class WebWindowResult {
  Ended,   // modal: the window has ended
  Opened,  // modeless: the window is open, and the call returned at once
  Failed,  // no display for the browser, or the page could not be loaded (the window is gone)
};

// Shows the page at the uri (WebPageUri). A page that fails gives the failure message
// once its window is gone; a modeless window's page may fail later, while the game runs.
WebWindowResult ShowWebWindow(const RWebWindow& window, const std::string& uri, bool modal);

// True while a modeless window is open; CloseWebWindow closes it (nothing when none is).
bool WebWindowOpen();
void CloseWebWindow();

}  // namespace platform
