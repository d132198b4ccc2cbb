#include "headless/headless_host.hpp"

#include <unistd.h>

namespace frontend {

HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : options_(options), mirror_(stdout, ::isatty(STDOUT_FILENO) == 1) {}

void HeadlessHost::pace(uint64_t now_ns) {
  mirror_.flush();
  if (options_.real_time) pacer_.pace(now_ns);
}

std::optional<std::string> HeadlessHost::console_line() {
  std::string line;
  int c = 0;
  // A line longer than DOS keeps goes over in parts, so that no input is
  // buffered without bound.
  while (line.size() < pc98::kConsoleLineBytes && (c = std::fgetc(stdin)) != EOF && c != '\n')
    line.push_back(static_cast<char>(c));
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pacer_.restart();  // the machine stood still while the user typed
  return line;
}

void HeadlessHost::trace(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), options_.trace);
  std::fputc('\n', options_.trace);
}

}  // namespace frontend
