#include "platform/os/ExecutableImage.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// What is read of a program file is what lies from the first place past its image on:
// this program with bytes appended at a gap from its end, a file that is no image at
// all (read whole), and a file that cannot be read.
TEST(ReadPastImage, TheAppendedBytesFromTheFirstPlacePastTheImage) {
  std::vector<uint8_t> file = OwnFile();
  const size_t end = file.size();
  const size_t place = platform::FirstPlacePastImage(end, 0, 10000);
  EXPECT_EQ(place % 10000, 0u);
  EXPECT_GE(place, end);
  EXPECT_LT(place - end, 10000u);
  file.resize(place, 0);
  const std::vector<uint8_t> tail = {1, 2, 3, 4, 5};
  file.insert(file.end(), tail.begin(), tail.end());
  const std::string path = "/tmp/qv_read_past_image_" + std::to_string(getpid());
  Write(path, file);
  std::vector<uint8_t> bytes;
  size_t offset = 1;
  ASSERT_TRUE(platform::ReadPastImage(path, 0, 10000, bytes, offset));
  EXPECT_EQ(offset, place);
  EXPECT_EQ(bytes, tail);

  const std::vector<uint8_t> plain(25000, 0xAB);
  Write(path, plain);
  ASSERT_TRUE(platform::ReadPastImage(path, 0, 10000, bytes, offset));
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(bytes, plain);
  std::remove(path.c_str());
  EXPECT_FALSE(platform::ReadPastImage(path, 0, 10000, bytes, offset));

  EXPECT_EQ(platform::FirstPlacePastImage(0, 0, 10000), 0u);
  EXPECT_EQ(platform::FirstPlacePastImage(10000, 0, 10000), 10000u);
  EXPECT_EQ(platform::FirstPlacePastImage(10001, 0, 10000), 20000u);
}

}  // namespace
