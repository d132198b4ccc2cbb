// What the fault tests share: files read and written whole, the velca command
// line, the session that numbers every square, the editor's and the eraser's
// messages, and a velca run started in the background.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kit/command.hpp"

namespace fault_testing {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string velca(const std::string& arguments) { return testing_support::bin("velca") + " " + arguments; }

inline std::string ascending_pattern() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// A mouse script that clicks every square in index order: square i gets
// number i + 1 and the last square stays unnumbered.
inline std::string number_every_square() {
  std::string script;
  for (int i = 0; i < 256; ++i)
    script += "click " + std::to_string(24 + 16 * (i % 16)) + " " + std::to_string(56 + 16 * (i / 16)) + "\n";
  return script;
}

// "えら～" as the editor writes it when a save fails.
inline const std::string kSaveFailed = "\x82\xA6\x82\xE7\x81\x60\r\n";

// The eraser's message for a pattern file it cannot open.
inline std::string not_found(const std::string& file_name) {
  return "\x83\x74\x83\x40\x83\x43\x83\x8B'" + file_name +
         "'\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xE6\x81\x41\x82\xA8\x8C\x5A\x82\xBF\x82\xE1"
         "\x82\xF1\r\n";
}

// Every name in the directory, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// velca started in the background with its output thrown away.
class BackgroundRun {
 public:
  explicit BackgroundRun(const std::vector<std::string>& arguments) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      std::vector<char*> argv;
      std::string program = testing_support::bin("velca");
      argv.push_back(program.data());
      std::vector<std::string> copies = arguments;
      for (std::string& word : copies) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~BackgroundRun() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  bool running() {
    if (!waited_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) waited_ = true;
    return !waited_;
  }
  // The raw wait status.
  int wait() {
    if (!waited_) ::waitpid(pid_, &status_, 0);
    waited_ = true;
    return status_;
  }
  void kill() { ::kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool waited_ = false;
};

// Waits (up to ten seconds) until some program holds the lock of the state.
// Looks in /proc/locks rather than trying the lock, which could make the
// program it waits for find its machine busy.
inline bool wait_until_locked(const std::string& state) {
  for (int i = 0; i < 1000; ++i) {
    struct stat lock;
    if (::stat((state + ".lock").c_str(), &lock) == 0) {
      std::ifstream locks("/proc/locks");
      const std::string inode = ":" + std::to_string(lock.st_ino) + " ";
      for (std::string line; std::getline(locks, line);)
        if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace fault_testing
