/*
 * Finds where an ELF image stops within its file and reads out what follows. The furthest end
 * among the headers, tables, segments and sections is rounded up to the caller's grid, and the
 * file is copied from there on. An end of 0 stands for no usable image and makes the place start
 * itself.
 */
#include "platform/os/ExecutableImage.h"

#include <elf.h>

#include <algorithm>
#include <cstring>

#include "platform/os/MappedFile.h"

namespace platform {

namespace {

// The end of a table of count entries of entry bytes at offset, or 0 when it does not
// lie inside the bytes.
size_t TableEnd(uint64_t offset, uint64_t count, uint64_t entry, size_t size) {
  // The offset is tested first so that the subtraction cannot wrap, and dividing avoids a product
  // that could overflow. With size 1000, offset 64 and entries of 56 bytes, 936 / 56 allows 16
  // entries.
  if (offset > size || count > (size - offset) / std::max<uint64_t>(entry, 1)) return 0;
  return static_cast<size_t>(offset + count * entry);
}

}  // namespace

size_t ExecutableImageEnd(const uint8_t* data, size_t size) {
  Elf64_Ehdr header;
  if (size < sizeof header) return 0;
  std::memcpy(&header, data, sizeof header);
  // The entry sizes must equal the structures' own, since the loops below step through the tables
  // by sizeof.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_phentsize != sizeof(Elf64_Phdr) ||
      (header.e_shnum != 0 && header.e_shentsize != sizeof(Elf64_Shdr))) {
    return 0;
  }
  const size_t programs = TableEnd(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size);
  const size_t sections = TableEnd(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size);
  // A TableEnd of 0 is a failure only for a table that has entries; an absent one at offset 0 also
  // ends at 0.
  if ((header.e_phnum != 0 && programs == 0) || (header.e_shnum != 0 && sections == 0)) return 0;
  size_t end = std::max({sizeof header, programs, sections});
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, data + header.e_phoff + i * sizeof segment, sizeof segment);
    // Uses the size in the file, not in memory; a segment reaching outside the file is passed over
    // without failing the whole image.
    if (segment.p_offset <= size && segment.p_filesz <= size - segment.p_offset)
      end = std::max(end, static_cast<size_t>(segment.p_offset + segment.p_filesz));
  }
  for (uint16_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    std::memcpy(&section, data + header.e_shoff + i * sizeof section, sizeof section);
    // SHT_NOBITS sections, such as .bss, have a size but take no bytes in the file.
    if (section.sh_type != SHT_NOBITS && section.sh_offset <= size && section.sh_size <= size - section.sh_offset)
      end = std::max(end, static_cast<size_t>(section.sh_offset + section.sh_size));
  }
  return end;
}

size_t FirstPlacePastImage(size_t image_end, size_t start, size_t step) {
  if (image_end <= start || step == 0) return start;
  // Rounds the distance from start up to whole steps: with start 1000, step 1000 and an image end
  // of 2500, (1500 + 999) / 1000 is 2 and the place is 3000.
  return start + (image_end - start + step - 1) / step * step;
}

bool ReadPastImage(const std::string& path, size_t start, size_t step, std::vector<uint8_t>& bytes,
                   size_t& offset) {
  // The image's headers are read through a mapping, which brings in only the pages
  // they lie on; the rest is copied out of it.
  const MappedFile map(path);
  if (!map.Mapped()) return false;
  const std::span<const uint8_t> file = map.Bytes();
  // Rounding up can pass the end of a file with little or nothing appended; held to the file's
  // size, the offset then gives empty bytes and still true.
  offset = std::min(FirstPlacePastImage(ExecutableImageEnd(file.data(), file.size()), start, step), file.size());
  bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end());
  return true;
}

}  // namespace platform
