// The kind of the Failure that a piece of work throws, for tests that expect
// one: nothing when it throws none (any other exception fails the test).
#pragma once
#include <optional>

#include "files/failure.hpp"

namespace testing_support {

template <typename Work>
std::optional<frontend::FailureKind> failure_kind(Work&& work) {
  try {
    work();
  } catch (const frontend::Failure& failure) {
    return failure.kind();
  }
  return std::nullopt;
}

}  // namespace testing_support
