// What an entry point reports for each exception that can reach it: a Failure
// as it was thrown, anything else as a failure of Velca itself with the
// system's reason.
#include "files/failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ios>
#include <new>
#include <string>
#include <system_error>

namespace {

using frontend::Failure;
using frontend::FailureKind;

Failure failure_of(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return frontend::current_failure();
  }
  ADD_FAILURE() << "nothing was thrown";
  return Failure(FailureKind::machine, "");
}

TEST(Failure, EveryExceptionBecomesOneFailureWithItsReason) {
  const std::error_code is_a_directory = std::make_error_code(std::errc::is_a_directory);
  const struct {
    std::function<void()> thrower;
    FailureKind kind;
    std::string message;
  } cases[] = {
      {[] { throw Failure(FailureKind::bad_input, "p.png", "not a PNG or JPEG picture"); }, FailureKind::bad_input,
       "p.png: not a PNG or JPEG picture"},
      {[] { throw Failure(FailureKind::window_closed, "the window was closed"); }, FailureKind::window_closed,
       "the window was closed"},
      {[&] { throw std::filesystem::filesystem_error("copy", "data/x.wpt", is_a_directory); }, FailureKind::machine,
       "data/x.wpt: Is a directory"},
      {[&] { throw std::filesystem::filesystem_error("current_path", is_a_directory); }, FailureKind::machine,
       "a file operation failed: Is a directory"},
      {[&] { throw std::ios_base::failure("basic_filebuf::underflow", is_a_directory); }, FailureKind::machine,
       "a file could not be read or written: Is a directory"},
      {[] { throw std::ios_base::failure("basic_ios::clear"); }, FailureKind::machine,
       "a file could not be read or written"},
      {[] { throw std::bad_alloc(); }, FailureKind::machine, "out of memory"},
      {[] { throw std::runtime_error("iconv cannot convert CP932 to UTF-8"); }, FailureKind::machine,
       "iconv cannot convert CP932 to UTF-8"},
      {[] { throw 42; }, FailureKind::machine, "an unknown failure"},
  };
  for (const auto& c : cases) {
    const Failure failure = failure_of(c.thrower);
    EXPECT_EQ(failure.kind(), c.kind) << c.message;
    EXPECT_EQ(failure.what(), c.message);
  }
}

TEST(Failure, AMachineStopStatusNamesItsKind) {
  for (FailureKind kind : {FailureKind::bad_input, FailureKind::usage, FailureKind::script_ended, FailureKind::machine,
                           FailureKind::no_program, FailureKind::window_closed})
    EXPECT_EQ(frontend::failure_kind_of_status(frontend::exit_status(kind)), kind);
  EXPECT_EQ(frontend::failure_kind_of_status(77), FailureKind::machine);
}

}  // namespace
