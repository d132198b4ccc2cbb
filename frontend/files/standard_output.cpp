#include "files/standard_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "files/failure.hpp"

namespace frontend {

void hold_closed_standard_descriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
      ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);  // takes the lowest free number
}

int finish_standard_output(int status) {
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return status;
  // The reason of a failure met earlier is gone with its write; a closed
  // descriptor still tells of itself.
  if (errno == 0 && ::write(STDOUT_FILENO, "", 0) != 0 && errno == 0) errno = EIO;
  const char* reason = errno != 0 ? std::strerror(errno) : "a write failed";
  // A command that failed has said so already; its one report stands.
  if (status != 0) return status;
  return report_failure(Failure(FailureKind::bad_input, "standard output", reason));
}

}  // namespace frontend
