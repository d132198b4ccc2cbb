#include "headless/trace_file.hpp"

#include <unistd.h>

#include <cerrno>

namespace frontend {

TraceFile::TraceFile(const std::filesystem::path& path)
    : file_(path, FailureKind::machine, "cannot write the trace") {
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
