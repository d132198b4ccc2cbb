#include "files/failure.hpp"

namespace frontend {

int exit_status(FailureKind kind) {
  switch (kind) {
    case FailureKind::bad_input: return 1;
    case FailureKind::usage: return 2;
    case FailureKind::machine: return 125;
    case FailureKind::no_program: return 127;
    case FailureKind::window_closed: return 130;
  }
  return 125;
}

}  // namespace frontend
