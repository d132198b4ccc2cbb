#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "state/state_file.hpp"
#include "pc98/boot.hpp"
#include "kit/command.hpp"
#include "kit/unprivileged.hpp"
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

// Existing state files must keep loading: the contents keep the layout of
// version 1. After the video memory and palettes come the registers, the
// console, the mouse driver and the clock, little-endian, switches as 0 or 1.
TEST(StateCodec, KeepsTheLayoutOfVersionOneFiles) {
  auto state = pc98::boot_state(pc98::ColourMode::colour16);
  state->text.codes[0] = 0x11, state->text.attributes[0] = 0x12;
  state->graphics.planes[1][3][0] = 0x13, state->graphics.packed[0] = 0x14;
  state->graphics.palette16[0] = {1, 2, 3}, state->graphics.palette256[0] = {4, 5, 6};
  pc98::GraphicsState& g = state->graphics;
  g.palette_index = 7, g.display_page = 1, g.draw_page = 0, g.analogue = false, g.mode_change_enabled = true;
  g.colour256 = true, g.display_on = false, g.readback_select = 0x0A, g.bank_a8 = 0x0201, g.bank_b0 = 0x0403;
  g.access_mode = 8, g.display_area = 0xC0;
  state->console = {.cursor_column = 9, .cursor_row = 10, .cursor_shown = true, .function_keys_shown = false,
                    .bells = 0x0D0C0B0A};
  state->mouse = {.pointer_shown = true, .x = -2, .y = 0x0102, .buttons = 0x0504, .min_x = 3, .max_x = 4,
                  .min_y = 5, .max_y = 6};
  state->clock.now_ns = 0x0807060504030201;
  const std::vector<uint8_t> file = frontend::encode_state(*state);

  constexpr size_t kContents = 16, kText = 0x2000, kPlanes = 2 * 4 * 0x8000, kPacked = 8 * 0x8000;
  EXPECT_EQ(file[kContents], 0x11);
  EXPECT_EQ(file[kContents + kText], 0x12);
  EXPECT_EQ(file[kContents + 2 * kText + 7 * 0x8000], 0x13);
  EXPECT_EQ(file[kContents + 2 * kText + kPlanes], 0x14);
  const size_t palettes = kContents + 2 * kText + kPlanes + kPacked;
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + palettes, file.begin() + palettes + 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + palettes + 48, file.begin() + palettes + 51),
            (std::vector<uint8_t>{4, 5, 6}));
  const std::vector<uint8_t> registers_to_clock = {
      7, 1, 0, 0, 1, 1, 0, 0x0A, 0x01, 0x02, 0x03, 0x04, 8, 0xC0,     // graphics
      9, 10, 1, 0, 0x0A, 0x0B, 0x0C, 0x0D,                             // console
      1, 0xFE, 0xFF, 0x02, 0x01, 3, 0, 4, 0, 5, 0, 6, 0, 0x04, 0x05,   // mouse: x, y, limits, buttons
      1, 2, 3, 4, 5, 6, 7, 8};                                         // clock
  const size_t tail = palettes + 48 + 768;
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + static_cast<long>(tail), file.end() - 4), registers_to_clock);
  EXPECT_EQ(*frontend::decode_state(file), *state);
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

// What loading gives: the state's bytes again, or the refusal.
std::string outcome(const std::function<std::unique_ptr<pc98::MachineState>()>& load) {
  try {
    const std::vector<uint8_t> bytes = frontend::encode_state(*load());
    return std::string(bytes.begin(), bytes.end());
  } catch (const Failure& error) {
    return std::string("refused: ") + error.what();
  }
}

// A file read piece by piece, its screen memories straight into the state,
// gives what decoding all its bytes gives: the same state or the same
// refusal, also when the file changed size after it was opened.
TEST(StateCodec, ReadingAFileAgreesWithDecodingItsBytes) {
  const std::vector<uint8_t> good = encoded_boot();
  auto other_page = pc98::boot_state(pc98::ColourMode::colour16);
  other_page->graphics.display_page = 2;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t size_when_opened;
  };
  std::vector<Case> cases = {
      {"a state", good, good.size()},
      {"empty", {}, 0},
      {"its header cut", {good.begin(), good.begin() + 12}, 12},
      {"one byte more", good, good.size() + 1},
      {"grown after the open", good, good.size() - 1},
      {"shrunk after the open", {good.begin(), good.end() - 10}, good.size()},
      {"a graphics page 2", frontend::encode_state(*other_page), good.size()},
  };
  cases[3].bytes.push_back(0);
  cases.push_back({"damaged", good, good.size()});
  cases.back().bytes[5000] ^= 1;
  cases.push_back({"version 99", good, good.size()});
  cases.back().bytes[8] = 99;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t position = 0;
    const auto read = [&](std::span<uint8_t> into) {
      const size_t count = std::min(into.size(), c.bytes.size() - position);
      std::copy_n(c.bytes.begin() + static_cast<std::ptrdiff_t>(position), count, into.begin());
      position += count;
      return count;
    };
    const std::string decoded = outcome([&] { return frontend::decode_state(c.bytes); });
    EXPECT_EQ(outcome([&] { return frontend::read_state(c.size_when_opened, read); }), decoded);
    EXPECT_EQ(decoded.rfind("refused: ", 0) != 0, c.bytes == good);
  }
}

TEST(StateFile, MissingFileIsAFreshMachineAndSavesReplaceAtomically) {
  testing_support::ScratchDirectory scratch("statefile");
  EXPECT_EQ(frontend::load_state("nested/dir/m.state"), nullptr);
  EXPECT_EQ(*frontend::load_or_boot_state("nested/dir/m.state"), *pc98::boot_state(pc98::ColourMode::colour16));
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

TEST(StateFile, AStateNamedByAnOpenDescriptorIsRefusedAndNoLockIsMade) {
  testing_support::ScratchDirectory scratch("statefd");
  const int held = ::open("m.state", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  try {
    frontend::StateLock lock("/dev/fd/" + std::to_string(held));
    ADD_FAILURE() << "a lock was granted";
  } catch (const Failure& error) {
    EXPECT_EQ(error.kind(), FailureKind::machine);
    EXPECT_NE(std::string(error.what()).find("names an open descriptor"), std::string::npos) << error.what();
  }
  ::close(held);
  EXPECT_FALSE(std::filesystem::exists("m.state.lock"));
}

TEST(StateFile, UnwritableDirectoryIsReportedAndTheOldStateSurvives) {
  if (!testing_support::unprivileged_user_available()) GTEST_SKIP() << "root here may not become another user";
  testing_support::ScratchDirectory scratch("stateperm");
  testing_support::give_to_unprivileged(scratch.path());
  const testing_support::UnprivilegedScope unprivileged;
  ASSERT_TRUE(unprivileged.bound());
  std::filesystem::create_directory("ro");
  frontend::save_state("ro/m.state", *pc98::boot_state(pc98::ColourMode::colour16));
  std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  auto changed = pc98::boot_state(pc98::ColourMode::colour256);
  EXPECT_EQ(failure_kind([&] { frontend::save_state("ro/m.state", *changed); }), FailureKind::machine);
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
  EXPECT_FALSE(frontend::load_state("ro/m.state")->graphics.colour256);
}

}  // namespace
