// Any text as a mouse script: refused with a bad-input Failure naming the line,
// or parsed into steps that each answer at least one read with the left and
// right buttons alone, at coordinates a 16-bit driver can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/failure.hpp"
#include "fuzz_check.hpp"
#include "headless/mouse_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<frontend::MouseScriptStep> steps;
  try {
    steps = frontend::parse_mouse_script(text, "script");
  } catch (const frontend::Failure& error) {
    FUZZ_CHECK(error.kind() == frontend::FailureKind::bad_input);
    FUZZ_CHECK(std::string_view(error.what()).substr(0, 7) == "script:");
    return 0;
  }
  for (const frontend::MouseScriptStep& step : steps) {
    FUZZ_CHECK(step.reads >= 1);
    FUZZ_CHECK((step.reading.buttons & ~3u) == 0);
    FUZZ_CHECK(step.reading.x >= -32768 && step.reading.x <= 32767);
    FUZZ_CHECK(step.reading.y >= -32768 && step.reading.y <= 32767);
  }
  return 0;
}
