// The web module's entries (RWebModule says what each does).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/modules/web/WebModule.h"
#include "platform/ui/WebWindow.h"

namespace platform {

// Empty when the address is neither a web address nor an existing file; ShowWebKitWindow treats
// that as a failure.
std::string WebKitPageUri(const std::string& address);
// Closes the window already open first, as there is one at a time.
WebWindowResult ShowWebKitWindow(const RWebWindow& window, const std::string& uri, bool modal);
bool WebKitWindowOpen();
void CloseWebKitWindow();

std::unique_ptr<WebPageSurface> OpenWebKitPage(const std::string& uri, int width, int height, uint32_t back_color,
                                               uint32_t input_window);

}  // namespace platform
