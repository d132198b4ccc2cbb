// One note read out of a shared library's file without loading it, so that
// nothing of the library runs before the note has been checked.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace frontend {

// The text of the first note of `owner` and `type` in the PT_NOTE segments
// of the ELF file open at `descriptor` (read with pread; the file offset is
// left alone), up to its first NUL. Nothing when the file holds no such
// note; `problem` then says why when the file is no shared library of this
// machine ("not an ELF file", "an ELF file of another machine") and is empty
// when it merely lacks the note.
std::optional<std::string> read_elf_note(int descriptor, const char* owner, uint32_t type, std::string& problem);

}  // namespace frontend
