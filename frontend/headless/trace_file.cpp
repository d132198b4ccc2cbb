#include "headless/trace_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/display_name.hpp"

namespace frontend {
namespace {

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const std::filesystem::path resolved_a = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  return resolved_a == std::filesystem::weakly_canonical(b, error) && !error;
}

const std::filesystem::path& refuse_the_state(const std::filesystem::path& path, const std::filesystem::path& state_path) {
  if (same_file(path, state_path))
    throw Failure(FailureKind::machine, display_name(path) + ": is the machine's state; give the trace another name");
  return path;
}

}  // namespace

TraceFile::TraceFile(const std::filesystem::path& path, const std::filesystem::path& state_path)
    : file_(refuse_the_state(path, state_path), FailureKind::machine, "cannot write the trace") {
  const int descriptor = ::dup(file_.descriptor());
  if (descriptor < 0) file_.fail(errno);
  stream_ = ::fdopen(descriptor, "w");
  if (!stream_) {
    const int error = errno;
    ::close(descriptor);
    file_.fail(error);
  }
}

TraceFile::~TraceFile() {
  if (stream_) std::fclose(stream_);
}

void TraceFile::finish() {
  std::FILE* stream = stream_;
  stream_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
  const int error = errno != 0 ? errno : EIO;
  if (std::fclose(stream) != 0 || !flushed) file_.fail(flushed ? errno : error);
  file_.commit();
}

}  // namespace frontend
