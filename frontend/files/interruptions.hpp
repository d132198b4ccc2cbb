// How a run ends when it is interrupted. SIGINT, SIGTERM, SIGHUP, SIGQUIT
// and SIGPIPE are taken by a thread of their own, which ends the run's worker
// processes (files/worker_processes.hpp), removes every temporary file and
// folder of the run and then lets the signal end the process as it would
// have; files already in place (the state as last saved) stay. A signal that
// was ignored when the program started stays ignored (nohup's SIGHUP). A
// write to a pipe nobody reads any more is not ended by SIGPIPE: the signal
// is blocked in every thread, so the write fails (EPIPE) and is reported as
// any failed write is. SIGXFSZ is ignored, so that a file grown past the size
// limit is a write failure that is reported too.
#pragma once

namespace frontend {

// Called first thing in main, before any other thread starts; and first
// thing in a worker process just forked (the thread that took the signals
// is not in it), with the signals still blocked as they were.
void handle_interruptions();

}  // namespace frontend
