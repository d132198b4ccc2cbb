#include "files/whole_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/display_name.hpp"
#include "files/path_resolver.hpp"

namespace frontend {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const WholeFileRead& read, const std::string& why) {
  throw Failure(read.kind, display_name(path) + ": cannot read " + read.what + ": " + why);
}

std::optional<std::string> read_file(const std::filesystem::path& path, const WholeFileRead& read, bool may_be_absent) {
  std::optional<WholeFileReader> file = open_whole_file(path, read, may_be_absent);
  if (!file) return std::nullopt;
  // One read for the whole file, sized by what fstat saw with a byte to
  // spare, so that a file that grew meanwhile shows itself; it is then read
  // on to the end (the reader refuses it past the limit).
  std::string bytes(file->size() + 1, '\0');
  size_t filled = 0;
  while (true) {
    if (filled == bytes.size())
      bytes.resize(static_cast<size_t>(std::min<unsigned long long>(2ull * filled, read.max_bytes + 1ull)));
    const size_t count = file->read(std::span(reinterpret_cast<uint8_t*>(bytes.data()) + filled, bytes.size() - filled));
    filled += count;
    if (filled < bytes.size()) break;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

WholeFileReader::WholeFileReader(std::filesystem::path path, const WholeFileRead& read, int descriptor, size_t size)
    : path_(std::move(path)), limit_(read), descriptor_(descriptor), size_(size) {}

WholeFileReader::WholeFileReader(WholeFileReader&& other) noexcept
    : path_(std::move(other.path_)),
      limit_(other.limit_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_),
      position_(other.position_) {}

WholeFileReader::~WholeFileReader() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void WholeFileReader::fail(const std::string& why) const { frontend::fail(path_, limit_, why); }

size_t WholeFileReader::read(std::span<uint8_t> into) {
  // At most one byte past the limit is read, to tell a file at the limit
  // from a longer one.
  const size_t allowed = limit_.max_bytes + 1 - std::min(position_, limit_.max_bytes + 1);
  into = into.first(std::min(into.size(), allowed));
  size_t filled = 0;
  while (filled < into.size()) {
    const ssize_t count = ::read(descriptor_, into.data() + filled, into.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail(std::strerror(errno));
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  position_ += filled;
  if (position_ > limit_.max_bytes) fail("more than " + std::to_string(limit_.max_bytes) + " bytes");
  return filled;
}

std::optional<WholeFileReader> open_whole_file(const std::filesystem::path& path, const WholeFileRead& read,
                                               bool may_be_absent) {
  ReadableFile opened = open_regular_file(path);
  if (!opened.descriptor.valid()) {
    if (opened.error == ENOENT && may_be_absent) return std::nullopt;
    fail(path, read, opened.reason);
  }
  const auto size = static_cast<unsigned long long>(opened.status.st_size);
  WholeFileReader file(path, read, opened.descriptor.release(), 0);
  if (size > read.max_bytes) file.fail(std::to_string(size) + " bytes, more than " + std::to_string(read.max_bytes));
  file.size_ = static_cast<size_t>(size);
  return std::optional<WholeFileReader>(std::move(file));
}

std::string read_whole_file(const std::filesystem::path& path, const WholeFileRead& read) {
  return *read_file(path, read, false);
}

std::optional<std::string> read_whole_file_if_present(const std::filesystem::path& path, const WholeFileRead& read) {
  return read_file(path, read, true);
}

}  // namespace frontend
