#include "files/standard_output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace frontend {

int finish_standard_output(int status) {
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return status;
  // The reason of a failure met earlier is gone with its write; a closed
  // descriptor still tells of itself.
  if (errno == 0 && ::write(STDOUT_FILENO, "", 0) != 0 && errno == 0) errno = EIO;
  const char* reason = errno != 0 ? std::strerror(errno) : "a write failed";
  std::fprintf(stderr, "velca: standard output: %s\n", reason);
  return status == 0 ? 1 : status;
}

}  // namespace frontend
