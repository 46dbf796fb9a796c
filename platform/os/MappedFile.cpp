/*
 * Maps a regular file read-only for the object's lifetime, so spans from Bytes must not outlive
 * it.
 */
#include "platform/os/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::MappedFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st{};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // mmap refuses a length of 0, so an empty file counts as mapped with no address, and the
    // destructor then has nothing to unmap.
    if (st.st_size == 0) {
      mapped_ = true;
    } else {
      void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = static_cast<const uint8_t*>(at);
        size_ = static_cast<size_t>(st.st_size);
        mapped_ = true;
      }
    }
  }
  close(fd);  // the mapping stays without it
}

MappedFile::~MappedFile() {
  if (data_) munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace platform
