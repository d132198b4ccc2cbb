#include "headless/host_files.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "files/output_file.hpp"
#include "files/path_resolver.hpp"

namespace frontend {
namespace {

class ReadFile : public pc98::HostFile {
 public:
  explicit ReadFile(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}
  int read(std::span<uint8_t> bytes) override {
    ssize_t got;
    do got = ::read(descriptor_.get(), bytes.data(), bytes.size());
    while (got < 0 && errno == EINTR);
    return static_cast<int>(got);
  }

 private:
  Descriptor descriptor_;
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

// The regular file at `path`, found through the one resolver, or null;
// `missing` says whether nothing at all stands there.
std::unique_ptr<pc98::HostFile> regular_file_at(const std::string& path, bool& missing) {
  ReadableFile file = open_regular_file(path);
  missing = file.error == ENOENT;
  if (!file.descriptor.valid()) return nullptr;
  return std::make_unique<ReadFile>(std::move(file.descriptor));
}

}  // namespace

std::unique_ptr<pc98::HostFile> open_host_file(std::string_view name, std::span<const std::filesystem::path> data_path) {
  bool missing = false;
  std::unique_ptr<pc98::HostFile> file = regular_file_at(std::string(name), missing);
  if (file || !missing || name.empty() || name.find('/') != std::string_view::npos) return file;
  for (const std::filesystem::path& folder : data_path) {
    bool not_there = false;
    if ((file = regular_file_at((folder / name).string(), not_there))) return file;
  }
  return nullptr;
}

std::unique_ptr<pc98::HostFile> create_host_file(std::string_view name, const std::filesystem::path& state_path) {
  try {
    if (!state_path.empty()) refuse_the_state(std::string(name), state_path, "file");
    return std::make_unique<CreatedFile>(std::string(name));
  } catch (const Failure&) {
    return nullptr;
  }
}

}  // namespace frontend
