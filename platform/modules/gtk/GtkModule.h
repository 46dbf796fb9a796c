// The GTK module (libqv_gtk.so): GTK started beside SDL, the system's dialogs, printing
// and GTK's message box. Each call is made only after start() has said yes, but
// print_pdf, which needs no display. The web module runs inside this one's GTK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/Modules.h"
#include "platform/ui/PrintDocument.h"
#include "platform/ui/SystemDialogs.h"

namespace platform {

struct RGtkModule {
  RModuleHeader header;
  bool (*start)();  // StartGtk
  void (*pump)();   // PumpGtk
  SystemDialogResult (*file_dialog)(bool save, const std::string& filter, const std::string& name,
                                    const std::string& folder, std::string& chosen);
  SystemDialogResult (*folder_dialog)(const std::string& caption, const std::string& start, std::string& chosen);
  SystemDialogResult (*color_dialog)(uint32_t& colour);
  // A question with Yes and No, No the default; true for Yes.
  bool (*confirm)(const std::string& question);
  void (*message_box)(const std::string& title, const std::string& message);
  PrintResult (*print)(const std::string& title, const std::vector<std::string>& lines,
                       const std::string& font_family, double font_points);
  PrintResult (*print_pdf)(const std::string& file, const std::vector<std::string>& lines,
                           const std::string& font_family, double font_points);
};

inline constexpr RModuleInfo kGtkModuleInfo{"gtk", "system dialogs", "libgtk-3-0"};

}  // namespace platform
