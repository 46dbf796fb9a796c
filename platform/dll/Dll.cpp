/*
 * Turns a library name given by game code into an ordered list of paths, loads the first that
 * opens, and calls its functions through libffi with argument shapes chosen at run time.
 * OpenLibrary walks the list from LibraryCandidates and checks each file before dlopen sees it. An
 * address from FindLibraryFunction goes to ForeignCall::Prepare, which builds the Shape that Call
 * reuses. The library has to stay open while such a ForeignCall can still be called, because the
 * Shape holds only the raw address.
 */
#include "platform/dll/Dll.h"

#include <dlfcn.h>
#include <elf.h>
#include <ffi.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/os/FileSystem.h"

namespace platform {

namespace {

bool EndsWithDll(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'd' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'l' &&
         std::tolower(static_cast<unsigned char>(tail[3])) == 'l';
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether every part of an ELF file that the loader maps from it lies inside the file.
template <typename Header, typename ProgramHeader>
bool ProgramHeadersWithinFile(std::ifstream& in, uint64_t size) {
  Header h{};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  if (h.e_phnum == 0) return true;
  // The offset is compared first, so size - h.e_phoff cannot wrap below zero. With size 1000 and
  // e_phoff 64, 936 bytes are left, room for 16 of the 56-byte 64-bit headers.
  if (h.e_phentsize != sizeof(ProgramHeader) || h.e_phoff > size ||
      uint64_t{h.e_phnum} * sizeof(ProgramHeader) > size - h.e_phoff)
    return false;
  in.seekg(static_cast<std::streamoff>(h.e_phoff));
  for (unsigned i = 0; i < h.e_phnum; ++i) {
    ProgramHeader ph{};
    if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return false;
    // p_filesz is checked and not p_memsz: the part of a segment beyond its file bytes is
    // zero-filled memory and needs nothing from the file.
    if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset) return false;
  }
  return true;
}

// A library file cut short still has its segments mapped by the loader, and the first
// touch of a page past the file's end would end the program (SIGBUS): such a file is
// refused before it is opened. Files that are no ELF of this machine are left to the
// loader, which refuses them itself.
bool WholeLibraryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff end = in.tellg();
  if (end < 0) return false;
  const uint64_t size = static_cast<uint64_t>(end);
  unsigned char ident[EI_NIDENT] = {};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(ident), EI_NIDENT) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return true;
  if (ident[EI_CLASS] == ELFCLASS64) return ProgramHeadersWithinFile<Elf64_Ehdr, Elf64_Phdr>(in, size);
  if (ident[EI_CLASS] == ELFCLASS32) return ProgramHeadersWithinFile<Elf32_Ehdr, Elf32_Phdr>(in, size);
  return true;
}

}  // namespace

// The file name varies slowest. "Foo.dll" with folders /g and /t gives /g/Foo.dll, /t/Foo.dll,
// /g/Foo.so, /t/Foo.so, /g/libFoo.so, /t/libFoo.so. An empty name, or one that ends in a
// separator, gives no paths and no system search.
RLibraryCandidates LibraryCandidates(const std::string& name, const std::vector<std::string>& folders) {
  RLibraryCandidates result;
  if (name.empty()) return result;
  const std::string translated = TranslateSeparators(name);
  const size_t slash = translated.find_last_of('/');
  std::string file = slash == std::string::npos ? translated : translated.substr(slash + 1);
  if (file.empty()) return result;
  std::vector<std::string> places;
  if (slash == std::string::npos) {
    for (const std::string& folder : folders)
      if (!folder.empty()) places.push_back(folder);
    result.system_search = true;
  } else if (translated[0] == '/') {
    // The slash stays on the folder: for "/x.dll" the folder is "/", where an empty one would make
    // Join return a relative name.
    places.push_back(translated.substr(0, slash + 1));
  } else {
    const std::string sub = translated.substr(0, slash);
    for (const std::string& folder : folders)
      if (!folder.empty()) places.push_back(Join(folder, sub));
  }
  std::vector<std::string> files = {file};
  std::string stem;
  if (EndsWithDll(file)) {
    stem = file.substr(0, file.size() - 4);
  } else if (file.find('.') == std::string::npos) {
    // A name without an extension means the library of that name with ".dll", as the
    // system's search reads it.
    stem = file;
    files.push_back(file + ".dll");
  }
  if (!stem.empty()) {
    files.push_back(stem + ".so");
    files.push_back("lib" + stem + ".so");
  }
  for (const std::string& f : files)
    for (const std::string& place : places) result.paths.push_back(Join(place, f));
  return result;
}

LibraryHandle OpenLibrary(const std::string& name, const std::vector<std::string>& folders) {
  const RLibraryCandidates candidates = LibraryCandidates(name, folders);
  for (const std::string& path : candidates.paths) {
    // The game's names ignore letter case; the file on disk keeps its own.
    const std::string found = TranslatePath(path);
    if (!FileExists(found) || !WholeLibraryFile(found)) continue;
    if (void* handle = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  // system_search is set only for a name without a folder part, so dlopen gets no slash and uses
  // its own search path instead of opening a path.
  if (candidates.system_search) return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  return nullptr;
}

void CloseLibrary(LibraryHandle library) {
  if (library) dlclose(library);
}

void* FindLibraryFunction(LibraryHandle library, const std::string& name) {
  if (!library || name.empty()) return nullptr;
  return dlsym(library, name.c_str());
}

// ffi_prep_cif stores the address of types inside cif, so a Shape must keep its address once
// prepared. Held through a unique_ptr, it stays put while the ForeignCall around it is moved.
struct ForeignCall::Shape {
  ffi_cif cif{};
  std::array<ffi_type*, MAX_FOREIGN_ARGUMENTS> types{};
  std::array<ForeignKind, MAX_FOREIGN_ARGUMENTS> kinds{};
  int count = 0;
  ForeignKind result = ForeignKind::Real;
  void (*entry)() = nullptr;
};

// These are defined here, where Shape is complete, because unique_ptr needs the full type to
// delete it.
ForeignCall::ForeignCall() = default;
ForeignCall::~ForeignCall() = default;
ForeignCall::ForeignCall(ForeignCall&&) noexcept = default;
ForeignCall& ForeignCall::operator=(ForeignCall&&) noexcept = default;

// Drops the earlier shape first and installs the new one only at the end, so a failed Prepare
// leaves the object unprepared.
bool ForeignCall::Prepare(void* entry, std::span<const ForeignKind> arguments, ForeignKind result) {
  shape_.reset();
  if (!entry || arguments.size() > MAX_FOREIGN_ARGUMENTS) return false;
  auto shape = std::make_unique<Shape>();
  shape->count = static_cast<int>(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    shape->kinds[i] = arguments[i];
    shape->types[i] = arguments[i] == ForeignKind::Text ? &ffi_type_pointer : &ffi_type_double;
  }
  shape->result = result;
  ffi_type* result_type = result == ForeignKind::Text ? &ffi_type_pointer : &ffi_type_double;
  if (ffi_prep_cif(&shape->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(shape->count), result_type,
                   shape->types.data()) != FFI_OK)
    return false;
  shape->entry = reinterpret_cast<void (*)()>(entry);
  shape_ = std::move(shape);
  return true;
}

bool ForeignCall::Prepared() const { return shape_ != nullptr; }
int ForeignCall::ArgumentCount() const { return shape_ ? shape_->count : 0; }
ForeignKind ForeignCall::ArgumentKind(int i) const {
  return shape_ && i >= 0 && i < shape_->count ? shape_->kinds[static_cast<size_t>(i)] : ForeignKind::Real;
}

// Values are indexed by argument position, not counted per kind: for (Real, Text) the call reads
// reals[0] and texts[1]. Only the result matching the prepared kind is written, and without a
// shape neither is.
void ForeignCall::Call(const double* reals, const char* const* texts, double& real_result,
                       const char*& text_result) const {
  if (!shape_) return;
  std::array<void*, MAX_FOREIGN_ARGUMENTS> values;
  for (int i = 0; i < shape_->count; ++i) {
    const size_t k = static_cast<size_t>(i);
    // libffi reads each argument through a pointer to it.
    values[k] = shape_->kinds[k] == ForeignKind::Text ? const_cast<const char**>(&texts[i])
                                                      : static_cast<void*>(const_cast<double*>(&reals[i]));
  }
  if (shape_->result == ForeignKind::Text) {
    ffi_arg returned = 0;
    ffi_call(&shape_->cif, shape_->entry, &returned, values.data());
    text_result = reinterpret_cast<const char*>(static_cast<uintptr_t>(returned));
  } else {
    double returned = 0;
    ffi_call(&shape_->cif, shape_->entry, &returned, values.data());
    real_result = returned;
  }
}

}  // namespace platform
