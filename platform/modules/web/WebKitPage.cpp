/*
 * Shows a web page without a visible window: WebKitGTK runs it in an off-screen GTK window, Update
 * copies what it draws into a picture, and Forward turns SDL events into synthetic GDK events for
 * the view. One Page struct holds the state that the class shares with the GTK signal handlers.
 * Those handlers run when GTK gets a turn, which Update gives it through PumpGtk, so loading,
 * redrawing and failure all depend on Update being called again and again. OpenWebKitPage starts
 * GTK before it builds the page.
 */
#include "platform/modules/web/WebKitWindow.h"

#include <SDL2/SDL.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>

#include "platform/modules/gtk/GtkMain.h"
#include "platform/modules/web/WebKitSession.h"

namespace platform {

namespace {

// The window, the view and what they saw.
struct Page {
  GtkWidget* window = nullptr;  // the off-screen window holding the view
  GtkWidget* view = nullptr;
  // SDL's ID of the window whose events Forward accepts.
  uint32_t input_window = 0;
  // Kept at 1 or more by Resize, as the image and the pixel buffer are sized from them.
  int width = 1, height = 1;
  // 0x00BBGGRR, red in the low byte.
  uint32_t back_color = 0;
  // Starts true so that the first Update gives a picture even before the page draws.
  bool damaged = true;  // drawn since the last picture was taken
  // Set by OnLoadFailed and not cleared again.
  bool failed = false;
  double x = 0, y = 0;  // where the pointer was last seen
  guint buttons = 0;    // GDK masks of the buttons held
};


// FALSE lets GTK's other handlers see the damage too.
gboolean OnDamage(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Page*>(data)->damaged = true;
  return FALSE;
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  if (!WebLoadFailureCounts(error)) return FALSE;
  static_cast<Page*>(data)->failed = true;
  return TRUE;  // no error page: the splash ends
}

// Needs an open display, hence StartGtk before any page is made.
GdkSeat* Seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

// A new event of the page's view, as if from the seat's pointer or keyboard; delivered
// (and freed) by Deliver.
GdkEvent* NewEvent(const Page& page, GdkEventType type, bool keyboard, uint32_t time) {
  GdkEvent* e = gdk_event_new(type);
  GdkWindow* target = gtk_widget_get_window(page.view);
  // gdk_event_free drops a reference to the window, so the event must own one. A view not yet
  // realized has no window, and Deliver then discards the event.
  e->any.window = target ? GDK_WINDOW(g_object_ref(target)) : nullptr;
  e->any.send_event = TRUE;
  GdkDevice* device = keyboard ? gdk_seat_get_keyboard(Seat()) : gdk_seat_get_pointer(Seat());
  if (device) {
    gdk_event_set_device(e, device);
    gdk_event_set_source_device(e, device);
  }
  // GdkEvent is a union, and the time sits in a different member for each kind of event.
  switch (type) {
    case GDK_MOTION_NOTIFY: e->motion.time = time; break;
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: e->button.time = time; break;
    case GDK_SCROLL: e->scroll.time = time; break;
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: e->key.time = time; break;
    default: break;
  }
  return e;
}

void Deliver(GdkEvent* e) {
  if (e->any.window) gtk_main_do_event(e);
  gdk_event_free(e);
}

// SDL's KMOD_SHIFT, KMOD_CTRL and KMOD_ALT cover the left and right keys, so either one sets the
// mask.
guint ModifierMask(uint16_t mod) {
  guint state = 0;
  if (mod & KMOD_SHIFT) state |= GDK_SHIFT_MASK;
  if (mod & KMOD_CTRL) state |= GDK_CONTROL_MASK;
  if (mod & KMOD_ALT) state |= GDK_MOD1_MASK;
  if (mod & KMOD_CAPS) state |= GDK_LOCK_MASK;
  return state;
}

// The side buttons (8 and 9) give 0, so holding one does not show in the state of later events.
guint ButtonMask(guint button) {
  switch (button) {
    case 1: return GDK_BUTTON1_MASK;
    case 2: return GDK_BUTTON2_MASK;
    case 3: return GDK_BUTTON3_MASK;
    default: return 0;
  }
}

// SDL's buttons 1 left, 2 middle, 3 right, then the two side buttons; GDK's the same
// three and the side buttons as 8 and 9.
guint GdkButton(uint8_t button) { return button <= 3 ? button : button + 4u; }

void PointerEvent(Page& page, GdkEventType type, guint button, uint32_t time) {
  GdkEvent* e = NewEvent(page, type, false, time);
  // GDK's state is what was held just before the event, so Forward changes page.buttons only after
  // delivery.
  const guint state = ModifierMask(SDL_GetModState()) | page.buttons;
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.x = e->motion.x_root = page.x;
    e->motion.y = e->motion.y_root = page.y;
    e->motion.state = state;
  } else {
    e->button.x = e->button.x_root = page.x;
    e->button.y = e->button.y_root = page.y;
    e->button.button = button;
    e->button.state = state;
  }
  Deliver(e);
}

// A GDK scroll event with a direction carries no amount, so each notch is an event of its own.
void Scroll(Page& page, GdkScrollDirection direction, int notches, uint32_t time) {
  for (int i = 0; i < notches; ++i) {
    GdkEvent* e = NewEvent(page, GDK_SCROLL, false, time);
    e->scroll.x = e->scroll.x_root = page.x;
    e->scroll.y = e->scroll.y_root = page.y;
    e->scroll.direction = direction;
    e->scroll.state = ModifierMask(SDL_GetModState()) | page.buttons;
    Deliver(e);
  }
}

// The GDK key of a key that types no text of its own (the text of the others comes as
// SDL's text input, as the keyboard layout makes it), or of a printable key held with
// Control or Alt; 0 for the keys left to the text.
guint KeyvalOf(SDL_Keycode key, uint16_t mod) {
  // 0x20 to 0x7E are the printable ASCII keys. A plain 'a' gives 0 and arrives as text, while
  // Control+A gives the key 'a' so that shortcuts work. SDLK_DELETE is 0x7F, just outside the
  // range, and is handled below.
  if (key >= 0x20 && key < 0x7F)
    return (mod & (KMOD_CTRL | KMOD_ALT)) ? gdk_unicode_to_keyval(static_cast<guint32>(key)) : 0;
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return GDK_KEY_Return;
    case SDLK_ESCAPE: return GDK_KEY_Escape;
    case SDLK_BACKSPACE: return GDK_KEY_BackSpace;
    // GDK's name for Shift+Tab, which moves the focus backwards.
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab;
    case SDLK_DELETE: return GDK_KEY_Delete;
    case SDLK_INSERT: return GDK_KEY_Insert;
    case SDLK_HOME: return GDK_KEY_Home;
    case SDLK_END: return GDK_KEY_End;
    case SDLK_PAGEUP: return GDK_KEY_Page_Up;
    case SDLK_PAGEDOWN: return GDK_KEY_Page_Down;
    case SDLK_LEFT: return GDK_KEY_Left;
    case SDLK_RIGHT: return GDK_KEY_Right;
    case SDLK_UP: return GDK_KEY_Up;
    case SDLK_DOWN: return GDK_KEY_Down;
    case SDLK_LSHIFT: return GDK_KEY_Shift_L;
    case SDLK_RSHIFT: return GDK_KEY_Shift_R;
    case SDLK_LCTRL: return GDK_KEY_Control_L;
    case SDLK_RCTRL: return GDK_KEY_Control_R;
    case SDLK_LALT: return GDK_KEY_Alt_L;
    case SDLK_RALT: return GDK_KEY_Alt_R;
    default: break;
  }
  // Both libraries number F1 to F12 in sequence: F5 is SDLK_F1 + 4 and becomes GDK_KEY_F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return GDK_KEY_F1 + static_cast<guint>(key - SDLK_F1);
  return 0;
}

void KeyEvent(Page& page, GdkEventType type, guint keyval, guint state, uint32_t time) {
  GdkEvent* e = NewEvent(page, type, true, time);
  e->key.keyval = keyval;
  e->key.state = state;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // Finds a physical key that produces this keyval and takes the first match. A character that the
  // layout cannot type keeps keycode 0 and is still sent by its keyval.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count) &&
      count > 0) {
    e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    e->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  const gunichar c = gdk_keyval_to_unicode(keyval);
  gchar text[8] = {};
  // Control characters, such as those of Return and Backspace, leave the string empty.
  // g_unichar_to_utf8 writes at most 6 bytes and no terminator; the zeroed array supplies it.
  if (c >= 0x20 && c != 0x7F) g_unichar_to_utf8(c, text);
  // Must come from GLib's allocator, as gdk_event_free frees it with the event.
  e->key.string = g_strdup(text);
  e->key.length = static_cast<gint>(strlen(text));
  e->key.is_modifier = (keyval >= GDK_KEY_Shift_L && keyval <= GDK_KEY_Hyper_R) ? 1 : 0;
  Deliver(e);
}

// Each character typed, pressed and let go.
void TypeText(Page& page, const char* utf8, uint32_t time) {
  // g_utf8_next_char trusts the lead byte and could step past the end of malformed text, so such
  // text is dropped whole.
  if (!g_utf8_validate(utf8, -1, nullptr)) return;
  const guint state = ModifierMask(SDL_GetModState());
  for (const char* p = utf8; *p; p = g_utf8_next_char(p)) {
    const guint keyval = gdk_unicode_to_keyval(g_utf8_get_char(p));
    KeyEvent(page, GDK_KEY_PRESS, keyval, state, time);
    KeyEvent(page, GDK_KEY_RELEASE, keyval, state, time);
  }
}

// The view takes the keyboard, as a page in a window of its own that has the focus.
void Focus(Page& page) {
  // Grabbing makes the view the focus widget of its window, but no window system sends focus to an
  // off-screen window, so the focus event is made by hand. It needs the view's GdkWindow, so the
  // page must be shown first.
  gtk_widget_grab_focus(page.view);
  GdkEvent* e = gdk_event_new(GDK_FOCUS_CHANGE);
  GdkWindow* target = gtk_widget_get_window(page.view);
  if (!target) {
    gdk_event_free(e);
    return;
  }
  e->focus_change.window = GDK_WINDOW(g_object_ref(target));
  e->focus_change.send_event = TRUE;
  e->focus_change.in = TRUE;
  if (GdkDevice* keyboard = gdk_seat_get_keyboard(Seat())) gdk_event_set_device(e, keyboard);
  gtk_widget_send_focus_change(page.view, e);
  gdk_event_free(e);
}

// 0 stands for an event of another type; Forward lets it through its window test and then ignores
// it.
uint32_t EventWindow(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    default: return 0;
  }
}

class WebKitPage final : public WebPageSurface {
 public:
  WebKitPage(const std::string& uri, int width, int height, uint32_t back_color, uint32_t input_window) {
    Page& p = page_;
    p.input_window = input_window;
    p.back_color = back_color;
    p.window = gtk_offscreen_window_new();
    p.view = NewThrowawayWebView(back_color);
    // The container takes over the floating view, so destroying the window also destroys the view.
    gtk_container_add(GTK_CONTAINER(p.window), p.view);
    Resize(width, height);
    // Connected before the load starts, so that no early failure is missed.
    g_signal_connect(p.window, "damage-event", G_CALLBACK(OnDamage), &p);
    g_signal_connect(p.view, "load-failed", G_CALLBACK(OnLoadFailed), &p);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(p.view), uri.c_str());
    gtk_widget_show_all(p.window);
    Focus(p);
  }

  ~WebKitPage() override {
    // The handlers hold a pointer to page_, so they go first, while both widgets still exist;
    // destroying the window could otherwise call them.
    g_signal_handlers_disconnect_by_data(page_.view, &page_);
    g_signal_handlers_disconnect_by_data(page_.window, &page_);
    gtk_widget_destroy(page_.window);
    PumpGtk();  // the page's process is told to end
  }

  // A copy would leave the handlers pointing at the first object's page_.
  WebKitPage(const WebKitPage&) = delete;
  WebKitPage& operator=(const WebKitPage&) = delete;

  bool Failed() const override { return page_.failed; }

  void Resize(int width, int height) override {
    page_.width = std::max(width, 1);
    page_.height = std::max(height, 1);
    gtk_widget_set_size_request(page_.view, page_.width, page_.height);
    gtk_window_resize(GTK_WINDOW(page_.window), page_.width, page_.height);
    // The next Update then gives a picture of the new size even if the page has not redrawn.
    page_.damaged = true;
  }

  // True when a new picture was stored; on false the caller's picture is left as it was.
  bool Update(RDialogPicture& picture) override {
    PumpGtk();
    Page& p = page_;
    if (!p.damaged) return false;
    // Cleared before drawing, so that damage reported from here on counts for the next picture.
    p.damaged = false;
    // The view drawn by itself, over its colour where the page has not drawn (yet), never
    // the window's own background.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
    cairo_t* cr = cairo_create(image);
    // For example 0x00336699 gives red 0x99 (0.6), green 0x66 (0.4) and blue 0x33 (0.2).
    cairo_set_source_rgb(cr, (p.back_color & 0xFF) / 255.0, ((p.back_color >> 8) & 0xFF) / 255.0,
                         ((p.back_color >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);
    gtk_widget_draw(p.view, cr);
    cairo_destroy(cr);
    // Drawing the view can leave another GL context current, and the game's own drawing needs
    // SDL's.
    RestoreSdlGLContext();
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Cairo reports failure through an error surface, not a null pointer, so the status is what
    // tells.
    const bool ok = data && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (ok) {
      picture.width = p.width;
      picture.height = p.height;
      picture.keyed = false;
      picture.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
      for (int y = 0; y < p.height; ++y) {
        // Rows are stepped by cairo's stride in bytes, while the output is packed at exactly width
        // pixels a row.
        const auto* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        uint32_t* out = picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
        // RGB24 leaves the top byte undefined, so it is set to opaque. The colour 0x00336699 above
        // comes out as 0xFF996633, red now in the high colour byte.
        for (int x = 0; x < p.width; ++x) out[x] = 0xFF000000u | row[x];
      }
    }
    cairo_surface_destroy(image);
    return ok;
  }

  void Forward(const SDL_Event& event) override {
    const uint32_t window = EventWindow(event);
    if (window != 0 && window != page_.input_window) return;
    Page& p = page_;
    switch (event.type) {
      case SDL_MOUSEMOTION:
        // Kept for the wheel, whose scroll events are placed where the pointer was last seen.
        p.x = event.motion.x;
        p.y = event.motion.y;
        PointerEvent(p, GDK_MOTION_NOTIFY, 0, event.motion.timestamp);
        break;
      case SDL_MOUSEBUTTONDOWN: {
        p.x = event.button.x;
        p.y = event.button.y;
        const guint button = GdkButton(event.button.button);
        PointerEvent(p, GDK_BUTTON_PRESS, button, event.button.timestamp);
        // GDK reports a double click as an extra event after the ordinary second press.
        if (event.button.clicks == 2) PointerEvent(p, GDK_2BUTTON_PRESS, button, event.button.timestamp);
        // After the press is delivered, so its state lacks this button; the release below still
        // includes it.
        p.buttons |= ButtonMask(button);
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        p.x = event.button.x;
        p.y = event.button.y;
        const guint button = GdkButton(event.button.button);
        PointerEvent(p, GDK_BUTTON_RELEASE, button, event.button.timestamp);
        p.buttons &= ~ButtonMask(button);
        break;
      }
      case SDL_MOUSEWHEEL: {
        int dy = event.wheel.y, dx = event.wheel.x;
        // SDL reports reversed amounts under natural scrolling; negating them restores the usual
        // signs.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
          dy = -dy;
          dx = -dx;
        }
        // SDL counts up and right as positive, so y = -3 becomes three scrolls down.
        if (dy != 0) Scroll(p, dy > 0 ? GDK_SCROLL_UP : GDK_SCROLL_DOWN, std::abs(dy), event.wheel.timestamp);
        if (dx != 0) Scroll(p, dx > 0 ? GDK_SCROLL_RIGHT : GDK_SCROLL_LEFT, std::abs(dx), event.wheel.timestamp);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A keyval of 0 is skipped because SDL_TEXTINPUT brings that character; sending both would
        // type it twice.
        if (const guint keyval = KeyvalOf(event.key.keysym.sym, event.key.keysym.mod))
          KeyEvent(p, event.type == SDL_KEYDOWN ? GDK_KEY_PRESS : GDK_KEY_RELEASE, keyval,
                   ModifierMask(event.key.keysym.mod) | p.buttons, event.key.timestamp);
        break;
      case SDL_TEXTINPUT:
        TypeText(p, event.text.text, event.text.timestamp);
        break;
      default:
        break;
    }
  }

 private:
  // The signal handlers are given its address, so it must stay in place while they are connected.
  Page page_;
};

}  // namespace

// A returned page is only starting to load; a failure shows later through Failed.
std::unique_ptr<WebPageSurface> OpenWebKitPage(const std::string& uri, int width, int height, uint32_t back_color,
                                               uint32_t input_window) {
  if (!StartGtk()) return nullptr;
  return std::make_unique<WebKitPage>(uri, width, height, back_color, input_window);
}

}  // namespace platform
