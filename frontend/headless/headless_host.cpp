#include "headless/headless_host.hpp"

#include <unistd.h>

#include "files/failure.hpp"
#include "pc98/machine.hpp"
#include "text/host_text.hpp"

namespace frontend {

HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : DiskHost(options.data_path, options.state_path),
      options_(options),
      mirror_(stdout, ::isatty(STDOUT_FILENO) == 1) {}

void HeadlessHost::pace(uint64_t now_ns) {
  mirror_.flush();
  if (options_.real_time) pacer_.pace(now_ns);
}

namespace {
// The most bytes of a line read before they go over as a part of it: as many
// characters as DOS keeps bytes, in any encoding.
constexpr size_t kMostPartBytes = 4 * pc98::kConsoleLineBytes;
// The most input that a run hands over: far more than the one word that a
// program reads, and the end of input that never ends (< /dev/zero, yes '').
constexpr size_t kMostInputBytes = 64 * 1024;
}  // namespace

std::optional<pc98::ConsoleLine> HeadlessHost::console_line() {
  // Whatever waits on the other end of a pipe sees the prompt before the
  // machine waits for the answer.
  mirror_.flush();
  // A long line goes over in parts, so that no input is buffered without
  // bound; a part ends between two characters.
  std::string part;
  int c = 0;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    const bool continues_a_character = (c & 0xC0) == 0x80 && part.size() < kMostPartBytes + 3;
    if (part.size() >= kMostPartBytes && !continues_a_character) {
      std::ungetc(c, stdin);
      break;
    }
    part.push_back(static_cast<char>(c));
  }
  if (c == EOF && part.empty() && !line_goes_on_) return std::nullopt;
  const bool goes_on = c != EOF && c != '\n';
  bytes_read_ += part.size() + (goes_on ? 0 : 1);
  if (bytes_read_ > kMostInputBytes)
    throw pc98::MachineStop(exit_status(FailureKind::machine),
                            "standard input: the program has read " + std::to_string(kMostInputBytes) +
                                " bytes and reads on; the run stops there");
  if (!goes_on && !part.empty() && part.back() == '\r') part.pop_back();
  if (!line_goes_on_) ++lines_read_;
  line_goes_on_ = goes_on;
  pacer_.restart();  // the machine stood still while the user typed
  if (options_.raw_bytes) return pc98::ConsoleLine{std::move(part), goes_on};
  ShiftJisText text = host_text_to_shift_jis(part);
  if (text.stand_ins) report_notice("standard input line " + std::to_string(lines_read_) + ": " + stand_in_notice(text));
  return pc98::ConsoleLine{std::move(text.bytes), goes_on};
}

std::string HeadlessHost::host_file_name(std::string_view dos_name) { return frontend::host_file_name(dos_name); }

void HeadlessHost::trace(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), options_.trace);
  std::fputc('\n', options_.trace);
}

}  // namespace frontend
