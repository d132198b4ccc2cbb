// The one failure type of the front end. Its kind fixes the exit status; each
// entry point reports a failure once, as "velca: <what>: <why>", and nothing
// else prints that prefix.
#pragma once
#include <stdexcept>
#include <string>

namespace frontend {

enum class FailureKind {
  bad_input,      // a file, picture, pattern or option the user gave is not usable: 1
  usage,          // the command line itself is wrong: 2
  script_ended,   // a mouse script ran out while the program still read the mouse: 124
  machine,        // the machine, its state or Velca itself cannot go on: 125
  no_program,     // the program asked for is not on the machine: 127, as env and nice say it
  window_closed,  // the user switched the machine off by closing its window: 130
};

int exit_status(FailureKind kind);

// The kind whose exit status a machine stop carries; machine for any other.
FailureKind failure_kind_of_status(int status);

class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  // "<what>: <why>", for example a path and the system's reason.
  Failure(FailureKind kind, const std::string& what, const std::string& why) : Failure(kind, what + ": " + why) {}
  FailureKind kind() const { return kind_; }

 private:
  FailureKind kind_;
};

// The exception being handled, as a failure: a Failure as it is; a filesystem
// or stream error, exhausted memory or anything else as a failure of Velca
// itself (machine). Only to be called inside a catch block.
Failure current_failure();

// The entry point's one report: standard output flushed first (what the
// program wrote comes first), then "velca: <message>" on standard error.
// Returns the failure's exit status.
int report_failure(const Failure& failure);

// A warning that does not stop the command (the window that could not open),
// in the failures' form on standard error: something asked for did not happen.
void report_notice(const std::string& message);

// An informational line (a file written, a recording started): on standard
// error, where it keeps out of the data on standard output, without the
// failures' "velca:" prefix; nothing at all once the user asked for quiet.
void report_info(const std::string& message);

// -q/--quiet: informational lines and progress are left out; failures and
// warnings still say what went wrong.
void set_quiet(bool quiet);
bool quiet();

}  // namespace frontend
