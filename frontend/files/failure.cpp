#include "files/failure.hpp"

#include <cstdio>
#include <filesystem>
#include <ios>
#include <new>
#include <system_error>

#include "files/display_name.hpp"

namespace frontend {
namespace {

bool quiet_asked = false;

constexpr FailureKind kKinds[] = {FailureKind::bad_input, FailureKind::usage, FailureKind::script_ended,
                                  FailureKind::machine, FailureKind::no_program, FailureKind::window_closed};

std::string with_reason(const std::string& what, const std::error_code& code) {
  return code.category() == std::system_category() || code.category() == std::generic_category()
             ? what + ": " + code.message()
             : what;
}

}  // namespace

// The exit statuses of every command; the README's table lists the same.
int exit_status(FailureKind kind) {
  switch (kind) {
    case FailureKind::bad_input: return 1;
    case FailureKind::usage: return 2;
    case FailureKind::script_ended: return 124;
    case FailureKind::machine: return 125;
    case FailureKind::no_program: return 127;
    case FailureKind::window_closed: return 130;
  }
  return 125;
}

FailureKind failure_kind_of_status(int status) {
  for (FailureKind kind : kKinds)
    if (exit_status(kind) == status) return kind;
  return FailureKind::machine;
}

Failure current_failure() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::filesystem::filesystem_error& error) {
    const std::string what = error.path1().empty() ? "a file operation failed" : error.path1().string();
    return Failure(FailureKind::machine, what, error.code().message());
  } catch (const std::ios_base::failure& error) {
    return Failure(FailureKind::machine, with_reason("a file could not be read or written", error.code()));
  } catch (const std::bad_alloc&) {
    return Failure(FailureKind::machine, "out of memory");
  } catch (const std::exception& error) {
    return Failure(FailureKind::machine, error.what());
  } catch (...) {
    return Failure(FailureKind::machine, "an unknown failure");
  }
}

int report_failure(const Failure& failure) {
  std::fflush(stdout);
  std::fprintf(stderr, "velca: %s\n", without_control_bytes(failure.what()).c_str());
  return exit_status(failure.kind());
}

void report_notice(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "velca: %s\n", without_control_bytes(message).c_str());
}

void report_info(const std::string& message) {
  if (quiet_asked) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", without_control_bytes(message).c_str());
}

void set_quiet(bool quiet) { quiet_asked = quiet; }
bool quiet() { return quiet_asked; }

}  // namespace frontend
