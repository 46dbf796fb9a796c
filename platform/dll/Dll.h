// Shared libraries that game code names, and calls into them with the shapes games
// define: up to 16 arguments, each a double or a pointer to zero-terminated text, and a
// double or a text pointer as the result. Both calling conventions a game can ask for
// are the C convention on this platform.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The files tried, in order, for a library name a game gives. Games name "x.dll": the
// name is tried as given in each of the folders (the game's folder, then the temp
// folder), then "x.so", then "libx.so", in the same folders. A name with a folder part
// ("\" or "/") is taken from that folder (a relative one below each of the folders);
// one without is finally handed to the system's own library search. The current
// folder is never searched.
struct RLibraryCandidates {
  std::vector<std::string> paths;  // files to try, in order
  bool system_search = false;      // then the system's search for the name as given
};
RLibraryCandidates LibraryCandidates(const std::string& name, const std::vector<std::string>& folders);

// A loaded library; null when none. Release with CloseLibrary.
using LibraryHandle = void*;

// Loads the first candidate that exists and loads (names differing only in letter case
// count as the same file); null when none does.
LibraryHandle OpenLibrary(const std::string& name, const std::vector<std::string>& folders);
void CloseLibrary(LibraryHandle library);
// The exported function of that name, null when there is none.
void* FindLibraryFunction(LibraryHandle library, const std::string& name);

enum class ForeignKind { Real, Text };

constexpr int MAX_FOREIGN_ARGUMENTS = 16;

// One prepared call shape for one function: made once when the function is defined, so
// that a call only puts its values in place.
class ForeignCall {
 public:
  ForeignCall();
  ~ForeignCall();
  ForeignCall(ForeignCall&&) noexcept;
  ForeignCall& operator=(ForeignCall&&) noexcept;
  ForeignCall(const ForeignCall&) = delete;
  ForeignCall& operator=(const ForeignCall&) = delete;

  // False when the shape cannot be made (more than 16 arguments, no entry).
  bool Prepare(void* entry, std::span<const ForeignKind> arguments, ForeignKind result);
  bool Prepared() const;
  int ArgumentCount() const;
  ForeignKind ArgumentKind(int i) const;

  // Calls the function: argument i is reals[i] or texts[i] by its kind. A real result
  // goes to real_result, a text result's pointer (possibly null) to text_result.
  void Call(const double* reals, const char* const* texts, double& real_result, const char*& text_result) const;

 private:
  struct Shape;
  std::unique_ptr<Shape> shape_;
};

}  // namespace platform
