#include "files/standard_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "files/failure.hpp"

namespace frontend {
namespace {

int first_write_error = 0;  // the system's reason of the first write to standard output that failed

// Standard output's bytes go out here: a stdio stream forgets why a write
// failed as soon as it has failed, so the reason is kept for the report.
ssize_t write_standard_output(void*, const char* bytes, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes + written, size - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (first_write_error == 0) first_write_error = count < 0 ? errno : EIO;
      return static_cast<ssize_t>(written);  // what went out: never negative, as stdio wants of a cookie's write
    }
    written += static_cast<size_t>(count);
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

void hold_closed_standard_descriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
      ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);  // takes the lowest free number
  // stdout becomes a stream over the same descriptor that keeps the reason
  // of a failed write, buffered as stdio buffers it (by lines on a terminal).
  const cookie_io_functions_t functions{nullptr, write_standard_output, nullptr, nullptr};
  if (std::FILE* stream = ::fopencookie(nullptr, "w", functions)) {
    std::setvbuf(stream, nullptr, ::isatty(STDOUT_FILENO) == 1 ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = stream;
  }
}

int finish_standard_output(int status) {
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return status;
  // A failure that no write saw: a stream that could not be set up.
  const char* reason = first_write_error != 0 ? std::strerror(first_write_error) : "a write failed";
  // A command that failed has said so already; its one report stands.
  if (status != 0) return status;
  return report_failure(Failure(FailureKind::bad_input, "standard output", reason));
}

}  // namespace frontend
