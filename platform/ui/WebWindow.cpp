/*
 * Passes web window requests to the web module, loading it to resolve an address or show a page,
 * but only looking it up to ask about or close a window. Without the module, an address comes back
 * empty and showing a page fails with its message.
 */
#include "platform/ui/WebWindow.h"

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/modules/gtk/GtkModule.h"
#include "platform/modules/web/WebModule.h"

namespace platform {

namespace {

const RWebModule* Web() { return LoadModule<RWebModule>(kWebModuleInfo); }

// The module only when a page was asked for before: asking whether a window is open
// loads nothing.
const RWebModule* WebIfLoaded() { return LoadedModule<RWebModule>(kWebModuleInfo); }

}  // namespace

void ReportWebPageFailure(const std::string& message) {
  if (message.empty()) return;
  // Under automation GTK is skipped; otherwise ShowMessage is the fallback when its module does
  // not load or start.
  if (!AutomationActive()) {
    const RGtkModule* gtk = LoadModule<RGtkModule>(kGtkModuleInfo);
    if (gtk && gtk->start()) {
      gtk->message_box(App().Title(), message);
      return;
    }
  }
  ShowMessage(message);
}

std::string WebPageUri(const std::string& address) {
  const RWebModule* web = Web();
  return web ? web->page_uri(address) : std::string();
}

bool WebWindowOpen() {
  const RWebModule* web = WebIfLoaded();
  return web && web->window_open();
}

void CloseWebWindow() {
  if (const RWebModule* web = WebIfLoaded()) web->close_window();
}

WebWindowResult ShowWebWindow(const RWebWindow& window, const std::string& uri, bool modal) {
  if (const RWebModule* web = Web()) return web->show_window(window, uri, modal);
  // Reached only when the module cannot be loaded.
  ReportWebPageFailure(window.failure_message);
  return WebWindowResult::Failed;
}

}  // namespace platform
