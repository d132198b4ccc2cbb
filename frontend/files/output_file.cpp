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
#include "files/owned_links.hpp"
#include "files/temporaries.hpp"

namespace frontend {
namespace {

constexpr size_t kTemporaryStemBytes = 200;  // keeps ".NAME.XXXXXX" within a name's 255 bytes

mode_t creation_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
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

void sync_folder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& target, FailureKind kind, std::string failure_text)
    : target_(target), kind_(kind), failure_text_(std::move(failure_text)) {
  if (target.native() == "-") {
    descriptor_ = STDOUT_FILENO;
    owns_descriptor_ = false;
    return;
  }
  LinkEnd end;
  if (const int error = follow_owned_links(target, end)) fail(error);
  if (!end.exists) {
    open_replacement(end.path, nullptr);
    return;
  }
  if (S_ISDIR(end.status.st_mode)) fail(EISDIR);
  if (S_ISREG(end.status.st_mode)) {
    open_replacement(end.path, &end.status);
    return;
  }
  // A FIFO, a device or a terminal: written as it stands.
  descriptor_ = ::open(end.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor_ < 0) fail(errno);
}

void OutputFile::open_replacement(const std::filesystem::path& destination, const struct stat* old) {
  destination_ = destination;
  if (old && ::faccessat(AT_FDCWD, destination.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
  std::string stem = destination.filename().string();
  if (stem.size() > kTemporaryStemBytes) stem.resize(kTemporaryStemBytes);
  std::string pattern = (folder_of(destination) / ("." + stem + ".XXXXXX")).string();
  descriptor_ = create_temporary_file(pattern);
  if (descriptor_ < 0) fail(errno);
  temporary_ = pattern;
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
  if (!temporary_.empty()) remove_temporary(temporary_);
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
  if (!commit_temporary(temporary_, destination_)) fail(errno);
  committed_ = true;
  sync_folder(folder_of(destination_));
}

void OutputFile::fail(int error) const {
  throw Failure(kind_, display_name(target_) + ": " + failure_text_ + ": " + std::strerror(error));
}

void write_whole_file(const std::filesystem::path& target, std::span<const uint8_t> bytes, FailureKind kind) {
  OutputFile file(target, kind);
  file.write(bytes);
  file.commit();
}

}  // namespace frontend
