/*
 * Examines ELF images held in memory, checking offsets and sizes taken from the headers against
 * the image before following them. One path looks for a single section by name. The other finds
 * where the loaded bytes end, copies everything up to there untouched, and rebuilds only what
 * follows: kept sections, then a new section header table. Because the loaded part keeps its
 * offsets, the program headers need no change, and in the ELF header only e_shoff does.
 */
#include "tools/qvpack/RunnerImage.h"

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace qvpack {

namespace {

// Copies rather than casts, since offset need not be aligned for T. The subtraction comes after
// the offset test, so it cannot wrap: in a 100-byte image a 64-byte header at offset 40 has 60
// bytes left and is refused, with value untouched.
template <typename T>
bool ReadAt(std::span<const uint8_t> bytes, uint64_t offset, T& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return true;
}

// Checks no bounds: the caller must already have resized bytes to at least offset + sizeof(T).
template <typename T>
void WriteAt(std::vector<uint8_t>& bytes, uint64_t offset, const T& value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Never computes offset + size, which could wrap round for 64-bit values taken from a file and
// pass the test. A size of 0 fits even at the very end.
bool FitsIn(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

bool IsDebugName(const char* name) {
  return std::strncmp(name, ".debug", 6) == 0 || std::strncmp(name, ".zdebug", 7) == 0;
}

// ELF uses both 0 and 1 for "no alignment", and the early return also keeps 0 out of the division.
// Otherwise 1277 with alignment 8 gives 1284 / 8 * 8 = 1280.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  if (alignment <= 1) return value;
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

bool HasRunnerMark(std::span<const uint8_t> image) {
  Elf64_Ehdr header;
  if (!ReadAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
      header.e_shstrndx >= header.e_shnum ||
      !FitsIn(image, header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
    return false;
  Elf64_Shdr names;
  // The result can be ignored here and in the loop: the whole header table was found to fit, and
  // e_shstrndx is below e_shnum.
  ReadAt(image, header.e_shoff + uint64_t{header.e_shstrndx} * sizeof(Elf64_Shdr), names);
  if (names.sh_type == SHT_NOBITS || !FitsIn(image, names.sh_offset, names.sh_size)) return false;
  static const char kMark[] = ".qvrunner";
  // Entry 0 is the reserved null section, so the search starts at 1.
  for (uint16_t i = 1; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    ReadAt(image, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), section);
    // sizeof kMark counts the closing zero, so 10 bytes are compared and a longer name such as
    // ".qvrunner2" does not match. The size test first makes sure that those 10 bytes lie inside
    // the name table.
    if (section.sh_name < names.sh_size && names.sh_size - section.sh_name >= sizeof kMark &&
        std::memcmp(image.data() + names.sh_offset + section.sh_name, kMark, sizeof kMark) == 0)
      return true;
  }
  return false;
}

// Each refusal comes before the first write to stripped, which then keeps its old contents. The
// image must not be a view of stripped, because it is still read while stripped is being filled.
bool StripDebugSections(std::span<const uint8_t> image, std::vector<uint8_t>& stripped, std::string& error) {
  Elf64_Ehdr header;
  if (!ReadAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      (header.e_type != ET_EXEC && header.e_type != ET_DYN) || header.e_phnum == 0) {
    error = "not an executable of this machine";
    return false;
  }
  if (header.e_phentsize != sizeof(Elf64_Phdr) ||
      !FitsIn(image, header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr))) {
    error = "its program headers lie outside the file";
    return false;
  }
  // Everything the loader maps ends here; sections past it are read by tools alone.
  uint64_t loaded_end = header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    ReadAt(image, header.e_phoff + uint64_t{i} * sizeof(Elf64_Phdr), segment);
    // Passing this test also means that the sum below cannot wrap. Segments of every type count,
    // not just the loadable ones.
    if (!FitsIn(image, segment.p_offset, segment.p_filesz)) {
      error = "a segment lies outside the file";
      return false;
    }
    loaded_end = std::max(loaded_end, segment.p_offset + segment.p_filesz);
  }
  // The image as it is, where nothing can or need be cut (copied only then: the bytes
  // cut are most of a runner with debugging information).
  auto unchanged = [&] {
    stripped.assign(image.begin(), image.end());
    return true;
  };
  if (header.e_shnum == 0 || header.e_shoff == 0) return unchanged();  // no sections: nothing to cut
  if (header.e_shentsize != sizeof(Elf64_Shdr) ||
      !FitsIn(image, header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)) ||
      header.e_shstrndx >= header.e_shnum) {
    error = "its section headers lie outside the file";
    return false;
  }
  // Copies of the headers, because offsets and sizes are changed below while the image stays
  // read-only.
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (uint16_t i = 0; i < header.e_shnum; ++i) {
    ReadAt(image, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), sections[i]);
  }
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  // A zero as the table's last byte ends any name that starts inside it, so string functions
  // cannot run past the table. The test for size 0 must come before the one that looks at sh_size
  // - 1.
  if (names.sh_type == SHT_NOBITS || !FitsIn(image, names.sh_offset, names.sh_size) || names.sh_size == 0 ||
      image[names.sh_offset + names.sh_size - 1] != 0) {
    error = "its section names lie outside the file";
    return false;
  }
  auto name_of = [&](const Elf64_Shdr& section) -> const char* {
    if (section.sh_name >= names.sh_size) return "";
    return reinterpret_cast<const char*>(image.data() + names.sh_offset + section.sh_name);
  };
  for (size_t i = 1; i < sections.size(); ++i) {
    const Elf64_Shdr& section = sections[i];
    // A section such as .bss has a size but no bytes in the file, so its range must not be held
    // against the file size.
    if (section.sh_type == SHT_NOBITS || section.sh_size == 0) continue;
    if (!FitsIn(image, section.sh_offset, section.sh_size)) {
      error = "a section lies outside the file";
      return false;
    }
    if (section.sh_flags & SHF_ALLOC) loaded_end = std::max(loaded_end, section.sh_offset + section.sh_size);
  }
  bool any_debug = false;
  for (size_t i = 1; i < sections.size(); ++i) {
    const Elf64_Shdr& section = sections[i];
    if ((section.sh_flags & SHF_ALLOC) || section.sh_type == SHT_NOBITS || section.sh_size == 0) continue;
    // A section that tools alone read but that lies among the loaded bytes cannot be
    // moved without moving what the loader maps: leave the image as it is.
    if (section.sh_offset < loaded_end) return unchanged();
    if (IsDebugName(name_of(section))) any_debug = true;
  }
  if (!any_debug) return unchanged();
  // The loaded part as it is, then every kept section that tools read, packed after it
  // in its own order and alignment, then the section headers.
  stripped.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(loaded_end));
  for (size_t i = 1; i < sections.size(); ++i) {
    Elf64_Shdr& section = sections[i];
    const bool has_bytes = section.sh_type != SHT_NOBITS && section.sh_size > 0;
    if ((section.sh_flags & SHF_ALLOC) || !has_bytes) continue;
    // The header stays in the table with size 0. Dropping it would renumber the sections after it,
    // and sh_link, e_shstrndx and the symbols refer to sections by index.
    if (IsDebugName(name_of(section))) {
      section.sh_offset = stripped.size();
      section.sh_size = 0;
      continue;
    }
    // With 1000 bytes so far, a 240-byte symbol table of alignment 8 goes to 1000 and ends at
    // 1240; a 37-byte section of alignment 1 then ends at 1277, and the header table starts at
    // 1280.
    const uint64_t at = AlignUp(stripped.size(), section.sh_addralign);
    stripped.resize(at, 0);
    stripped.insert(stripped.end(), image.begin() + static_cast<std::ptrdiff_t>(section.sh_offset),
                    image.begin() + static_cast<std::ptrdiff_t>(section.sh_offset + section.sh_size));
    section.sh_offset = at;
  }
  const uint64_t table = AlignUp(stripped.size(), 8);
  stripped.resize(table + sections.size() * sizeof(Elf64_Shdr), 0);
  for (size_t i = 0; i < sections.size(); ++i) WriteAt(stripped, table + i * sizeof(Elf64_Shdr), sections[i]);
  // The header goes in last, when the place of the new table is known; the section count is
  // unchanged.
  header.e_shoff = table;
  WriteAt(stripped, 0, header);
  return true;
}

}  // namespace qvpack
