// What the fault tests share beyond the kit: the velca command line, what a
// failed save prints, and a velca run started in the background.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/argv.hpp"
#include "kit/clicks.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"
#include "kit/golden.hpp"
#include "kit/unprivileged.hpp"

namespace fault_testing {

using testing_support::ascending_pattern;
using testing_support::click_every_square;
using testing_support::files_in;
using testing_support::read_file;
using testing_support::write_file;

inline std::string velca(const std::string& arguments) { return testing_support::bin("velca") + " " + arguments; }

// The same command line as a user whom file permissions bind (as root: nobody).
inline std::string unprivileged_velca(const std::string& arguments) {
  return testing_support::as_unprivileged(testing_support::unprivileged_bin("velca") + " " + arguments);
}

// What a save that fails prints, whatever the cause: the editor's screens,
// "えら～" and its usual shutdown.
inline std::string save_failed_output() { return testing_support::golden_expected("wipemake-save-failed", "stdout"); }

// velca started in the background with its output thrown away, in a process
// group of its own (as a shell's job is: a signal to the group reaches every
// process it started), with `ignored` signals ignored as nohup leaves them,
// and no core file for a signal that would leave one.
class BackgroundRun {
 public:
  // Standard error goes to `error_file` when one is named, else nowhere.
  explicit BackgroundRun(const std::vector<std::string>& arguments, std::initializer_list<int> ignored = {},
                         const char* error_file = nullptr) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      for (const int signal : ignored) ::signal(signal, SIG_IGN);
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(error_file ? ::open(error_file, O_WRONLY | O_CREAT | O_TRUNC, 0644) : null, STDERR_FILENO);
      std::vector<std::string> words = {testing_support::bin("velca")};
      words.insert(words.end(), arguments.begin(), arguments.end());
      testing_support::Argv argv(std::move(words));
      ::execv(argv.argv()[0], argv.argv());
      ::_exit(127);
    }
  }
  ~BackgroundRun() {
    if (pid_ > 0) ::kill(-pid_, SIGKILL);  // whatever it started, too
    if (pid_ > 0 && !waited_) wait();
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
  void signal_group(int number) { ::kill(-pid_, number); }
  pid_t pid() const { return pid_; }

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

// The processes of process group `group` that have not ended (zombies left
// out), as /proc lists them.
inline std::vector<pid_t> live_processes_in_group(pid_t group) {
  std::vector<pid_t> live;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid pgrp ...": the command may hold blanks and parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state = 0;
    long parent = 0, process_group = 0;
    fields >> state >> parent >> process_group;
    if (process_group == group && state != 'Z') live.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return live;
}

// Whether every process of the group has ended within `limit`.
inline bool group_ends_within(pid_t group, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!live_processes_in_group(group).empty()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace fault_testing
