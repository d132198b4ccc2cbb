// Any bytes written to DOS standard output, escape sequences and two-byte
// characters cut anywhere, from any cursor position a state file may hold:
// only the text planes and the console's own state change, the cursor stays
// where a state file may hold it, and what a terminal is shown of it is
// valid UTF-8 in which no escape sequence but a complete standard one
// reaches the terminal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_check.hpp"
#include "fuzz_machine.hpp"
#include "headless/console_mirror.hpp"
#include "kit/bound_machine.hpp"
#include "pc98/ports.hpp"
#include "text/utf8.hpp"

namespace {

// Hands the console bytes to a mirror that believes it writes to a terminal.
class TerminalHost : public testing_support::QuietHost {
 public:
  explicit TerminalHost(std::FILE* terminal) : mirror_(terminal, true) {}
  void console_output(std::span<const uint8_t> bytes) override { mirror_.write(bytes); }

 private:
  frontend::ConsoleMirror mirror_;
};

// Valid UTF-8 in which every ESC starts "ESC [", parameters, one final byte,
// and none of the PC-98's own "ESC [ >" switches.
bool fit_for_a_terminal(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\x1B') {
      if (text.substr(at, 2) != "\x1B[" || text.substr(at, 3) == "\x1B[>") return false;
      at += 2;
      while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x3F) ++at;
      if (at == text.size() || text[at] < 0x40 || text[at] > 0x7E) return false;
      ++at;
      continue;
    }
    const size_t length = frontend::utf8_character_length(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Three bytes set the console up: cursor column (0-80), row, and switches.
  static const auto before = std::make_unique<pc98::MachineState>();
  *before = fuzz_machine::booted();
  before->console.cursor_column = static_cast<uint8_t>(data[0] % (pc98::kTextColumns + 1));
  before->console.cursor_row = static_cast<uint8_t>(data[1] % pc98::kTextRows);
  before->console.function_keys_shown = (data[2] & 1) != 0;
  before->console.cursor_shown = (data[2] & 2) != 0;
  const bool through_int21 = (data[2] & 4) != 0;
  const char* bytes = reinterpret_cast<const char*>(data + 3);
  const int count = static_cast<int>(size - 3);

  char* shown = nullptr;
  size_t shown_size = 0;
  std::FILE* terminal = ::open_memstream(&shown, &shown_size);
  FUZZ_CHECK(terminal != nullptr);
  {
    testing_support::BoundMachine<TerminalHost> machine(*before, terminal);
    if (through_int21) {
      for (int i = 0; i < count; ++i) {
        CpuRegisters registers;
        registers.ax = static_cast<uint16_t>(pc98::kDosCharacterOutput << 8);
        registers.dx = static_cast<uint8_t>(bytes[i]);
        software_interrupt(pc98::kIntDos, registers);
      }
    } else {
      dos_write(bytes, count);
    }
    FUZZ_CHECK(fuzz_machine::same_graphics_and_mouse(*before, machine.state()));
    FUZZ_CHECK(fuzz_machine::console_in_bounds(machine.state().console));
  }
  FUZZ_CHECK(std::fclose(terminal) == 0);
  const bool fit = fit_for_a_terminal(std::string_view(shown, shown_size));
  std::free(shown);
  FUZZ_CHECK(fit);
  return 0;
}
