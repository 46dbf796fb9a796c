/*
 * Shows GTK's file, folder, colour, question and message dialogs, each call blocking until its
 * dialog is closed. The choosers run under a StopWatch, so a stop request ends them as cancelled,
 * and their output argument changes only when the result is Chosen. Every dialog is released
 * before GTK is pumped, so that it is gone from the screen when the caller goes on.
 */
#include "platform/modules/gtk/GtkDialogs.h"

#include <gtk/gtk.h>

#include <cmath>
#include <vector>

#include "platform/os/Signals.h"
#include "platform/modules/gtk/GtkMain.h"

namespace platform {

namespace {

// While it lives, a stop request (a stop signal) closes the running dialog as Cancel
// would, within a tenth of a second.
class StopWatch {
 public:
  // The timer fires from the main loop that the running dialog turns, so the watch must be created
  // before the run. The way to close is passed in because native choosers and GtkDialogs end
  // differently.
  explicit StopWatch(void (*close)(gpointer), gpointer dialog) : close_(close), dialog_(dialog) {
    source_ = g_timeout_add(100, &StopWatch::Check, this);
  }
  // Without this the timer would go on calling Check with a destroyed watch.
  ~StopWatch() { g_source_remove(source_); }
  StopWatch(const StopWatch&) = delete;
  StopWatch& operator=(const StopWatch&) = delete;

 private:
  static gboolean Check(gpointer self) {
    auto* watch = static_cast<StopWatch*>(self);
    if (StopRequested()) watch->close_(watch->dialog_);
    // The source must stay installed even after closing the dialog, because the destructor removes
    // it by its id.
    return G_SOURCE_CONTINUE;
  }
  void (*close_)(gpointer);
  gpointer dialog_;
  guint source_ = 0;
};

// A native chooser is not a GtkDialog and takes no gtk_dialog_response; hiding it ends its run
// without an accept, which RunChooser reports as Cancelled.
void HideNative(gpointer dialog) { gtk_native_dialog_hide(GTK_NATIVE_DIALOG(dialog)); }
void CancelDialog(gpointer dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); }

// Lets GTK finish closing the dialog before the game's windows take over again.
void Settle() { PumpGtk(); }

// Empty parts are kept, so positions hold: "a||b" gives "a", "" and "b", and an empty text gives
// one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

void AddFilters(GtkFileChooser* chooser, const std::string& filter) {
  if (filter.empty()) return;
  const std::vector<std::string> parts = Split(filter, '|');
  // Parts go in pairs of name and patterns: "Images|*.png;*.jpg|All|*.*" makes two filters, the
  // first with two patterns. A last name without patterns is left out.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, parts[i].c_str());
    for (const std::string& pattern : Split(parts[i + 1], ';')) {
      // "*.*" is every file, as the games mean it, not only names with a dot.
      gtk_file_filter_add_pattern(f, pattern == "*.*" ? "*" : pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, f);  // the chooser takes the filter
  }
}

// Takes over the caller's reference to the dialog and drops it, so the dialog must not be used
// afterwards.
SystemDialogResult RunChooser(GtkFileChooserNative* dialog, std::string& chosen) {
  gint response = GTK_RESPONSE_CANCEL;
  // With a stop already requested the dialog is not shown at all.
  if (!StopRequested()) {
    const StopWatch watch(HideNative, dialog);
    response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog));
  }
  SystemDialogResult result = SystemDialogResult::Cancelled;
  if (response == GTK_RESPONSE_ACCEPT) {
    // The name is null when the choice has no local path; that counts as Cancelled. GTK allocates
    // the string, so it is copied and then freed.
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = name;
      g_free(name);
      result = SystemDialogResult::Chosen;
    }
  }
  g_object_unref(dialog);
  Settle();
  return result;
}

}  // namespace

SystemDialogResult GtkFileDialog(bool save, const std::string& filter, const std::string& name,
                                 const std::string& folder, std::string& chosen) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(save ? "Save As" : "Open", nullptr,
                                  save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  AddFilters(chooser, filter);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (!name.empty()) {
    // A suggested name may be typed only when saving. For opening, GTK selects an existing file by
    // its full path, so a folder is needed and the name must be a bare one.
    if (save) gtk_file_chooser_set_current_name(chooser, name.c_str());
    else if (!folder.empty() && name.find('/') == std::string::npos)
      gtk_file_chooser_set_filename(chooser, (folder + "/" + name).c_str());
  }
  // GTK accepts an existing file without asking; whether to overwrite it is left to the caller.
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  return RunChooser(dialog, chosen);
}

bool GtkConfirm(const std::string& question) {
  // The text goes through "%s" because GTK reads this argument as a printf format, and a percent
  // sign in the question would be taken as a directive.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s",
                                          question.c_str());
  // Enter answers No, and closing the window also returns false, so only an explicit Yes confirms.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
  const gint response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  Settle();
  return response == GTK_RESPONSE_YES;
}

SystemDialogResult GtkFolderDialog(const std::string& caption, const std::string& start, std::string& chosen) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(caption.empty() ? "Select Folder" : caption.c_str(),
                                                             nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                             nullptr, nullptr);
  if (!start.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
  return RunChooser(dialog, chosen);
}

SystemDialogResult GtkColorDialog(uint32_t& colour) {
  GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", nullptr);
  // Red is in the lowest byte: 0x0080FF is red 255, green 128, blue 0.
  GdkRGBA rgba{(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0, 1.0};
  gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
  gint response = GTK_RESPONSE_CANCEL;
  if (!StopRequested()) {
    const StopWatch watch(CancelDialog, dialog);
    response = gtk_dialog_run(GTK_DIALOG(dialog));
  }
  SystemDialogResult result = SystemDialogResult::Cancelled;
  if (response == GTK_RESPONSE_OK) {
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
    // Rounds instead of truncating, so that a colour left as it was comes back the same: 128 /
    // 255.0 * 255 gives 128 even if the product falls slightly short.
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255)); };
    colour = byte(rgba.red) | (byte(rgba.green) << 8) | (byte(rgba.blue) << 16);
    result = SystemDialogResult::Chosen;
  }
  gtk_widget_destroy(dialog);
  Settle();
  return result;
}

void GtkMessageBox(const std::string& title, const std::string& message) {
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  // Pumping comes before the context is restored, as handlers run by the pump could make another
  // context current.
  PumpGtk();
  RestoreSdlGLContext();  // pages that were closing had their turns in the box's
}

}  // namespace platform
