// The web module (libqv_web.so): pages shown by WebKitGTK, in a window of their own
// (platform/ui/WebWindow.h) or drawn off screen for the game window
// (platform/ui/WebPageView.h), whose contracts each entry keeps. It runs inside the GTK
// module's GTK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <SDL2/SDL_events.h>

#include "platform/os/Modules.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/WebWindow.h"

namespace platform {

// An open off-screen page; closed when destroyed.
class WebPageSurface {
 public:
  virtual ~WebPageSurface() = default;
  virtual void Resize(int width, int height) = 0;
  virtual bool Update(RDialogPicture& picture) = 0;
  virtual bool Failed() const = 0;
  // Hands the event on to the page when it is the input window's (or names none).
  virtual void Forward(const SDL_Event& event) = 0;
};

struct RWebModule {
  RModuleHeader header;
  std::string (*page_uri)(const std::string& address);  // WebPageUri
  WebWindowResult (*show_window)(const RWebWindow& window, const std::string& uri, bool modal);
  bool (*window_open)();
  void (*close_window)();
  // The page, loading; null when GTK cannot reach a display.
  std::unique_ptr<WebPageSurface> (*open_page)(const std::string& uri, int width, int height, uint32_t back_color,
                                               uint32_t input_window);
};

inline constexpr RModuleInfo kWebModuleInfo{"web", "web pages", "libwebkit2gtk-4.1-0"};

}  // namespace platform
