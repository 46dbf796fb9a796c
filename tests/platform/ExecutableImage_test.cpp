#include "platform/os/ExecutableImage.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> OwnFile() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A program's image ends where its last section does (the debugging ones at the end of
// an unstripped file), and what is appended after it is not part of it.
TEST(ExecutableImageEnd, TheImageOfThisProgramAndWhatIsAppended) {
  std::vector<uint8_t> file = OwnFile();
  ASSERT_GT(file.size(), sizeof(Elf64_Ehdr));
  const size_t end = platform::ExecutableImageEnd(file.data(), file.size());
  EXPECT_EQ(end, file.size());  // the section table ends the file as the linker writes it
  file.resize(file.size() + 30000, 0xCC);
  EXPECT_EQ(platform::ExecutableImageEnd(file.data(), file.size()), end);
}

TEST(ExecutableImageEnd, NotAnImageOrOneCutShort) {
  const std::vector<uint8_t> file = OwnFile();
  EXPECT_EQ(platform::ExecutableImageEnd(file.data(), sizeof(Elf64_Ehdr) - 1), 0u);
  // Cut before its section table: the tables lie outside the bytes.
  Elf64_Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(platform::ExecutableImageEnd(file.data(), static_cast<size_t>(header.e_shoff)), 0u);
  std::vector<uint8_t> other(20000, 0xCC);
  EXPECT_EQ(platform::ExecutableImageEnd(other.data(), other.size()), 0u);
  std::memcpy(other.data(), file.data(), sizeof header);
  other[EI_CLASS] = ELFCLASS32;
  EXPECT_EQ(platform::ExecutableImageEnd(other.data(), other.size()), 0u);
}

}  // namespace
