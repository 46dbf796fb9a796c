#include "platform/modules/web/WebKitWindow.h"

#include <SDL2/SDL.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Signals.h"
#include "platform/modules/gtk/GtkMain.h"
#include "platform/modules/web/WebKitSession.h"

namespace platform {

namespace {

constexpr int kCloseSize = 24;
constexpr uint32_t kPumpInterval = 10;  // ms between the modeless window's turns

// The one window there is: its widgets, how it ends, and for a modeless one the timer
// that gives GTK its turns inside the game's message loop.
struct WebWindowState {
  GtkWidget* window = nullptr;
  guint timeout = 0;
  bool ended = false;
  bool failed = false;
  bool stop_on_key = true;
  std::string failure_message;
  std::unique_ptr<Timer> pump;
};

std::unique_ptr<WebWindowState> current;

void End(WebWindowState& s) {
  if (s.timeout != 0) g_source_remove(s.timeout);
  s.timeout = 0;
  if (s.window) gtk_widget_destroy(s.window);  // its destroy handler marks it ended
}

void OnDestroy(GtkWidget*, gpointer data) {
  auto& s = *static_cast<WebWindowState*>(data);
  s.window = nullptr;
  s.ended = true;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& s = *static_cast<WebWindowState*>(data);
  if (event->keyval != GDK_KEY_Escape || !s.stop_on_key) return FALSE;
  End(s);
  return TRUE;
}

void OnCloseClicked(GtkButton*, gpointer data) { End(*static_cast<WebWindowState*>(data)); }

gboolean OnTimeout(gpointer data) {
  auto& s = *static_cast<WebWindowState*>(data);
  s.timeout = 0;
  End(s);
  return G_SOURCE_REMOVE;
}

// The page's own load failing (a missing file, an unknown host, a refused connection):
// the page cannot be shown. A load that was only cancelled (another one started) is no
// failure.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  if (!WebLoadFailureCounts(error)) return FALSE;
  auto& s = *static_cast<WebWindowState*>(data);
  s.failed = true;
  End(s);
  return TRUE;  // no error page: the window is gone
}

void HideCursor(GtkWidget* widget, gpointer) {
  GdkWindow* w = gtk_widget_get_window(widget);
  if (!w) return;
  GdkCursor* blank = gdk_cursor_new_for_display(gdk_window_get_display(w), GDK_BLANK_CURSOR);
  gdk_window_set_cursor(w, blank);
  g_object_unref(blank);
}

GdkRectangle ScreenArea() {
  GdkRectangle area{0, 0, 640, 480};
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

GtkWidget* MakeWindow(const RWebWindow& w, const std::string& uri, WebWindowState& s) {
  const int width = w.place.width > 0 ? w.place.width : 1;
  const int height = w.place.height > 0 ? w.place.height : 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), w.place.caption.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_decorated(GTK_WINDOW(window), w.place.borderless ? FALSE : TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(window), w.place.on_top ? TRUE : FALSE);
  if (w.place.left < 0 && w.place.top < 0) {
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  } else {
    const GdkRectangle screen = ScreenArea();
    gtk_window_move(GTK_WINDOW(window), w.place.left >= 0 ? w.place.left : screen.x + (screen.width - width) / 2,
                    w.place.top >= 0 ? w.place.top : screen.y + (screen.height - height) / 2);
  }

  GtkWidget* view = NewThrowawayWebView(w.back_color);

  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), view);
  if (w.close_button) {
    GtkWidget* button = gtk_button_new_with_label("X");
    gtk_widget_set_size_request(button, kCloseSize, kCloseSize);
    gtk_widget_set_halign(button, GTK_ALIGN_END);
    gtk_widget_set_valign(button, GTK_ALIGN_START);
    gtk_widget_set_can_focus(button, FALSE);
    g_signal_connect(button, "clicked", G_CALLBACK(OnCloseClicked), &s);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), button);
  }
  gtk_container_add(GTK_CONTAINER(window), overlay);

  g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), &s);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), &s);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), &s);
  if (!w.show_cursor) {
    g_signal_connect_after(window, "realize", G_CALLBACK(HideCursor), nullptr);
    g_signal_connect_after(view, "realize", G_CALLBACK(HideCursor), nullptr);
  }
  if (w.delay_ms > 0) s.timeout = g_timeout_add(w.delay_ms, OnTimeout, &s);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return window;
}

// The modeless window's turn inside the game's loop; a page that failed to load is
// reported once its window is gone.
void PumpModeless() {
  PumpGtk();
  if (!current || !current->ended) return;
  const std::string failure = current->failed ? current->failure_message : std::string();
  current.reset();  // also the timer running this turn, which the loop allows
  ReportWebPageFailure(failure);
}

// Hands the game's window events to no one while the modal window lasts, as every modal
// window of the runner does; a request to quit ends the page.
void DropGameEvents(WebWindowState& s) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_QUIT) End(s);
}

bool HasScheme(const std::string& address) {
  // Two letters at least, so that a drive ("C:\page.html") is not taken for a scheme.
  const size_t colon = address.find(':');
  if (colon == std::string::npos || colon < 2 || !g_ascii_isalpha(address[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = address[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string WebKitPageUri(const std::string& address) {
  if (HasScheme(address)) return address;
  if (g_ascii_strncasecmp(address.c_str(), "www.", 4) == 0) return "http://" + address;
  const std::string path = TranslatePath(address);
  if (path.empty() || !FileExists(path)) return std::string();
  gchar* absolute = g_canonicalize_filename(path.c_str(), nullptr);
  gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr);
  std::string result = uri ? uri : "";
  g_free(uri);
  g_free(absolute);
  return result;
}

bool WebKitWindowOpen() { return current && !current->ended; }

void CloseWebKitWindow() {
  if (!current) return;
  End(*current);
  PumpGtk();
  current.reset();
}

WebWindowResult ShowWebKitWindow(const RWebWindow& w, const std::string& uri, bool modal) {
  CloseWebKitWindow();
  if (uri.empty() || !StartGtk()) {
    ReportWebPageFailure(w.failure_message);
    return WebWindowResult::Failed;
  }
  current = std::make_unique<WebWindowState>();
  WebWindowState& s = *current;
  s.stop_on_key = w.stop_on_key;
  s.window = MakeWindow(w, uri, s);
  if (!modal) {
    s.failure_message = w.failure_message;
    s.pump = std::make_unique<Timer>(kPumpInterval, true, PumpModeless);
    return WebWindowResult::Opened;
  }
  while (!s.ended && !StopRequested()) {  // a stop signal closes it as its close box
    PumpGtk();
    DropGameEvents(s);
    if (!s.ended) g_usleep(5000);
  }
  const bool page_failed = s.failed;
  current.reset();
  PumpGtk();
  if (!page_failed) return WebWindowResult::Ended;
  ReportWebPageFailure(w.failure_message);
  return WebWindowResult::Failed;
}

}  // namespace platform
