// Random erases run in-process and on the eraser's model (eraser_model.hpp),
// which must agree on every byte of standard output, every trace line (each
// retrace wait as one) and the graphics memory at every wait and at the end.
// A few dozen run in `make test`; VELCA_MODEL_ERASES sets how many (350 for
// the long run), VELCA_MODEL_SEED another series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "eraser/wipeplay.hpp"
#include "eraser_model.hpp"
#include "kit/argv.hpp"
#include "kit/command.hpp"
#include "kit/disk_host.hpp"
#include "kit/files.hpp"
#include "kit/golden.hpp"
#include "kit/random_series.hpp"
#include "pc98/boot.hpp"

namespace {

using testing_support::golden_expected;
using testing_support::write_file;

model::EraserTexts eraser_texts() {
  const std::string not_found = golden_expected("wipeplay-not-found", "stdout");  // for abc.txt
  const size_t name = not_found.find("abc.wpt");
  return {.usage = golden_expected("wipeplay-usage", "stdout"),
          .not_found_before = not_found.substr(0, name),
          .not_found_after = not_found.substr(name + 7)};
}

// Eight bytes at a time, carried on from `hash` (the memories are whole words long).
uint64_t hash_of(const uint8_t* bytes, size_t size, uint64_t hash = 0xCBF29CE484222325u) {
  for (size_t at = 0; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    hash = (hash ^ word) * 0x100000001B3u;
    hash ^= hash >> 29;
  }
  return hash;
}

// What the eraser works on: the draw page's planes one after the other, or
// the packed picture; and its hash, as of those bytes in that order.
std::vector<uint8_t> erased_memory(const pc98::GraphicsState& g) {
  if (g.colour256) return {g.packed.begin(), g.packed.end()};
  std::vector<uint8_t> memory;
  for (const auto& plane : g.planes[g.draw_page]) memory.insert(memory.end(), plane.begin(), plane.end());
  return memory;
}
uint64_t hash_of_erased_memory(const pc98::GraphicsState& g) {
  if (g.colour256) return hash_of(g.packed.data(), g.packed.size());
  uint64_t hash = 0xCBF29CE484222325u;
  for (const auto& plane : g.planes[g.draw_page]) hash = hash_of(plane.data(), plane.size(), hash);
  return hash;
}

// Keeps the trace and the console bytes, and the memory's hash at the first
// retrace wait of every step (each wait begins with the first status read
// after the last wait ended, or after anything else).
class WatchingHost : public testing_support::OnDisk<testing_support::QuietHost> {
 public:
  bool tracing() const override { return true; }
  void trace(std::string_view line) override {
    trace_lines.emplace_back(line);
    if (line.rfind("in 00A0 ", 0) != 0) {
      phase_ = Phase::outside;
      return;
    }
    const bool retrace = (std::stoi(std::string(line.substr(8)), nullptr, 16) & 0x20) != 0;
    if (phase_ == Phase::outside) {
      if (waits_++ % waits_a_step == 0) hashes.push_back(hash_of_erased_memory(state->graphics));
      phase_ = Phase::set;
    }
    if (phase_ == Phase::set && !retrace) phase_ = Phase::clear;
    else if (phase_ == Phase::clear && retrace) phase_ = Phase::outside;
  }
  void console_output(std::span<const uint8_t> bytes) override { console.append(bytes.begin(), bytes.end()); }

  const pc98::MachineState* state = nullptr;
  size_t waits_a_step = 1;
  std::vector<std::string> trace_lines;
  std::vector<uint64_t> hashes;
  std::string console;

 private:
  enum class Phase { outside, set, clear } phase_ = Phase::outside;
  size_t waits_ = 0;
};

TEST(Differential, RandomErasesAgreeWithTheModelAfterEveryStep) {
  const int erases = testing_support::count_from_environment("VELCA_MODEL_ERASES", 30);
  const model::EraserTexts texts = eraser_texts();
  testing_support::ScratchDirectory scratch("model-eraser");
  for (int index = 0; index < erases; ++index) {
    testing_support::Random random(testing_support::model_series() * 2'000'003 + static_cast<uint64_t>(index));
    SCOPED_TRACE("erase " + std::to_string(index) + " of series " + std::to_string(testing_support::model_series()));
    model::EraserRun run;
    run.colour256 = random.one_in(2);
    std::unique_ptr<pc98::MachineState> start =
        pc98::boot_state(run.colour256 ? pc98::ColourMode::colour256 : pc98::ColourMode::colour16);
    pc98::GraphicsState& g = start->graphics;
    g.draw_page = static_cast<uint8_t>(random.between(0, 1));
    if (run.colour256) {
      for (uint8_t& byte : g.packed) byte = static_cast<uint8_t>(random.between(0, 255));
    } else {
      for (auto& plane : g.planes[g.draw_page])
        for (uint8_t& byte : plane) byte = static_cast<uint8_t>(random.between(0, 255));
    }
    run.memory = erased_memory(g);

    // The pattern: a permutation, bytes at random, a short or long file, one step for all.
    std::string pattern;
    switch (random.between(0, 4)) {
      case 0: {
        std::vector<int> order(256);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random.engine());
        for (int step : order) pattern += static_cast<char>(step);
        break;
      }
      case 1:
        pattern = std::string(256, static_cast<char>(random.between(0, 255)));
        break;
      default:
        for (int i = random.between(0, 400); i > 0; --i) pattern += static_cast<char>(random.between(0, 255));
    }
    const std::string stem = "p" + std::to_string(index);
    const std::vector<std::string> waits = {"0", "1", "2", "3", "1", "2", "9", "A", "/", "-", "12", "\xB1"};
    switch (random.between(0, 19)) {
      case 0:
        break;  // no arguments: the usage text
      case 1:
        run.arguments = {stem + "x"};  // no such file
        break;
      case 2:
      case 3:
        run.arguments = {stem + ".txt"};
        break;
      case 4:
        run.arguments = {stem, random.pick(waits), "x"};
        break;
      default:
        run.arguments = {stem, random.one_in(3) ? random.pick(waits) : std::to_string(random.between(0, 3))};
    }
    std::filesystem::remove(stem + ".wpt");
    if (!run.arguments.empty() && run.arguments[0].back() != 'x') {
      write_file(stem + ".wpt", pattern);
      run.pattern_file = pattern;
    }
    std::vector<uint64_t> expected_hashes;  // after each step that waits
    run.after_step = [&](const std::vector<uint8_t>& memory) { expected_hashes.push_back(hash_of(memory.data(), memory.size())); };
    const model::EraserOutcome expected = model::run_eraser_model(run, texts);

    testing_support::BoundMachine<WatchingHost> machine(*start);
    machine.host.state = &machine.state();
    const size_t waited = static_cast<size_t>(std::count(expected.trace.begin(), expected.trace.end(), "wait"));
    if (!expected_hashes.empty()) machine.host.waits_a_step = waited / expected_hashes.size();
    std::vector<std::string> words{"wipeplay"};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    testing_support::Argv argv(std::move(words));
    eraser::wipeplay_main(argv.argc(), argv.argv());

    ASSERT_EQ(machine.host.console, expected.out);
    ASSERT_EQ(model::waits_collapsed(machine.host.trace_lines), expected.trace);
    ASSERT_EQ(erased_memory(machine.state().graphics), expected.memory);
    // At each step's first wait, the memory as the step left it.
    ASSERT_EQ(machine.host.hashes, expected_hashes);
  }
}

}  // namespace
