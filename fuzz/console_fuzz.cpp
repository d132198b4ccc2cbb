// Any bytes written to DOS standard output, escape sequences and two-byte
// characters cut anywhere, from any cursor position a state file may hold:
// only the text planes and the console's own state change, and the cursor
// stays where a state file may hold it.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.hpp"
#include "fuzz_machine.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "pc98/ports.hpp"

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

  fuzz_machine::QuietHost host;
  pc98::Machine machine(host, *before);
  {
    pc98::MachineBinding binding(machine);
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
  }
  FUZZ_CHECK(fuzz_machine::same_graphics_and_mouse(*before, machine.state()));
  FUZZ_CHECK(fuzz_machine::console_in_bounds(machine.state().console));
  return 0;
}
