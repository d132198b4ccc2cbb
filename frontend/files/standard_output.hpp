// The end of a command's standard output: a write that failed on the way (a
// full disk, a closed descriptor) must not pass for success.
#pragma once

namespace frontend {

// A standard descriptor that was closed when velca started is held by
// /dev/null opened the wrong way round, so that no file velca opens takes its
// number (and its bytes), and a write to standard output still fails; and
// stdout is set to keep the reason of a write that fails. Called first thing
// in main.
void hold_closed_standard_descriptors();

// Flushes standard output. When any write to it failed and the command had
// succeeded, reports the failure ("velca: standard output: REASON", REASON
// the system's for the first write that failed, bad input) and returns its
// status, 1; otherwise returns the status as it was.
int finish_standard_output(int status);

}  // namespace frontend
