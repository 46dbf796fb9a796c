/*
 * Fills the web module's function table and exports it through QV_MODULE_ENTRY.
 */
#include "platform/modules/web/WebModule.h"

#include "platform/modules/web/WebKitWindow.h"

namespace platform {

namespace {

// Filled by position, so the order must match RWebModule's fields.
const RWebModule kWebTable{{kModuleAbi, sizeof(RWebModule)}, WebKitPageUri,    ShowWebKitWindow, WebKitWindowOpen,
                           CloseWebKitWindow,                OpenWebKitPage};

}  // namespace

}  // namespace platform

QV_MODULE_ENTRY(web, platform::kWebTable)
