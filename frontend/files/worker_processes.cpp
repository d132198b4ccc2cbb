#include "files/worker_processes.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "files/failure.hpp"
#include "files/interruptions.hpp"
#include "files/temporaries.hpp"

namespace frontend {
namespace {

constexpr auto kGraceForWorkers = std::chrono::seconds(1);

// Never destroyed: an interruption may come while the process exits.
std::mutex& registry_lock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

std::vector<pid_t>& workers() {
  static std::vector<pid_t>* const pids = new std::vector<pid_t>;
  return *pids;
}

// Reaps `pid` if it has ended; the registry lock is held.
bool reaped(pid_t pid) {
  int raw = 0;
  const pid_t got = ::waitpid(pid, &raw, WNOHANG);
  return got == pid || (got < 0 && errno == ECHILD);
}

[[noreturn]] void be_worker(pid_t parent, const std::function<int()>& work) {
  // The parent's lists are the parent's: this process has no workers yet,
  // and the temporaries it removes when interrupted are its own.
  workers().clear();
  registry_lock().unlock();  // held by this very thread across the fork
  forget_every_temporary();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::raise(SIGTERM);  // the parent died before the line above: as if after it
  handle_interruptions();
  int code;
  try {
    code = work();
  } catch (...) {
    code = report_failure(current_failure());
  }
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace

pid_t WorkerProcesses::start(const std::function<int()>& work) {
  std::fflush(nullptr);  // nothing buffered goes out twice
  const pid_t parent = ::getpid();
  registry_lock().lock();  // held across the fork: an interruption ends this worker too, or it is never started
  const pid_t pid = ::fork();
  if (pid == 0) be_worker(parent, work);
  const int error = errno;
  if (pid > 0) workers().push_back(pid);
  registry_lock().unlock();
  if (pid < 0) throw Failure(FailureKind::machine, std::string("cannot start a worker process: ") + std::strerror(error));
  ++running_;
  return pid;
}

std::optional<WorkerProcesses::Ended> WorkerProcesses::wait_one() {
  if (running_ == 0) return std::nullopt;
  for (;;) {
    // Seen without reaping, so that the pid stays this worker's until it is
    // taken off the list: the watcher never signals a pid given to another process.
    siginfo_t ended {};
    if (::waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      running_ = 0;
      return std::nullopt;
    }
    std::lock_guard<std::mutex> hold(registry_lock());
    int raw = 0;
    if (::waitpid(ended.si_pid, &raw, 0) != ended.si_pid) continue;
    std::vector<pid_t>& pids = workers();
    const auto found = std::find(pids.begin(), pids.end(), ended.si_pid);
    if (found == pids.end()) continue;  // a child of some other kind
    pids.erase(found);
    --running_;
    const int signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return Ended{ended.si_pid, signal ? 128 + signal : WEXITSTATUS(raw), signal};
  }
}

WorkerProcesses::~WorkerProcesses() {
  {
    std::lock_guard<std::mutex> hold(registry_lock());
    for (const pid_t pid : workers()) ::kill(pid, SIGTERM);
  }
  while (wait_one()) {
  }
}

void end_every_worker_for_good(int signal) {
  registry_lock().lock();  // never unlocked: no worker starts now, and none is reaped elsewhere
  std::vector<pid_t>& pids = workers();
  for (const pid_t pid : pids) ::kill(pid, signal);
  const auto give_up = std::chrono::steady_clock::now() + kGraceForWorkers;
  while (!pids.empty()) {
    pids.erase(std::remove_if(pids.begin(), pids.end(), reaped), pids.end());
    if (pids.empty()) break;
    if (std::chrono::steady_clock::now() >= give_up) {
      for (const pid_t pid : pids) ::kill(pid, SIGKILL);
      for (const pid_t pid : pids) ::waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace frontend
