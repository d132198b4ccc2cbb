#include "headless/host_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "files/output_file.hpp"

namespace frontend {
namespace {

class ReadFile : public pc98::HostFile {
 public:
  explicit ReadFile(int descriptor) : descriptor_(descriptor) {}
  ~ReadFile() override { ::close(descriptor_); }
  int read(std::span<uint8_t> bytes) override {
    ssize_t got;
    do got = ::read(descriptor_, bytes.data(), bytes.size());
    while (got < 0 && errno == EINTR);
    return static_cast<int>(got);
  }

 private:
  int descriptor_;
};

class CreatedFile : public pc98::HostFile {
 public:
  explicit CreatedFile(const std::string& name) : file_(name) {}
  bool write(std::span<const uint8_t> bytes) override {
    if (broken_) return false;
    try {
      file_.write(bytes);
      return true;
    } catch (const Failure&) {
      broken_ = true;  // part of it is lost: it must not replace anything
      return false;
    }
  }
  bool finish() override {
    if (broken_) return false;
    try {
      file_.commit();
      return true;
    } catch (const Failure&) {
      return false;
    }
  }

 private:
  OutputFile file_;
  bool broken_ = false;
};

// The regular file at `path`, or null; `missing` says whether nothing at all
// stands there.
std::unique_ptr<pc98::HostFile> open_regular_file(const std::string& path, bool& missing) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  missing = descriptor < 0 && errno == ENOENT;
  if (descriptor < 0) return nullptr;
  struct stat found;
  if (::fstat(descriptor, &found) != 0 || !S_ISREG(found.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<ReadFile>(descriptor);
}

}  // namespace

std::unique_ptr<pc98::HostFile> open_host_file(std::string_view name, std::span<const std::filesystem::path> data_path) {
  bool missing = false;
  std::unique_ptr<pc98::HostFile> file = open_regular_file(std::string(name), missing);
  if (file || !missing || name.empty() || name.find('/') != std::string_view::npos) return file;
  for (const std::filesystem::path& folder : data_path) {
    bool not_there = false;
    if ((file = open_regular_file((folder / name).string(), not_there))) return file;
  }
  return nullptr;
}

std::unique_ptr<pc98::HostFile> create_host_file(std::string_view name) {
  try {
    return std::make_unique<CreatedFile>(std::string(name));
  } catch (const Failure&) {
    return nullptr;
  }
}

}  // namespace frontend
