// Written by hand: the ELF layout comes from the C library's <elf.h>, and the
// few reads a note needs (the header, the program headers, the note
// segments) do not call for libelf, which every start of velca would map
// (with zlib) for this one look.
#include "files/elf_note.hpp"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace frontend {
namespace {

constexpr size_t kMostProgramHeaders = 256;
constexpr size_t kMostNoteBytes = 64 << 10;

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

bool read_at(int descriptor, void* into, size_t size, uint64_t offset) {
  auto* bytes = static_cast<unsigned char*>(into);
  while (size > 0) {
    const ssize_t got = ::pread(descriptor, bytes, size, static_cast<off_t>(offset));
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

size_t padded(size_t size, size_t alignment) { return (size + alignment - 1) / alignment * alignment; }

// The note in one segment's bytes, laid out with `alignment`.
std::optional<std::string> find_note(const std::vector<unsigned char>& notes, size_t alignment, const char* owner,
                                     uint32_t type) {
  const size_t owner_bytes = std::strlen(owner) + 1;
  size_t at = 0;
  while (at + sizeof(ElfW(Nhdr)) <= notes.size()) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    const size_t name_at = at + sizeof header;
    const size_t text_at = name_at + padded(header.n_namesz, alignment);
    const size_t end = text_at + padded(header.n_descsz, alignment);
    if (header.n_namesz > notes.size() || header.n_descsz > notes.size() || end > notes.size()) return std::nullopt;
    if (header.n_type == type && header.n_namesz == owner_bytes &&
        std::memcmp(notes.data() + name_at, owner, owner_bytes) == 0) {
      const char* text = reinterpret_cast<const char*>(notes.data() + text_at);
      return std::string(text, strnlen(text, header.n_descsz));
    }
    at = end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_elf_note(int descriptor, const char* owner, uint32_t type, std::string& problem) {
  problem.clear();
  ElfW(Ehdr) elf;
  if (!read_at(descriptor, &elf, sizeof elf, 0) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0) {
    problem = "not an ELF file";
    return std::nullopt;
  }
  if (elf.e_ident[EI_CLASS] != kClass || elf.e_ident[EI_DATA] != kByteOrder || elf.e_type != ET_DYN ||
      elf.e_phentsize != sizeof(ElfW(Phdr)) || elf.e_phnum > kMostProgramHeaders) {
    problem = "an ELF file of another machine, or no shared library";
    return std::nullopt;
  }
  std::vector<ElfW(Phdr)> segments(elf.e_phnum);
  if (!read_at(descriptor, segments.data(), segments.size() * sizeof(ElfW(Phdr)), elf.e_phoff)) {
    problem = "an ELF file cut short";
    return std::nullopt;
  }
  for (const ElfW(Phdr)& segment : segments) {
    if (segment.p_type != PT_NOTE || segment.p_filesz > kMostNoteBytes) continue;
    std::vector<unsigned char> notes(segment.p_filesz);
    if (!read_at(descriptor, notes.data(), notes.size(), segment.p_offset)) continue;
    if (auto text = find_note(notes, segment.p_align == 8 ? 8 : 4, owner, type)) return text;
  }
  return std::nullopt;
}

}  // namespace frontend
