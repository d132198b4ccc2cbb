// Random editor sessions run through velca and on the editor's model
// (editor_model.hpp), which must agree on the exit status, every byte of
// standard output and of the pattern file saved, and every trace line. A few
// dozen run in `make test`; VELCA_MODEL_SESSIONS sets how many (300 for the
// long run), VELCA_MODEL_SEED another series.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "editor_model.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"
#include "kit/golden.hpp"
#include "kit/random_series.hpp"

namespace {

using testing_support::golden_expected;
using testing_support::read_file;
using testing_support::write_file;

// What a program wrote after its last "flag=N", up to the editor's shutdown.
std::string after_the_last_flag(const std::string& out) {
  size_t at = out.rfind("flag=") + 5;
  while (at < out.size() && out[at] >= '0' && out[at] <= '9') ++at;
  return out.substr(at, out.rfind("\033[2J\033[>5l\033[>1l") - at);
}

model::EditorTexts editor_texts() {
  return {.cancel_ending = after_the_last_flag(golden_expected("wipemake-cancel", "stdout")),
          .prompt = after_the_last_flag(golden_expected("wipemake-typed-name", "stdout"))};
}

// A session of clicks, drags and holds on the grid and around its edges,
// right clicks, both buttons, the cancel question answered either way, and
// often a sweep over every square in some order that finishes the pattern.
model::EditorSession random_session(testing_support::Random& random) {
  model::EditorSession session;
  auto& steps = session.steps;
  const auto add = [&](int x, int y, uint16_t buttons, int reads = 1) { steps.push_back({x, y, buttons, reads}); };
  const auto inside = [&](int column, int row) {
    return std::pair{16 + 16 * column + random.between(1, 15), 48 + 16 * row + random.between(1, 15)};
  };
  const auto any_square = [&] { return inside(random.between(0, 15), random.between(0, 15)); };
  const std::vector<int> edges_x = {15, 16, 17, 271, 272, 320, 321, 399, 400};
  const std::vector<int> edges_y = {47, 48, 49, 303, 304, 112, 113, 127, 128};
  const bool may_cancel = random.one_in(4);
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
        // "No" but in the sessions that may cancel, so that many go on to their
        // end; the answer also beyond the rows the driver allows.
        const int answer_y = may_cancel && random.one_in(2) ? random.between(150, 191) : random.between(192, 260);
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
  const int sessions = testing_support::count_from_environment("VELCA_MODEL_SESSIONS", 30);
  const model::EditorTexts texts = editor_texts();
  testing_support::ScratchDirectory scratch("model-editor");
  int finished = 0, cancelled = 0, ran_out = 0;
  for (int index = 0; index < sessions; ++index) {
    testing_support::Random random(testing_support::model_series() * 1'000'003 + static_cast<uint64_t>(index));
    const model::EditorSession session = random_session(random);
    const model::EditorOutcome expected = model::run_editor_model(session, texts);
    SCOPED_TRACE("session " + std::to_string(index) + " of series " + std::to_string(testing_support::model_series()));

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

}  // namespace
