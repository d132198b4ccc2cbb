// The one way the programs and velca write a file.
//
// A regular target (or one that does not exist yet) is written into a new
// temporary file beside it, created exclusively, and renamed over it only by
// commit(), once all of it is flushed to the disk and it has the old file's
// mode (and owner, where allowed): until then, and after any failure, an
// existing file stays byte for byte as it was. The target is found through
// the one resolver (files/path_resolver.hpp): a symbolic link that its rules
// let be followed is written through to the file it leads to and stays a
// link; one they refuse is refused. An existing file that the user may not
// write, and a folder, are refused. A FIFO, a device, "-" (standard output)
// or what a descriptor holds (/dev/stdout, /dev/fd/N) is written straight,
// never replaced or removed; the open of a FIFO waits for its reader, as any
// tool's does.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/descriptor.hpp"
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
  [[noreturn]] void fail(const std::string& reason) const;
  const std::filesystem::path& target() const { return target_; }

 private:
  void open_replacement(const struct stat* old);

  std::filesystem::path target_;  // as the user named it
  Descriptor folder_;             // the folder of the file replaced: the target's, or where its links lead
  std::string destination_;       // the file replaced, in that folder
  std::string temporary_;         // its temporary beside it; empty when written straight
  FailureKind kind_;
  std::string failure_text_;
  int descriptor_ = -1;
  bool owns_descriptor_ = true;
  bool committed_ = false;
};

// Makes `folder` and the folders missing on the way to it (as mkdir -p),
// through the resolver's rules; throws Failure of `kind`, "FOLDER: cannot
// make the folder: REASON".
void make_output_folder(const std::filesystem::path& folder, FailureKind kind = FailureKind::bad_input);

// The file the writer would write for `target`, where the resolver leads it:
// its device and inode, or its folder's and its name; or, where a folder on
// the way is not made yet (nothing in it can lead elsewhere), its path. Two
// names of one file, through links or not, give one identity.
std::string written_file(const std::filesystem::path& target);

// The outputs of one job, each added in turn: adding one that names the
// file an earlier one names (as written_file tells) gives that earlier one's
// index, so that two outputs never write one file.
class OutputsOfOneJob {
 public:
  std::optional<size_t> add(const std::filesystem::path& target);
  const std::string& written(size_t index) const { return files_.at(index); }  // written_file of an added one

 private:
  std::vector<std::string> files_;
};

// Throws Failure (machine), "NAME: is the machine's state; give the WHAT
// another name", when `path` names the file that `state_path` names (the
// same file, or one its links lead to): an output of a run written there
// would replace the machine, or be replaced by it when the run saves it.
void refuse_the_state(const std::filesystem::path& path, const std::filesystem::path& state_path,
                      const std::string& what);

// Writes `bytes` to `target` through an OutputFile.
void write_whole_file(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                      FailureKind kind = FailureKind::bad_input);

}  // namespace frontend
