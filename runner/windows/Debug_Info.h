// The debugger's information windows. For now the messages window: the log of texts
// that game code sends to the debugger (show_debug_message), kept as the lines the
// window shows. Its drawing, and the other information windows, come with the debugger.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qv {

class TDebugInfoForm {
 public:
  std::vector<std::string> Lines;  // the text, one entry a line
};

// The messages window, made on the first message; owned for the debugger window.
extern std::unique_ptr<TDebugInfoForm> DebugMessagesForm;

// When the debugger window exists (debug mode): makes the messages window if needed
// (without showing it) and adds the text as a line and an empty line after it.
// Nothing otherwise.
void ShowDebugMessage(const std::string& text);

}  // namespace qv
