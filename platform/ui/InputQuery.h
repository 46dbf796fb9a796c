// The one-line input box of the runner's tool windows: a caption, a prompt, an editable
// text, OK and Cancel (Enter and Escape). Drawn with Dear ImGui in a window of its own.
//
// Through the automation seam (headless, or with QV_ANSWERS set) it writes one line
// "CAPTION PROMPT: TEXT" on standard error and takes the next answer of the queue as the
// confirmed text; the answer "Cancel", or an empty queue, cancels.
#pragma once

#include <string>

namespace platform {

// True when confirmed; text is the preset on the way in and the answer on the way out.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text);

}  // namespace platform
