#include "files/replace_file.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/failure.hpp"

namespace frontend {

void replace_file(const std::filesystem::path& target,
                  const std::function<void(const std::filesystem::path& temporary)>& write) {
  std::string name = target.string() + ".XXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw Failure(FailureKind::bad_input, target.string() + ": cannot be written (" + std::strerror(errno) + ")");
  // mkstemp makes the file private; give it the permissions of a file made with fopen.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  ::close(descriptor);
  const std::filesystem::path temporary = name;
  try {
    write(temporary);
    std::filesystem::rename(temporary, target);
  } catch (const std::filesystem::filesystem_error& error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw Failure(FailureKind::bad_input, target.string() + ": cannot be written (" + error.code().message() + ")");
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

void replace_file_with_bytes(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
  replace_file(target, [&](const std::filesystem::path& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw Failure(FailureKind::bad_input, target.string() + ": cannot be written (" + std::strerror(errno) + ")");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    if (std::fclose(file) != 0 || !written)
      throw Failure(FailureKind::bad_input, target.string() + ": cannot be written (" + std::strerror(errno) + ")");
  });
}

}  // namespace frontend
