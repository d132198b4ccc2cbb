#include "app/interruptions.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "files/temporaries.hpp"

namespace frontend {

void handle_interruptions() {
  ::signal(SIGXFSZ, SIG_IGN);
  sigset_t interruptions;
  sigemptyset(&interruptions);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interruptions, signal);
  // Blocked here, and so in every thread started later: only the watcher takes them.
  ::pthread_sigmask(SIG_BLOCK, &interruptions, nullptr);
  std::thread([interruptions] {
    int received = 0;
    while (::sigwait(&interruptions, &received) != 0) {
    }
    remove_every_temporary_for_good();
    ::signal(received, SIG_DFL);
    ::pthread_sigmask(SIG_UNBLOCK, &interruptions, nullptr);
    ::raise(received);
    ::_exit(128 + received);
  }).detach();
}

}  // namespace frontend
