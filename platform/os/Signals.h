// The signals that end the program. SIGTERM, SIGINT and SIGHUP ask it to stop: the
// first one only raises the stop request, which the program reads where it can end in
// order (its loops, its waits); a second one ends it at once. Every other signal whose
// default is to end the process ends it at once too. Ending at once runs the hook set by
// SetEndingHook and removes the folder named by SetFolderRemovedOnSignal first, then the
// signal takes its default course.
// Signals that something else already handles or ignores (nohup's SIGHUP, a
// sanitizer's SIGSEGV) are left as they are.
#pragma once

#include <atomic>
#include <string>

namespace platform {

namespace detail {
inline std::atomic<bool> StopRequestRaised{false};
}

// Installs the handlers; called once at start-up, before the window system starts (so
// that it leaves these signals to us).
void InstallSignalHandlers();

// A stop signal arrived and has not been acknowledged: one load, cheap enough for every
// turn of a loop.
inline bool StopRequested() { return detail::StopRequestRaised.load(std::memory_order_relaxed); }

// The program has begun to end in order: StopRequested is false again (the code that
// runs while ending, such as the game's end events, is not cut short), and the next
// stop signal ends it at once.
void AcknowledgeStopRequest();

// The number of the stop signal that arrived first, 0 for none.
int StopSignalNumber();

// The folder removed, with everything in it, when a signal ends the program at once;
// empty for none. Symbolic links inside are removed, never followed.
void SetFolderRemovedOnSignal(const std::string& folder);

// A routine run by the handler, before the folder is removed, when a signal ends the
// program at once (nullptr for none). It runs inside a signal handler: it must not
// allocate nor take locks that the interrupted code may hold.
void SetEndingHook(void (*hook)());

// Ends the program at once without running anything of its own (no destructors, no
// exit handlers, no ending hook): the folder named by SetFolderRemovedOnSignal is
// removed, then the process exits with the code. For a loss that leaves nothing to tidy
// but that folder, such as the display's connection gone; safe inside handlers.
[[noreturn]] void EndAtOnce(int exit_code);

// Removes a folder tree as the signal handler does (without allocating), for a tree of
// at most 32 levels; false when something could not be removed.
bool RemoveTreeWithoutAllocating(const char* folder);

}  // namespace platform
