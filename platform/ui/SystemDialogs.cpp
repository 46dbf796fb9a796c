/*
 * Asks the player for a file, a folder, a colour or a yes to overwriting, either through GTK or
 * through a line of text answered by automation. Each dialog asks GtkReady first and takes the
 * text path only when that gives null, so callers see the same results either way. Saving builds
 * on the file dialog and repeats it until the name is free or its replacement is confirmed.
 */
#include "platform/ui/SystemDialogs.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

#include "platform/app/Dialog.h"
#include "platform/modules/gtk/GtkModule.h"
#include "platform/os/FileSystem.h"

namespace platform {

namespace {

// GTK is loaded and started once, when the first dialog is wanted; null without GTK or
// a display.
const RGtkModule* GtkReady() {
  // Tested before the load, so an automated run does not load or start GTK.
  if (AutomationActive()) return nullptr;
  const RGtkModule* gtk = LoadModule<RGtkModule>(kGtkModuleInfo);
  return gtk && gtk->start() ? gtk : nullptr;
}

bool IsCancel(const std::string& answer) { return strcasecmp(answer.c_str(), "cancel") == 0; }

SystemDialogResult NameThroughSeam(const std::string& line, std::string& chosen) {
  std::string answer;
  if (!AskAutomation(line, answer) || answer.empty() || IsCancel(answer)) return SystemDialogResult::Cancelled;
  chosen = answer;
  return SystemDialogResult::Chosen;
}

SystemDialogResult ColorThroughSeam(uint32_t& colour) {
  std::string answer;
  // No answer leaves the preset and still counts as a choice, unlike a file name, where it
  // cancels.
  if (!AskAutomation("Color: " + std::to_string(colour), answer) || answer.empty()) return SystemDialogResult::Chosen;
  if (IsCancel(answer)) return SystemDialogResult::Cancelled;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(answer.c_str(), &end, 10);
  // Only a whole decimal number within 24 bits is taken: 255 becomes pure red, while "12x" or
  // 16777216 keeps the preset and still returns Chosen.
  if (errno == 0 && end && *end == '\0' && value >= 0 && value <= 0xFFFFFF) colour = static_cast<uint32_t>(value);
  return SystemDialogResult::Chosen;
}

}  // namespace

SystemDialogResult ShowFileDialog(bool save, const std::string& filter, const std::string& name,
                                  const std::string& folder, std::string& chosen) {
  if (const RGtkModule* gtk = GtkReady()) return gtk->file_dialog(save, filter, name, folder, chosen);
  return NameThroughSeam((save ? "Save As: " : "Open: ") + name, chosen);
}

std::string WithDefaultExtension(const std::string& name, const std::string& extension) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // The dot must follow the last slash: "saves.d/game" with "txt" becomes "saves.d/game.txt",
  // while "game.dat" stays as it is.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  return name + "." + extension;
}

std::string ReplaceQuestion(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return "A file named \"" + (slash == std::string::npos ? path : path.substr(slash + 1)) +
         "\" already exists. Do you want to replace it?";
}

namespace {

// Yes only when the player says so: the question's default is No.
bool ConfirmReplace(const std::string& path) {
  const std::string question = ReplaceQuestion(path);
  if (const RGtkModule* gtk = GtkReady()) return gtk->confirm(question);
  std::string answer;
  return AskAutomation(question, answer) && strcasecmp(answer.c_str(), "yes") == 0;
}

}  // namespace

SystemDialogResult ShowSaveDialogConfirmed(const std::string& filter, const std::string& extension,
                                           std::string& chosen) {
  for (;;) {
    std::string name;
    if (ShowFileDialog(true, filter, "", "", name) != SystemDialogResult::Chosen) return SystemDialogResult::Cancelled;
    name = WithDefaultExtension(name, extension);
    // The check uses the name with its extension, since that is the name handed back; chosen stays
    // untouched until it passes.
    if (!PathExists(name) || ConfirmReplace(name)) {
      chosen = name;
      return SystemDialogResult::Chosen;
    }
  }
}

SystemDialogResult ShowFolderDialog(const std::string& caption, const std::string& start, std::string& chosen) {
  if (const RGtkModule* gtk = GtkReady()) return gtk->folder_dialog(caption, start, chosen);
  return NameThroughSeam((caption.empty() ? "Select Folder" : caption) + ": " + start, chosen);
}

SystemDialogResult ShowColorDialog(uint32_t& colour) {
  if (const RGtkModule* gtk = GtkReady()) return gtk->color_dialog(colour);
  return ColorThroughSeam(colour);
}

}  // namespace platform
