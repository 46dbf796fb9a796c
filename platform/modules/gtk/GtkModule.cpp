/*
 * Gathers GTK start-up, event pumping, the dialogs and printing into one constant table of
 * function pointers and passes it to the module entry macro.
 */
#include "platform/modules/gtk/GtkModule.h"

#include "platform/modules/gtk/GtkDialogs.h"
#include "platform/modules/gtk/GtkMain.h"

namespace platform {

namespace {

// Entries are matched to RGtkModule's fields by position; GtkPrint and PrintToPdf share a
// signature, so swapping them would still compile.
const RGtkModule kGtkTable{{kModuleAbi, sizeof(RGtkModule)},
                           StartGtk,
                           PumpGtk,
                           GtkFileDialog,
                           GtkFolderDialog,
                           GtkColorDialog,
                           GtkConfirm,
                           GtkMessageBox,
                           GtkPrint,
                           PrintToPdf};

}  // namespace

}  // namespace platform

QV_MODULE_ENTRY(gtk, platform::kGtkTable)
