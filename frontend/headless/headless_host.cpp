#include "headless/headless_host.hpp"

#include <unistd.h>

#include "files/failure.hpp"
#include "pc98/machine.hpp"
#include "text/host_text.hpp"

namespace frontend {

HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : DiskHost(options.data_path),
      options_(options),
      mirror_(stdout, ::isatty(STDOUT_FILENO) == 1),
      input_is_terminal_(::isatty(STDIN_FILENO) == 1) {}

void HeadlessHost::pace(uint64_t now_ns) {
  mirror_.flush();
  if (options_.real_time) pacer_.pace(now_ns);
}

namespace {
// As many characters as DOS keeps bytes of a line, in any encoding.
constexpr size_t kMostLineBytes = 4 * pc98::kConsoleLineBytes;
}  // namespace

std::optional<std::string> HeadlessHost::console_line() {
  // Whatever waits on the other end of a pipe sees the prompt before the
  // machine waits for the answer.
  mirror_.flush();
  for (;;) {
    // A line longer than DOS keeps goes over in parts, so that no input is
    // buffered without bound; a part ends between two characters.
    std::string line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
      const bool continues_a_character = (c & 0xC0) == 0x80 && line.size() < kMostLineBytes + 3;
      if (line.size() >= kMostLineBytes && !continues_a_character) {
        std::ungetc(c, stdin);
        break;
      }
      line.push_back(static_cast<char>(c));
    }
    if (c == EOF && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lines_read_;
    pacer_.restart();  // the machine stood still while the user typed
    if (options_.raw_bytes) return line;
    try {
      return host_text_to_shift_jis(line);
    } catch (const Failure& failure) {
      const std::string problem = "standard input line " + std::to_string(lines_read_) + ": " + failure.what();
      if (!input_is_terminal_) throw pc98::MachineStop(exit_status(FailureKind::machine), problem);
      // At a terminal the user types the line again, as the window rings the bell.
      std::fputc('\a', stderr);
      report_notice(problem + "; type the line again");
    }
  }
}

std::string HeadlessHost::host_file_name(std::string_view dos_name) { return frontend::host_file_name(dos_name); }

void HeadlessHost::trace(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), options_.trace);
  std::fputc('\n', options_.trace);
}

}  // namespace frontend
