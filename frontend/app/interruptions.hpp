// How a run ends when it is interrupted. SIGINT, SIGTERM and SIGHUP are taken
// by a thread of their own, which removes every temporary file and folder of
// the run and then lets the signal end the process as it would have; files
// already in place (the state as last saved) stay. SIGXFSZ is ignored, so
// that a file grown past the size limit is a write failure that is reported.
#pragma once

namespace frontend {

// Called first thing in main, before any other thread starts.
void handle_interruptions();

}  // namespace frontend
