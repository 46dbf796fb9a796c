// The one-line input box of the runner's tool windows (a caption, a prompt, an editable
// text, OK and Cancel) and the file-name query of their open and save commands.
//
// Through the automation seam (headless, or with QV_ANSWERS set) the input box writes
// one line "CAPTION PROMPT: TEXT" on standard error and takes the next answer of the
// queue as the confirmed text; the answer "Cancel", or an empty queue, cancels. The
// file-name query writes "Open: " or "Save As: " and takes the next answer as the file
// name; an empty line, "Cancel" or an empty queue cancels.
#pragma once

#include <string>

namespace platform {

// True when confirmed; text is the preset on the way in and the answer on the way out.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text);

// filter: pairs of a description and its patterns, separated by "|"; extension: added
// to a name typed without one. True when a file was chosen.
bool FileNameQuery(bool save, const std::string& filter, const std::string& extension, std::string& file);

}  // namespace platform
