// What every web page of the runner shares, in a window of its own or drawn off screen
// for the game window: the throwaway session it runs in, and which failed loads mean the
// page cannot be shown. For the platform's web units only (it speaks GTK's types).
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

namespace platform {

// A new web view in a session of its own that keeps nothing on disk (no cookies, cache
// or storage left behind), showing the colour (0x00BBGGRR) behind the page until it
// draws. A floating widget, as GTK makes them.
GtkWidget* NewThrowawayWebView(uint32_t back_color);

// Whether a load that failed with this error leaves no page to show: a missing file, an
// unknown host, a refused connection do; a load cancelled because another one started
// does not.
bool WebLoadFailureCounts(const GError* error);

}  // namespace platform
