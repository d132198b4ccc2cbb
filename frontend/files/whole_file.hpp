// The one way the front end reads a whole file: a regular file only (a
// directory, FIFO or device is refused without waiting on it), never more
// than the reader asks for.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "files/failure.hpp"

namespace frontend {

struct WholeFileRead {
  size_t max_bytes;    // a larger file is refused
  FailureKind kind;    // of the failure thrown
  const char* what;    // what the file holds, for the message: "the mouse script"
};

// The file's bytes. Throws Failure(read.kind) "PATH: cannot read WHAT: WHY",
// WHY being the system's reason ("Is a directory" included), "not a regular
// file" or "N bytes, more than MAX".
std::string read_whole_file(const std::filesystem::path& path, const WholeFileRead& read);

// The same, but nothing when no file of that name exists.
std::optional<std::string> read_whole_file_if_present(const std::filesystem::path& path, const WholeFileRead& read);

}  // namespace frontend
