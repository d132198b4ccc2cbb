// The one failure type of the front end. Its kind fixes the exit status; each
// entry point reports a failure once, as "velca: <what>: <why>".
#pragma once
#include <stdexcept>
#include <string>

namespace frontend {

enum class FailureKind {
  bad_input,      // a file, picture, pattern or option the user gave is not usable: 1
  usage,          // the command line itself is wrong: 2
  machine,        // the machine or its state cannot go on: 125
  no_program,     // the program asked for is not on the machine: 127, as env and nice say it
  window_closed,  // the user switched the machine off by closing its window: 130
};

int exit_status(FailureKind kind);

class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  FailureKind kind() const { return kind_; }

 private:
  FailureKind kind_;
};

}  // namespace frontend
