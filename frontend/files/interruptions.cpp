#include "files/interruptions.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "files/temporaries.hpp"
#include "files/worker_processes.hpp"

namespace frontend {

void handle_interruptions() {
  ::signal(SIGXFSZ, SIG_IGN);
  sigset_t interruptions;
  sigemptyset(&interruptions);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;  // as it was left
    sigaddset(&interruptions, signal);
  }
  // Blocked here, and so in every thread started later: only the watcher takes them.
  ::pthread_sigmask(SIG_BLOCK, &interruptions, nullptr);
  std::thread([interruptions] {
    int received = 0;
    while (::sigwait(&interruptions, &received) != 0) {
    }
    // Nothing the run does from here on is news: a file of its own vanishing
    // under it, say. What it wrote stays written.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    end_every_worker_for_good(received);
    remove_every_temporary_for_good();
    ::signal(received, SIG_DFL);
    sigset_t only_received;
    sigemptyset(&only_received);
    sigaddset(&only_received, received);
    ::pthread_sigmask(SIG_UNBLOCK, &only_received, nullptr);
    ::raise(received);
    ::_exit(128 + received);
  }).detach();
}

}  // namespace frontend
