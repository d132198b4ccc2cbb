#include "headless/mouse_script.hpp"

#include <charconv>

#include "files/failure.hpp"
#include "files/whole_file.hpp"
#include "pc98/machine.hpp"
#include "pc98/machine_state.hpp"

namespace frontend {
namespace {

// A session of clicks takes a few kilobytes; a script is never more than this.
constexpr WholeFileRead kScriptRead{.max_bytes = 16 << 20, .kind = FailureKind::bad_input, .what = "the mouse script"};

constexpr uint16_t kLeftButton = 0x01;
constexpr uint16_t kRightButton = 0x02;

std::vector<std::string_view> words_of(std::string_view line) {
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) break;
    const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

class LineParser {
 public:
  LineParser(const std::string& source_name, int line_number) : where_(source_name + ":" + std::to_string(line_number) + ": ") {}

  [[noreturn]] void fail(const std::string& message) const { throw Failure(FailureKind::bad_input, where_ + message); }

  int coordinate(std::string_view word) const {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < -32768 || value > 32767)
      fail("'" + std::string(word) + "' is not a pixel coordinate");
    return value;
  }

  uint64_t read_count(std::string_view word) const {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value == 0)
      fail("'reads' takes a count of at least 1, not '" + std::string(word) + "'");
    return value;
  }

  uint16_t button(std::string_view word) const {
    if (word == "left") return kLeftButton;
    if (word == "right") return kRightButton;
    fail("'" + std::string(word) + "' is not a button (left or right)");
  }

 private:
  std::string where_;
};

}  // namespace

std::vector<MouseScriptStep> parse_mouse_script(std::string_view text, const std::string& source_name) {
  std::vector<MouseScriptStep> steps;
  pc98::MouseReading state{.x = pc98::kScreenWidth / 2, .y = pc98::kScreenHeight / 2, .buttons = 0};
  auto reads = [&](uint64_t count) { steps.push_back({state, count}); };

  int line_number = 0;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::vector<std::string_view> words = words_of(text.substr(at, end - at));
    at = end + 1;
    ++line_number;
    if (words.empty()) continue;

    const LineParser parse(source_name, line_number);
    const std::string_view command = words[0];
    const size_t arguments = words.size() - 1;
    if (command == "move") {
      if (arguments != 2) parse.fail("'move' takes X and Y");
      state.x = parse.coordinate(words[1]);
      state.y = parse.coordinate(words[2]);
    } else if (command == "down" || command == "up") {
      if (arguments != 1) parse.fail("'" + std::string(command) + "' takes left or right");
      const uint16_t button = parse.button(words[1]);
      state.buttons = static_cast<uint16_t>(command == "down" ? state.buttons | button : state.buttons & ~button);
    } else if (command == "reads") {
      if (arguments != 1) parse.fail("'reads' takes a count of at least 1");
      reads(parse.read_count(words[1]));
    } else if (command == "click") {
      if (arguments != 2 && arguments != 3) parse.fail("'click' takes X, Y and left or right (left when left out)");
      state.x = parse.coordinate(words[1]);
      state.y = parse.coordinate(words[2]);
      const uint16_t button = arguments == 3 ? parse.button(words[3]) : kLeftButton;
      state.buttons = static_cast<uint16_t>(state.buttons | button);
      reads(1);
      state.buttons = static_cast<uint16_t>(state.buttons & ~button);
      reads(1);
    } else {
      parse.fail("unknown command '" + std::string(command) + "' (move, down, up, reads or click)");
    }
  }
  return steps;
}

std::vector<MouseScriptStep> load_mouse_script(const std::filesystem::path& path) {
  return parse_mouse_script(read_whole_file(path, kScriptRead), path.string());
}

pc98::MouseReading MouseScriptPlayer::next_read() {
  if (step_ == steps_.size())
    throw pc98::MachineStop(exit_status(FailureKind::script_ended),
                            "mouse script ended while the program was still reading the mouse");
  const MouseScriptStep& step = steps_[step_];
  if (++reads_taken_ == step.reads) {
    ++step_;
    reads_taken_ = 0;
  }
  return step.reading;
}

}  // namespace frontend
