// A web page laid out and drawn off screen by WebKitGTK (the web module, loaded with
// the first page), for a window that shows the
// page's pictures itself (the game window, while a web splash covers it). A new picture
// is taken whenever the page draws again; the pointer, its buttons and wheel and the
// keyboard of one SDL window are handed on to the page (in that window's client
// pixels, the page's own), so the page can be used. Like a page in a window of its own
// it runs in a throwaway session, and keeps nothing on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/ui/MessageDialog.h"

namespace platform {

class WebPageSurface;  // the module's page

class WebPageView : public EventSink {
 public:
  WebPageView();
  ~WebPageView() override;
  WebPageView(const WebPageView&) = delete;
  WebPageView& operator=(const WebPageView&) = delete;

  // Makes the page, width x height over the colour (0x00BBGGRR) until it draws, takes
  // the input of the SDL window input_window (and the events the automation seam posts,
  // which name no window) and starts loading the uri (WebPageUri). False when the web module
  // cannot be loaded or GTK cannot reach a display: nothing is made. A page open before is closed first.
  bool Open(const std::string& uri, int width, int height, uint32_t back_color, uint32_t input_window);
  void Close();
  bool IsOpen() const;

  // Lays the page out again at another size.
  void Resize(int width, int height);

  // GTK's turn; true when the page has drawn since the last call, and picture then holds
  // what it shows (0xFFRRGGBB words, width x height).
  bool Update(RDialogPicture& picture);

  // The page's own load failed (a missing file, an unknown host...): it cannot be shown.
  bool Failed() const;

  // Hands the input window's pointer, wheel and keys on to the page; never takes the
  // event, which goes on to the window's own handlers.
  bool TakeEvent(const SDL_Event& event) override;

 private:
  std::unique_ptr<WebPageSurface> page_;
};

}  // namespace platform
