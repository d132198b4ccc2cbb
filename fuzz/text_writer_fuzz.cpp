// Any string at any position through the text writer (and any frame through
// draw_frame): only the code plane of text VRAM changes, and nothing is read
// past the string's terminator, also when a lead byte stands last.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_check.hpp"
#include "fuzz_machine.hpp"
#include "kit/bound_machine.hpp"
#include "screen/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  // Five bytes choose the call and its position; the rest is the string,
  // copied to exactly its own length and a terminator.
  const bool frame = (data[0] & 1) != 0;
  const unsigned char column = data[1], row = data[2], width = data[3], height = data[4];
  auto text = std::make_unique<char[]>(size - 5 + 1);
  std::memcpy(text.get(), data + 5, size - 5);
  text[size - 5] = '\0';

  // The text writer keeps nothing between calls, so one machine serves every
  // run, reset to the booted state first.
  const pc98::MachineState& before = fuzz_machine::booted();
  static testing_support::BoundMachine<> machine(before);
  machine.state() = before;
  if (frame) draw_frame(column, row, width, height);
  else put_text(text.get(), column, row);
  const pc98::MachineState& after = machine.state();
  FUZZ_CHECK(after.text.attributes == before.text.attributes);
  FUZZ_CHECK(after.console == before.console);
  FUZZ_CHECK(fuzz_machine::same_graphics_and_mouse(after, before));
  return 0;
}
