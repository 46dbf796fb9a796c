/*
 * Sends the lines to the GTK module's print dialog, or to its PDF output under a name taken from
 * the automation queue.
 */
#include "platform/ui/PrintDocument.h"

#include <strings.h>

#include "platform/app/Dialog.h"
#include "platform/modules/gtk/GtkModule.h"

namespace platform {

PrintResult PrintTextDocument(const std::string& title, const std::vector<std::string>& lines,
                              const std::string& font_family, double font_points) {
  const RGtkModule* gtk = AutomationActive() ? nullptr : LoadModule<RGtkModule>(kGtkModuleInfo);
  // When start() answers false, the job falls through to the automation path below, just as when
  // automation is active.
  if (gtk && gtk->start()) return gtk->print(title, lines, font_family, font_points);
  std::string answer;
  if (!AskAutomation("Print: " + title, answer) || answer.empty() || strcasecmp(answer.c_str(), "cancel") == 0)
    return PrintResult::Cancelled;
  // The PDF is drawn by the same module, which needs no display for it.
  gtk = LoadModule<RGtkModule>(kGtkModuleInfo);
  return gtk ? gtk->print_pdf(answer, lines, font_family, font_points) : PrintResult::Failed;
}

}  // namespace platform
