// The end of a command's standard output: a write that failed on the way (a
// full disk, a closed descriptor) must not pass for success.
#pragma once

namespace frontend {

// Flushes standard output. When any write to it failed, says so on standard
// error ("velca: standard output: REASON") and returns 1 for a status of 0;
// otherwise returns the status as it was.
int finish_standard_output(int status);

}  // namespace frontend
