// The runner image a game is packed onto: debugging sections cut, every loaded byte kept.
#include "tools/qvpack/RunnerImage.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector and no error, so the tests check the size
// before they read a header from it.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename T>
T At(const std::vector<uint8_t>& bytes, uint64_t offset) {
  // The bytes are copied out because a header may start at an offset that does not suit the
  // alignment of T. The range is not checked: the caller must make sure that offset plus sizeof(T)
  // stays within the bytes.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

std::vector<Elf64_Shdr> Sections(const std::vector<uint8_t>& image) {
  // The table is found through the file header of the same image, so this works for the stripped
  // file too, where the table has moved.
  const auto header = At<Elf64_Ehdr>(image, 0);
  std::vector<Elf64_Shdr> sections;
  for (uint16_t i = 0; i < header.e_shnum; ++i)
    sections.push_back(At<Elf64_Shdr>(image, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr)));
  return sections;
}

// A section header holds just an offset into the table of section names, which is itself the
// section numbered e_shstrndx. The name ends at its zero byte. Image and section must belong
// together, since stripping may move the table.
std::string NameOf(const std::vector<uint8_t>& image, const Elf64_Shdr& section) {
  const auto header = At<Elf64_Ehdr>(image, 0);
  const Elf64_Shdr names = Sections(image)[header.e_shstrndx];
  return reinterpret_cast<const char*>(image.data() + names.sh_offset + section.sh_name);
}

TEST(RunnerImage, TheBuiltRunnerLosesItsDebuggingSectionsAndKeepsEverythingElse) {
  const std::vector<uint8_t> runner = ReadFile(QV_BINARY_DIR "/qvrunner");
  ASSERT_GT(runner.size(), sizeof(Elf64_Ehdr));
  std::vector<uint8_t> stripped;
  std::string error;
  ASSERT_TRUE(qvpack::StripDebugSections(runner, stripped, error)) << error;
  const std::vector<Elf64_Shdr> before = Sections(runner), after = Sections(stripped);
  ASSERT_EQ(before.size(), after.size());
  bool had_debug = false, kept_symbols = false;
  // Entry 0 is the reserved null section of every ELF section table, so the comparison starts at
  // 1.
  for (size_t i = 1; i < before.size(); ++i) {
    const std::string name = NameOf(runner, before[i]);
    EXPECT_EQ(NameOf(stripped, after[i]), name);
    if (name.rfind(".debug", 0) == 0) {
      had_debug = had_debug || before[i].sh_size > 0;
      // A cut section keeps its header and its name and only its size drops to zero. That leaves
      // the section numbers unchanged, and other parts of the file refer to sections by number.
      EXPECT_EQ(after[i].sh_size, 0u) << name;
      continue;
    }
    // Every other section keeps its bytes (loaded ones also their place in the file).
    ASSERT_EQ(after[i].sh_size, before[i].sh_size) << name;
    // The program headers point at loaded sections by file offset, so these may not move. Sections
    // that are not loaded may slide down into the space that was freed.
    if (before[i].sh_flags & SHF_ALLOC) {
      EXPECT_EQ(after[i].sh_offset, before[i].sh_offset) << name;
    }
    // A section such as .bss takes no room in the file, so its offset leads to bytes that belong
    // to something else.
    if (before[i].sh_type == SHT_NOBITS) continue;
    EXPECT_EQ(std::memcmp(stripped.data() + after[i].sh_offset, runner.data() + before[i].sh_offset, before[i].sh_size), 0)
        << name;
    kept_symbols = kept_symbols || before[i].sh_type == SHT_SYMTAB;
  }
  // The build makes the runner with debugging information; without it the check is empty.
  EXPECT_TRUE(had_debug);
  EXPECT_TRUE(kept_symbols);
  EXPECT_LT(stripped.size(), runner.size());
  // Every segment the loader maps is where it was, byte for byte; of the file header only
  // the place of the section headers moved.
  auto header = At<Elf64_Ehdr>(runner, 0);
  // The first segment often covers the file header as well, so the original cannot be compared as
  // it is. The new e_shoff is put into a copy, and after that a plain byte comparison holds for
  // the segments.
  std::vector<uint8_t> expected = runner;
  header.e_shoff = At<Elf64_Ehdr>(stripped, 0).e_shoff;
  std::memcpy(expected.data(), &header, sizeof header);
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    const auto segment = At<Elf64_Phdr>(runner, header.e_phoff + uint64_t{i} * sizeof(Elf64_Phdr));
    // Checked first so that the comparison below does not read past the end of the shorter file.
    ASSERT_LE(segment.p_offset + segment.p_filesz, stripped.size());
    EXPECT_EQ(std::memcmp(stripped.data() + segment.p_offset, expected.data() + segment.p_offset, segment.p_filesz), 0);
  }
  // Stripping again finds nothing more to cut.
  std::vector<uint8_t> twice;
  ASSERT_TRUE(qvpack::StripDebugSections(stripped, twice, error)) << error;
  EXPECT_EQ(twice, stripped);
}

TEST(RunnerImage, WhatIsNotAWholeExecutableIsRefused) {
  const std::vector<uint8_t> runner = ReadFile(QV_BINARY_DIR "/qvrunner");
  ASSERT_GT(runner.size(), 4096u);
  const auto header = At<Elf64_Ehdr>(runner, 0);
  // Each changed copy differs from the working runner in one header field, so a refusal can only
  // come from that field.
  auto with_header = [&](auto change) {
    std::vector<uint8_t> bytes = runner;
    Elf64_Ehdr h = header;
    change(h);
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
  };
  const std::string text = "#!/bin/sh\necho not a runner\n";
  // The numbers sit just past what is allowed. Forty bytes are fewer than the 64 of an ELF64 file
  // header, program headers that start 8 bytes before the end cannot hold one 56-byte entry, and a
  // name table index equal to e_shnum is one past the last section. The file cut at e_shoff keeps
  // a correct header whose section table starts exactly where the bytes end.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "not an executable of this machine"},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "not an executable of this machine"},
      {"header cut short", std::vector<uint8_t>(runner.begin(), runner.begin() + 40), "not an executable of this machine"},
      {"32-bit", with_header([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; }), "not an executable of this machine"},
      {"object file", with_header([](Elf64_Ehdr& h) { h.e_type = ET_REL; }), "not an executable of this machine"},
      {"program headers past the end", with_header([&](Elf64_Ehdr& h) { h.e_phoff = runner.size() - 8; }),
       "its program headers lie outside the file"},
      {"section headers past the end", with_header([&](Elf64_Ehdr& h) { h.e_shoff = runner.size(); }),
       "its section headers lie outside the file"},
      {"section names out of range", with_header([](Elf64_Ehdr& h) { h.e_shstrndx = h.e_shnum; }),
       "its section headers lie outside the file"},
      {"cut before its sections", std::vector<uint8_t>(runner.begin(), runner.begin() + header.e_shoff),
       "its section headers lie outside the file"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(qvpack::StripDebugSections(c.bytes, out, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

}  // namespace
