// Work done in processes of its own (a batch's previews), ended with the
// run. Each worker is forked from the main thread with a watcher of its own
// for the interruptions (files/interruptions.hpp), so that SIGINT, SIGTERM
// and the others end it cleanly, its own temporaries removed; it is sent
// SIGTERM when its parent dies, however the parent died; and when the parent
// is interrupted, every worker still running is sent the same signal and
// waited for before the parent ends.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>

namespace frontend {

class WorkerProcesses {
 public:
  WorkerProcesses() = default;
  // Workers still running (the batch left by a failure) are ended and waited for.
  ~WorkerProcesses();
  WorkerProcesses(const WorkerProcesses&) = delete;
  WorkerProcesses& operator=(const WorkerProcesses&) = delete;

  // Starts `work` in a new process, whose exit status is what it returns
  // (a failure it throws reported first, as an entry point reports one).
  // Returns the worker's process id. Throws Failure (machine) when no process
  // can be made.
  pid_t start(const std::function<int()>& work);
  struct Ended {
    pid_t pid;
    int status;  // the exit status, or 128 + the signal that ended it
    int signal;  // the signal that ended it, or 0 when it exited
  };
  // Waits until one of them ends; nothing when none runs.
  std::optional<Ended> wait_one();
  int running() const { return running_; }

 private:
  int running_ = 0;
};

// For the interruption's watcher: every worker of the process still running
// is sent `signal` and waited for (SIGKILL after a second), and none is
// started any more.
void end_every_worker_for_good(int signal);

}  // namespace frontend
