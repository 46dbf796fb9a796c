// Telling a folder that a running process uses from one a killed process left behind.
//
// The owner keeps a file inside its folder that holds its process id, and an exclusive
// lock on that file (flock) for as long as it lives; the system drops the lock when the
// process ends, however it ends. Another process takes the folder for abandoned only
// when it can lock the file itself and no process of that id exists any more.
#pragma once

#include <string>

namespace platform {

// The name of the owner's file inside the folder.
constexpr const char* kFolderOwnerFile = ".qv_owner";

// The claim of one folder; the lock lasts until Release, the end of the object or of
// the process. The lock's handle is not passed to programs the process starts.
class FolderClaim {
 public:
  FolderClaim() = default;
  ~FolderClaim() { Release(); }
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;

  // Makes the owner file in the folder (which must not have one), locks it and writes
  // this process's id into it. False when any of that fails; the claim is then empty.
  bool Claim(const std::string& folder);
  // Drops the lock (the file stays, for the folder's removal to take).
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True when the folder holds an owner file of this user that nobody has locked and
// whose process id names no running process. A folder without the file, or whose file
// cannot be read, is not known to be abandoned: false.
bool FolderOwnerGone(const std::string& folder);

}  // namespace platform
