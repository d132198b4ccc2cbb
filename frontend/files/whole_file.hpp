// The one way the front end reads a whole file: found through the one
// resolver (files/path_resolver.hpp), a regular file only (a directory, FIFO
// or device is refused without waiting on it), never more than the reader
// asks for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "files/failure.hpp"

namespace frontend {

struct WholeFileRead {
  size_t max_bytes;    // a larger file is refused
  FailureKind kind;    // of the failure thrown
  const char* what;    // what the file holds, for the message: "the mouse script"
};

// A file open for reading from its start to its end, for a reader that puts
// its bytes straight where they belong. Its failures are those below.
class WholeFileReader {
 public:
  ~WholeFileReader();
  WholeFileReader(WholeFileReader&& other) noexcept;
  WholeFileReader& operator=(WholeFileReader&&) = delete;

  // The size when it was opened (a file may still grow or shrink meanwhile).
  size_t size() const { return size_; }
  // The file's next bytes into `into`: all it asks for, or fewer at the end
  // of the file. Reading on past the limit is refused.
  size_t read(std::span<uint8_t> into);

 private:
  friend std::optional<WholeFileReader> open_whole_file(const std::filesystem::path&, const WholeFileRead&, bool);
  WholeFileReader(std::filesystem::path path, const WholeFileRead& read, int descriptor, size_t size);
  [[noreturn]] void fail(const std::string& why) const;

  std::filesystem::path path_;
  WholeFileRead limit_;
  int descriptor_;
  size_t size_;
  size_t position_ = 0;
};

// The file's bytes. Throws Failure(read.kind) "PATH: cannot read WHAT: WHY",
// WHY being the system's reason ("Is a directory" included), the resolver's
// refusal, "not a regular file" or "N bytes, more than MAX".
std::string read_whole_file(const std::filesystem::path& path, const WholeFileRead& read);

// The same, but nothing when no file of that name exists.
std::optional<std::string> read_whole_file_if_present(const std::filesystem::path& path, const WholeFileRead& read);

// The file opened for reading, or nothing when no file of that name exists
// and `may_be_absent`.
std::optional<WholeFileReader> open_whole_file(const std::filesystem::path& path, const WholeFileRead& read,
                                               bool may_be_absent);

}  // namespace frontend
