/*
 * Builds web views whose session lives only in memory, and tells load errors that end a page from
 * mere cancellations.
 */
#include "platform/modules/web/WebKitSession.h"

#include <webkit2/webkit2.h>

namespace platform {

GtkWidget* NewThrowawayWebView(uint32_t back_color) {
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* view = webkit_web_view_new_with_context(context);
  // The view keeps its own reference, so the context lives as long as the view needs it.
  g_object_unref(context);
  const GdkRGBA back{(back_color & 0xFF) / 255.0, ((back_color >> 8) & 0xFF) / 255.0,
                     ((back_color >> 16) & 0xFF) / 255.0, 1.0};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &back);
  return view;
}

bool WebLoadFailureCounts(const GError* error) {
  return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

}  // namespace platform
