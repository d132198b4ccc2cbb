#include "files/output_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/display_name.hpp"
#include "files/path_resolver.hpp"
#include "files/temporaries.hpp"

namespace frontend {
namespace {

constexpr size_t kTemporaryStemBytes = 200;  // keeps ".NAME.XXXXXX" within a name's 255 bytes

mode_t creation_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool write_all(int descriptor, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void sync_folder(int folder) {
  const int descriptor = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& target, FailureKind kind, std::string failure_text)
    : target_(target), kind_(kind), failure_text_(std::move(failure_text)) {
  if (target.native() == "-") {
    descriptor_ = STDOUT_FILENO;
    owns_descriptor_ = false;
    return;
  }
  Resolution resolved = resolve_path(target);
  if (!resolved) fail(resolved.reason());
  PathEnd& end = resolved.end;
  if (end.exists && S_ISDIR(end.status.st_mode)) fail(EISDIR);
  const bool regular = end.exists && S_ISREG(end.status.st_mode);
  if (!end.exists || (regular && !end.through_descriptor)) {
    folder_ = std::move(end.folder);
    destination_ = end.name;
    open_replacement(end.exists ? &end.status : nullptr);
    return;
  }
  // A FIFO, a device or a terminal that the resolver lets be written, or what
  // a descriptor holds (/dev/stdout), which has no folder to stand beside:
  // written as it stands, a regular file from its start. The open of a FIFO
  // waits for a reader; an interruption ends the wait.
  descriptor_ = open_end(end, O_WRONLY | (regular ? O_TRUNC : 0));
  if (descriptor_ < 0) fail(errno);
  struct stat opened {};
  if (::fstat(descriptor_, &opened) != 0) fail(errno);
  if (!same_file(opened, end.status)) fail(display_name(end.shown) + " was replaced while it was opened");
}

void OutputFile::open_replacement(const struct stat* old) {
  if (old && ::faccessat(folder_.get(), destination_.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
  std::string stem = destination_;
  if (stem.size() > kTemporaryStemBytes) stem.resize(kTemporaryStemBytes);
  descriptor_ = create_temporary_file(folder_.get(), stem, temporary_);
  if (descriptor_ < 0) {
    temporary_.clear();
    fail(errno);
  }
  if (old) {
    ::fchmod(descriptor_, old->st_mode & 07777);
    if (::fchown(descriptor_, old->st_uid, old->st_gid) != 0 && ::fchown(descriptor_, static_cast<uid_t>(-1), old->st_gid) != 0) {
      // Not allowed to give it the old owner: it stays the user's.
    }
  } else {
    ::fchmod(descriptor_, creation_mode());
  }
}

OutputFile::~OutputFile() {
  if (committed_) return;
  if (owns_descriptor_ && descriptor_ >= 0) ::close(descriptor_);
  if (!temporary_.empty()) remove_temporary_file(folder_.get(), temporary_);
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  if (!write_all(descriptor_, bytes.data(), bytes.size())) fail(errno);
}

void OutputFile::write(std::span<const std::span<const uint8_t>> pieces) {
  std::vector<iovec> vectors;
  for (const auto piece : pieces)
    if (!piece.empty()) vectors.push_back({const_cast<uint8_t*>(piece.data()), piece.size()});
  size_t next = 0;
  while (next < vectors.size()) {
    const int count = static_cast<int>(std::min<size_t>(vectors.size() - next, IOV_MAX));
    ssize_t written = ::writev(descriptor_, &vectors[next], count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) fail(errno);
    if (written == 0) fail(EIO);
    // Past the pieces written whole, into the one written in part.
    for (; written > 0 && static_cast<size_t>(written) >= vectors[next].iov_len; ++next)
      written -= static_cast<ssize_t>(vectors[next].iov_len);
    if (written > 0) {
      vectors[next].iov_base = static_cast<uint8_t*>(vectors[next].iov_base) + written;
      vectors[next].iov_len -= static_cast<size_t>(written);
    }
  }
}

void OutputFile::commit() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (temporary_.empty()) {
    committed_ = true;
    if (owns_descriptor_ && ::close(descriptor) != 0) fail(errno);
    return;
  }
  if (::fsync(descriptor) != 0) {
    const int error = errno;
    ::close(descriptor);
    fail(error);
  }
  if (::close(descriptor) != 0) fail(errno);
  if (!commit_temporary(folder_.get(), temporary_, destination_)) fail(errno);
  committed_ = true;
  sync_folder(folder_.get());
}

void OutputFile::fail(int error) const { fail(std::strerror(error)); }

void OutputFile::fail(const std::string& reason) const {
  throw Failure(kind_, display_name(target_) + ": " + failure_text_ + ": " + reason);
}

void make_output_folder(const std::filesystem::path& folder, FailureKind kind) {
  // A trailing "/" makes the folder itself the end, so every name of the path is a folder on the way.
  const Resolution made = resolve_path(folder.native() + "/", MissingFolders::made);
  if (!made) throw Failure(kind, display_name(folder) + ": cannot make the folder: " + made.reason());
}

std::string written_file(const std::filesystem::path& target) {
  const Resolution resolved = resolve_path(target);
  struct stat folder {};
  if (!resolved || ::fstat(resolved.end.folder.get(), &folder) != 0)
    return "path " + std::filesystem::absolute(target).lexically_normal().string();
  const struct stat& file = resolved.end.exists ? resolved.end.status : folder;
  return std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino) + (resolved.end.exists ? "" : "/" + resolved.end.name);
}

std::optional<size_t> OutputsOfOneJob::add(const std::filesystem::path& target) {
  files_.push_back(written_file(target));
  for (size_t earlier = 0; earlier + 1 < files_.size(); ++earlier)
    if (files_[earlier] == files_.back()) return earlier;
  return std::nullopt;
}

void refuse_the_state(const std::filesystem::path& path, const std::filesystem::path& state_path,
                      const std::string& what) {
  if (written_file(path) == written_file(state_path))
    throw Failure(FailureKind::machine, display_name(path) + ": is the machine's state; give the " + what + " another name");
}

void write_whole_file(const std::filesystem::path& target, std::span<const uint8_t> bytes, FailureKind kind) {
  OutputFile file(target, kind);
  file.write(bytes);
  file.commit();
}

}  // namespace frontend
