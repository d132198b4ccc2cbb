// velca_startup_floor FILE: the least a C++ program does to run as wipeplay's
// usage run does, without wipeplay: it reads the whole file (the machine
// state, 541 KB) and saves it again as the one writer saves it: into a new
// file beside it, written, fsync'd, renamed over it, and the folder fsync'd.
// The floor that the start-up figures hold wipeplay's usage run against.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velca_startup_floor FILE\n");
    return 2;
  }
  const std::filesystem::path path = argv[1];
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(std::filesystem::file_size(path));
  in.read(bytes.data(), std::streamsize(bytes.size()));
  const std::string temporary = path.string() + ".new";
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const int folder = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  const bool saved = file >= 0 && folder >= 0 && ::write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                     ::fsync(file) == 0 && ::close(file) == 0 && ::rename(temporary.c_str(), path.c_str()) == 0 &&
                     ::fsync(folder) == 0;
  std::puts("usage");
  return saved ? 0 : 1;
}
