// The system's dialogs: opening and saving a file, choosing a folder, choosing a colour
// (GTK 3, in the GTK module; the file dialogs use the desktop portal where there is
// one). Each runs modally and returns when the player has answered.
//
// Headless, with an answer queue, or when GTK cannot be loaded or started, they go
// through the automation seam: one line "Open: NAME", "Save As: NAME", "CAPTION: FOLDER" (the
// caption "Select Folder" when none is given) or "Color: COLOUR" (decimal) on standard
// error, and the next answer of the queue: a file or folder name (an empty line or
// "Cancel" cancels, and so does an empty queue), or a colour in decimal ("Cancel"
// cancels; an empty line or an empty queue keeps the preset).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class SystemDialogResult { Chosen, Cancelled };

// filter: pairs of a description and its patterns, all separated by "|" ("Text
// files|*.txt|All files|*.*"); several patterns of one pair are separated by ";".
// name: the suggested file name; folder: where the dialog starts.
SystemDialogResult ShowFileDialog(bool save, const std::string& filter, const std::string& name,
                                  const std::string& folder, std::string& chosen);

// The name with ".EXTENSION" put on when its file part has no extension.
std::string WithDefaultExtension(const std::string& name, const std::string& extension);

// The question asked before a file is replaced: 'A file named "NAME" already exists. Do
// you want to replace it?' with the file part of the name.
std::string ReplaceQuestion(const std::string& path);

// A file to write: the save dialog, the default extension put on a name chosen without
// one, and, when that file exists, the question whether to replace it; No (the default,
// also an empty queue) shows the dialog again. Through the seam the question is one
// more line, answered "Yes" or "No".
SystemDialogResult ShowSaveDialogConfirmed(const std::string& filter, const std::string& extension,
                                           std::string& chosen);

// A folder, starting at the given one; the caption is the dialog's title (empty: the
// system's own).
SystemDialogResult ShowFolderDialog(const std::string& caption, const std::string& start, std::string& chosen);

// colour: 0x00BBGGRR, the preset on the way in and the choice on the way out.
SystemDialogResult ShowColorDialog(uint32_t& colour);

}  // namespace platform
