// The run's private temp folder, temp file names, and starting programs and documents.
#pragma once

#include <string>

#include "platform/os/FolderOwner.h"

namespace qv {

// The run's temp folder, made at start and removed at the end (no reset: it is the
// program's, not the game's): one record, read through TempFolderState.
struct RTempFolder {
  // The full path ("<base>/qv_ttt_<n>"), empty until it is made and after it is
  // deleted. Read it through GetTempDirectory.
  std::string TempDirectory;
  // The lock that shows the temp folder is in use while this run lives.
  ::platform::FolderClaim TempClaim;
};
extern RTempFolder TempFolderState;

// Makes the temp folder; called once when the program starts, before any window.
// The base is the first line of "tempdir.txt" beside the executable, else TEMP, TMP,
// then TMPDIR, else /tmp; when no folder can be made there, /tmp and then the current
// folder are tried, and then the run goes on without one after telling the player.
// It also arranges for DeleteTempDirectory to run when the program exits, and for the
// folder to be removed when a signal ends the program.
void InitTempDirectory();

// Draws "<base>/qv_ttt_<n>" names (n below 100000) until one can be made; the folder
// is made atomically with mode 0700, together with any missing parent of the base,
// after the abandoned ones there are removed. True when it was made; TempDirectory
// then names it.
bool CreateTempDirectory(const std::string& base);

// Removes the "qv_ttt_" folders in the base that runs killed before they could remove
// them left behind: folders of this user whose owner file shows no live owner (its lock
// free, its process gone). Folders without that file are left alone. Called before a
// temp folder is made in the base; the folder made then holds this run's owner file.
void RemoveAbandonedTempDirectories(const std::string& base);

// TempDirectory. Folders and files the runner writes for the run go inside it.
std::string GetTempDirectory();

// A name that stored data may give a file or folder the runner writes inside the temp
// folder: not empty, not "." or "..", and without separators ("/", "\"), "..", drive
// colons or NUL, so that it can never name anything outside the folder it is put in.
bool IsPlainFileName(const std::string& name);

// TempDirectory + "/a" + a random number below 100000 + extension, naming no existing
// file (the file is not made). Empty when there is no temp folder.
std::string MakeTempFileName(const std::string& extension);

// Deletes the temp folder with everything in it and empties TempDirectory. Safe to call
// more than once.
void DeleteTempDirectory();

// Deletes what lies inside the folder, which must be the temp folder or inside it
// (anything else is left alone), then the folder. Symbolic links are removed, never
// followed.
void DeleteTempTree(const std::string& folder);

// Opens the file, document or web address the way the desktop does (xdg-open); a
// program file is started with the parameters instead. Does not wait. True when it
// could be handed over.
bool ExecuteShell(const std::string& file, const std::string& parameters,
                  const std::string& directory);

// Starts program + " " + arguments, split as the game's platform splits a command line
// and started directly (never through a shell), in the given working folder (the
// current one when empty). With wait set, returns only when the program has ended,
// letting window messages run meanwhile. True when it was started.
bool ExecuteProgram(const std::string& program, const std::string& arguments,
                    const std::string& directory, bool wait);

}  // namespace qv
