// The GTK module's own dialogs and printing, each run modally once GTK has started (the
// entries of RGtkModule, which say what each does).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/PrintDocument.h"
#include "platform/ui/SystemDialogs.h"

namespace platform {

SystemDialogResult GtkFileDialog(bool save, const std::string& filter, const std::string& name,
                                 const std::string& folder, std::string& chosen);
SystemDialogResult GtkFolderDialog(const std::string& caption, const std::string& start, std::string& chosen);
SystemDialogResult GtkColorDialog(uint32_t& colour);
bool GtkConfirm(const std::string& question);
void GtkMessageBox(const std::string& title, const std::string& message);

PrintResult GtkPrint(const std::string& title, const std::vector<std::string>& lines, const std::string& font_family,
                     double font_points);
PrintResult PrintToPdf(const std::string& file, const std::vector<std::string>& lines, const std::string& font_family,
                       double font_points);

}  // namespace platform
