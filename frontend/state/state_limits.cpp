#include "state/state_limits.hpp"

#include "files/failure.hpp"

namespace frontend {
namespace {

[[noreturn]] void refuse(const char* what) { throw Failure(FailureKind::machine, what); }

bool within(int16_t value, int16_t least, int16_t greatest) { return value >= least && value <= greatest; }

}  // namespace

void check_runnable(const pc98::MachineState& state) {
  if (state.clock.now_ns >= kMostClockNs) refuse("the machine state's clock stands past any run (more than 146 years)");
  const pc98::MouseState& mouse = state.mouse;
  if (mouse.min_x > mouse.max_x || mouse.min_y > mouse.max_y)
    refuse("the machine state gives the mouse a range whose least value is above its greatest");
  if (!within(mouse.x, mouse.min_x, mouse.max_x) || !within(mouse.y, mouse.min_y, mouse.max_y))
    refuse("the machine state puts the mouse outside its range");
}

}  // namespace frontend
