// What the fault tests share beyond the kit: the velca command line, what a
// failed save prints, and a velca run started in the background.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/argv.hpp"
#include "kit/clicks.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"
#include "kit/golden.hpp"

namespace fault_testing {

using testing_support::ascending_pattern;
using testing_support::click_every_square;
using testing_support::files_in;
using testing_support::read_file;
using testing_support::write_file;

inline std::string velca(const std::string& arguments) { return testing_support::bin("velca") + " " + arguments; }

// What a save that fails prints, whatever the cause: the editor's screens,
// "えら～" and its usual shutdown.
inline std::string save_failed_output() { return testing_support::golden_expected("wipemake-save-failed", "stdout"); }

// velca started in the background with its output thrown away.
class BackgroundRun {
 public:
  explicit BackgroundRun(const std::vector<std::string>& arguments) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      std::vector<std::string> words = {testing_support::bin("velca")};
      words.insert(words.end(), arguments.begin(), arguments.end());
      testing_support::Argv argv(std::move(words));
      ::execv(argv.argv()[0], argv.argv());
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
  void signal(int number) { ::kill(pid_, number); }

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
