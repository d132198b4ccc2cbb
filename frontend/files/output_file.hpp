// The one way the programs and velca write a file.
//
// A regular target (or one that does not exist yet) is written into a new
// temporary file beside it, created exclusively, and renamed over it only by
// commit(), once all of it is flushed to the disk and it has the old file's
// mode (and owner, where allowed): until then, and after any failure, an
// existing file stays byte for byte as it was. A target that is a symbolic
// link is written through to the file it leads to, when the link belongs to
// the user or to the owner of its folder, and refused otherwise; the link
// stays a link. An existing file that the user may not write, and a folder,
// are refused. A FIFO, a device or "-" (standard output) is written
// straight, never replaced or removed.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "files/failure.hpp"

namespace frontend {

class OutputFile {
 public:
  // Throws Failure of `kind`, "NAME: <failure_text>: REASON", when the target
  // cannot be written.
  explicit OutputFile(const std::filesystem::path& target, FailureKind kind = FailureKind::bad_input,
                      std::string failure_text = "cannot be written");
  ~OutputFile();  // without commit(): the temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where the bytes go before commit(); for libraries that write to a descriptor.
  int descriptor() const { return descriptor_; }
  void write(std::span<const uint8_t> bytes);
  // The pieces one after the other, gathered into as few writes as the
  // system takes (a piece may stand several times in the list).
  void write(std::span<const std::span<const uint8_t>> pieces);
  void commit();

  // Throws the failure above with this reason (for a write through
  // descriptor() that failed, say).
  [[noreturn]] void fail(int error) const;
  const std::filesystem::path& target() const { return target_; }

 private:
  void open_replacement(const std::filesystem::path& destination, const struct stat* old);

  std::filesystem::path target_;       // as the user named it
  std::filesystem::path destination_;  // the file replaced: the target, or where its links lead
  std::filesystem::path temporary_;    // empty when written straight
  FailureKind kind_;
  std::string failure_text_;
  int descriptor_ = -1;
  bool owns_descriptor_ = true;
  bool committed_ = false;
};

// Writes `bytes` to `target` through an OutputFile.
void write_whole_file(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                      FailureKind kind = FailureKind::bad_input);

}  // namespace frontend
