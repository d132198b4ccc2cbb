#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "state/state_file.hpp"
#include "pc98/boot.hpp"
#include "kit/command.hpp"
#include "kit/failure_kind.hpp"

namespace {

using frontend::Failure;
using frontend::FailureKind;
using testing_support::failure_kind;

std::vector<uint8_t> encoded_boot() { return frontend::encode_state(*pc98::boot_state(pc98::ColourMode::colour16)); }

void expect_refused(std::vector<uint8_t> bytes, const std::string& reason) {
  try {
    frontend::decode_state(bytes);
    ADD_FAILURE() << "accepted a state that should say: " << reason;
  } catch (const Failure& error) {
    EXPECT_EQ(error.kind(), FailureKind::machine);
    EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
  }
}

TEST(StateCodec, RoundTripsEveryPartOfTheMachine) {
  auto state = pc98::boot_state(pc98::ColourMode::colour256);
  state->graphics.palette16[3] = {1, 2, 3};
  state->graphics.bank_b0 = 5;
  state->console.cursor_row = 7;
  state->console.function_keys_shown = true;
  state->mouse.x = -3;
  state->clock.now_ns = 0x123456789ABCULL;
  state->text.codes[100] = 0x41;
  const auto decoded = frontend::decode_state(frontend::encode_state(*state));
  EXPECT_EQ(frontend::encode_state(*decoded), frontend::encode_state(*state));
  EXPECT_EQ(decoded->clock.now_ns, 0x123456789ABCULL);
  EXPECT_EQ(decoded->mouse.x, -3);
  EXPECT_EQ(decoded->graphics.packed, state->graphics.packed);
}

TEST(StateCodec, RefusesWhatIsNotAValidState) {
  expect_refused({}, "magic");
  std::vector<uint8_t> bytes = encoded_boot();
  auto future = bytes;
  future[8] = 99;
  expect_refused(future, "version 99");
  expect_refused({bytes.begin(), bytes.begin() + 12}, "truncated");
  auto truncated = bytes;
  truncated.resize(bytes.size() - 10);
  expect_refused(truncated, "wrong size");
  auto longer = bytes;
  longer.push_back(0);
  expect_refused(longer, "wrong size");
  auto damaged = bytes;
  damaged[5000] ^= 1;
  expect_refused(damaged, "checksum");
}

TEST(StateFile, MissingFileIsAFreshMachineAndSavesReplaceAtomically) {
  testing_support::ScratchDirectory scratch("statefile");
  EXPECT_EQ(frontend::load_state("nested/dir/m.state"), nullptr);
  auto state = pc98::boot_state(pc98::ColourMode::colour16);
  state->clock.now_ns = 42;
  frontend::save_state("nested/dir/m.state", *state);
  EXPECT_EQ(frontend::load_state("nested/dir/m.state")->clock.now_ns, 42u);
  // Nothing but the state itself is left beside it.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator("nested/dir")) entries += entry.exists();
  EXPECT_EQ(entries, 1);
}

TEST(StateFile, SecondLockOnOneStateIsBusy) {
  testing_support::ScratchDirectory scratch("statelock");
  frontend::StateLock first("m.state");
  try {
    frontend::StateLock second("m.state");
    ADD_FAILURE() << "a second lock was granted";
  } catch (const Failure& error) {
    EXPECT_EQ(error.kind(), FailureKind::machine);
    EXPECT_NE(std::string(error.what()).find("busy"), std::string::npos);
  }
}

TEST(StateFile, UnwritableDirectoryIsReportedAndTheOldStateSurvives) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  testing_support::ScratchDirectory scratch("stateperm");
  std::filesystem::create_directory("ro");
  frontend::save_state("ro/m.state", *pc98::boot_state(pc98::ColourMode::colour16));
  std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  auto changed = pc98::boot_state(pc98::ColourMode::colour256);
  EXPECT_EQ(failure_kind([&] { frontend::save_state("ro/m.state", *changed); }), FailureKind::machine);
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
  EXPECT_FALSE(frontend::load_state("ro/m.state")->graphics.colour256);
}

}  // namespace
