// Random editor sessions and random erases, each run on the system and on
// the models (editor_model, eraser_model), which must agree on every byte of
// standard output and of the pattern file, on every trace line, and for the
// eraser on the graphics memory after every step. A few dozen of each run in
// `make test`; VELCA_MODEL_SESSIONS and VELCA_MODEL_ERASES set how many
// (300 and 350 for the long run), VELCA_MODEL_SEED another series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "editor_model.hpp"
#include "eraser/wipeplay.hpp"
#include "eraser_model.hpp"
#include "kit/argv.hpp"
#include "kit/bound_machine.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"
#include "kit/golden.hpp"

namespace {

using testing_support::golden_expected;
using testing_support::read_file;
using testing_support::write_file;

int count_from_environment(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : otherwise;
}

uint64_t series() { return static_cast<uint64_t>(count_from_environment("VELCA_MODEL_SEED", 25)); }

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  int between(int least, int greatest) { return std::uniform_int_distribution<int>(least, greatest)(engine_); }
  bool one_in(int n) { return between(1, n) == 1; }
  template <typename T>
  const T& pick(const std::vector<T>& from) { return from[static_cast<size_t>(between(0, int(from.size()) - 1))]; }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

// What a program wrote after its last "flag=N", up to the editor's shutdown.
std::string after_the_last_flag(const std::string& out) {
  size_t at = out.rfind("flag=") + 5;
  while (at < out.size() && out[at] >= '0' && out[at] <= '9') ++at;
  return out.substr(at, out.rfind("\033[2J\033[>5l\033[>1l") - at);
}

// --- the editor ---------------------------------------------------------

model::EditorTexts editor_texts() {
  return {.cancel_ending = after_the_last_flag(golden_expected("wipemake-cancel", "stdout")),
          .prompt = after_the_last_flag(golden_expected("wipemake-typed-name", "stdout"))};
}

// A session of clicks, drags and holds on the grid and around its edges,
// right clicks, both buttons, the cancel question answered either way, and
// often a sweep over every square in some order that finishes the pattern.
model::EditorSession random_session(Random& random) {
  model::EditorSession session;
  auto& steps = session.steps;
  const auto add = [&](int x, int y, uint16_t buttons, int reads = 1) { steps.push_back({x, y, buttons, reads}); };
  const auto inside = [&](int column, int row) {
    return std::pair{16 + 16 * column + random.between(1, 15), 48 + 16 * row + random.between(1, 15)};
  };
  const auto any_square = [&] { return inside(random.between(0, 15), random.between(0, 15)); };
  const std::vector<int> edges_x = {15, 16, 17, 271, 272, 320, 321, 399, 400};
  const std::vector<int> edges_y = {47, 48, 49, 303, 304, 112, 113, 127, 128};
  const int actions = random.between(1, 60);
  for (int i = 0; i < actions; ++i) {
    switch (random.between(0, 9)) {
      case 0:
      case 1: {
        const auto [x, y] = any_square();
        add(x, y, 1, random.between(1, 3));
        add(x, y, 0);
        break;
      }
      case 2: {  // a drag, in steps of a square or a few
        auto [x, y] = any_square();
        for (int moves = random.between(2, 8); moves > 0; --moves) {
          add(x, y, 1, random.between(1, 2));
          x = std::clamp(x + 16 * random.between(-2, 2), 17, 271);
          y = std::clamp(y + 16 * random.between(-2, 2), 49, 303);
        }
        add(x, y, 0);
        break;
      }
      case 3:
      case 4: {
        const auto [x, y] = any_square();
        add(x, y, 2, random.between(1, 3));
        add(x, y, 0, random.between(1, 2));
        break;
      }
      case 5: {
        const auto [x, y] = any_square();
        add(x, y, 3);
        add(x, y, 0);
        break;
      }
      case 6: {
        const int x = random.pick(edges_x), y = random.one_in(2) ? random.pick(edges_y) : random.between(40, 320);
        add(x, y, 1);
        add(x, y, 0);
        break;
      }
      case 7: {  // the cancel question, answered with either button anywhere (the driver confines it)
        const int x = random.between(321, 399), y = random.between(113, 127);
        add(x, y, 1, random.between(1, 2));
        add(x, y, 0);
        const int answer_y = random.one_in(4) ? random.between(100, 300) : random.between(180, 200);
        add(random.between(-20, 660), answer_y, static_cast<uint16_t>(random.between(1, 2)), random.between(1, 2));
        add(random.between(0, 639), answer_y, 0);
        break;
      }
      case 8:
        add(random.between(-40, 680), random.between(-40, 440), 0, random.between(1, 4));
        break;
      default: {
        const int x = random.between(0, 639), y = random.between(0, 399);
        add(x, y, static_cast<uint16_t>(random.between(1, 2)));
        add(x, y, 0);
        break;
      }
    }
  }
  if (!random.one_in(3)) {
    std::vector<int> order(256);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random.engine());
    for (const int square : order) {
      const auto [x, y] = inside(square % 16, square / 16);
      add(x, y, 1);
      add(x, y, 0);
    }
  }
  if (random.one_in(2)) {  // the click that the cancel ending waits for
    add(100, 100, 1);
    add(100, 100, 0);
  }
  switch (random.between(0, 5)) {
    case 0:
      session.arguments = {"pat.txt", "ignored"};
      break;
    case 1:
      session.arguments = {std::string(random.between(70, 90), 'n')};
      break;
    case 2:  // the name typed at the prompt, after blanks and line ends, also past DOS's 127-byte bufferful
      session.typed = std::string(random.between(0, 400), ' ') + "\n\t\n" + std::string(random.between(0, 300), ' ') +
                      "typed.x rest of the line\nsecond\n";
      break;
    default:
      session.arguments = {"pat"};
  }
  return session;
}

TEST(Differential, RandomEditorSessionsAgreeWithTheModel) {
  const int sessions = count_from_environment("VELCA_MODEL_SESSIONS", 30);
  const model::EditorTexts texts = editor_texts();
  testing_support::ScratchDirectory scratch("model-editor");
  int finished = 0, cancelled = 0, ran_out = 0;
  for (int index = 0; index < sessions; ++index) {
    Random random(series() * 1'000'003 + static_cast<uint64_t>(index));
    const model::EditorSession session = random_session(random);
    const model::EditorOutcome expected = model::run_editor_model(session, texts);
    SCOPED_TRACE("session " + std::to_string(index) + " of series " + std::to_string(series()));

    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    write_file("mouse.txt", model::mouse_script(session.steps));
    write_file("typed", session.typed);
    std::string command = testing_support::bin("velca") +
                          " run --headless --virtual-time --state s --trace trace --mouse-script mouse.txt wipemake";
    for (const std::string& argument : session.arguments) command += " '" + argument + "'";
    const auto result = testing_support::run_command(command + " < typed 2>/dev/null");

    ASSERT_EQ(result.status, expected.status);
    ASSERT_EQ(result.out, expected.out);
    std::vector<std::string> trace;
    const std::string lines = read_file("trace");
    for (size_t at = 0; at < lines.size();) {
      const size_t end = lines.find('\n', at);
      trace.push_back(lines.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(trace, expected.trace);
    std::vector<std::string> patterns;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().extension() == ".wpt") patterns.push_back(entry.path().filename().string());
    if (expected.file_name) {
      ASSERT_EQ(patterns, std::vector<std::string>{*expected.file_name});
      ASSERT_EQ(read_file(*expected.file_name), expected.file_bytes);
      ++finished;
    } else {
      ASSERT_TRUE(patterns.empty());
      (expected.status == 124 ? ran_out : cancelled)++;
    }
  }
  // The series reaches every ending.
  if (sessions >= 30) {
    EXPECT_GT(finished, 0);
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(ran_out, 0);
  }
}

// --- the eraser ---------------------------------------------------------

model::EraserTexts eraser_texts() {
  const std::string not_found = golden_expected("wipeplay-not-found", "stdout");  // for abc.txt
  const size_t name = not_found.find("abc.wpt");
  return {.usage = golden_expected("wipeplay-usage", "stdout"),
          .not_found_before = not_found.substr(0, name),
          .not_found_after = not_found.substr(name + 7)};
}

// Eight bytes at a time (both memories are a whole number of words long).
uint64_t hash_of(const uint8_t* bytes, size_t size) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (size_t at = 0; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    hash = (hash ^ word) * 0x100000001B3u;
    hash ^= hash >> 29;
  }
  return hash;
}

// What the eraser works on: the draw page's planes, or the packed picture.
std::vector<uint8_t> erased_memory(const pc98::GraphicsState& g) {
  if (g.colour256) return {g.packed.begin(), g.packed.end()};
  std::vector<uint8_t> memory;
  for (const auto& plane : g.planes[g.draw_page]) memory.insert(memory.end(), plane.begin(), plane.end());
  return memory;
}

// Keeps the trace and the console bytes, and the memory's hash at the start
// of every retrace wait (the first status read after the last wait ended or
// after anything else).
class WatchingHost : public testing_support::QuietHost {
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
      const std::vector<uint8_t> memory = erased_memory(state->graphics);
      hashes.push_back(hash_of(memory.data(), memory.size()));
      phase_ = Phase::set;
    }
    if (phase_ == Phase::set && !retrace) phase_ = Phase::clear;
    else if (phase_ == Phase::clear && retrace) phase_ = Phase::outside;
  }
  void console_output(std::span<const uint8_t> bytes) override { console.append(bytes.begin(), bytes.end()); }

  const pc98::MachineState* state = nullptr;
  std::vector<std::string> trace_lines;
  std::vector<uint64_t> hashes;
  std::string console;

 private:
  enum class Phase { outside, set, clear } phase_ = Phase::outside;
};

TEST(Differential, RandomErasesAgreeWithTheModelAfterEveryStep) {
  const int erases = count_from_environment("VELCA_MODEL_ERASES", 30);
  const model::EraserTexts texts = eraser_texts();
  testing_support::ScratchDirectory scratch("model-eraser");
  for (int index = 0; index < erases; ++index) {
    Random random(series() * 2'000'003 + static_cast<uint64_t>(index));
    SCOPED_TRACE("erase " + std::to_string(index) + " of series " + std::to_string(series()));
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
    run.after_step = [&](const std::vector<uint8_t>& memory) {
      expected_hashes.push_back(hash_of(memory.data(), memory.size()));
    };
    const model::EraserOutcome expected = model::run_eraser_model(run, texts);

    testing_support::BoundMachine<WatchingHost> machine(*start);
    machine.host.state = &machine.state();
    std::vector<std::string> words{"wipeplay"};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    testing_support::Argv argv(std::move(words));
    eraser::wipeplay_main(argv.argc(), argv.argv());

    ASSERT_EQ(machine.host.console, expected.out);
    ASSERT_EQ(model::waits_collapsed(machine.host.trace_lines), expected.trace);
    ASSERT_EQ(erased_memory(machine.state().graphics), expected.memory);
    // At every wait, the memory as it stands after the step.
    const std::vector<uint64_t>& seen = machine.host.hashes;
    ASSERT_EQ(seen.empty(), expected_hashes.empty());
    if (seen.empty()) continue;
    ASSERT_EQ(seen.size() % expected_hashes.size(), 0u);
    const size_t waits_a_step = seen.size() / expected_hashes.size();
    for (size_t wait = 0; wait < seen.size(); ++wait)
      ASSERT_EQ(seen[wait], expected_hashes[wait / waits_a_step]) << "wait " << wait;
  }
}

}  // namespace
