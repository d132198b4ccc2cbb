// A machine with its host, bound for the platform calls (port_in,
// software_interrupt, dos_write, …) of the code under test for as long as it
// lives. The host is made first, from the arguments given after the state,
// because the machine asks it at once whether it traces.
#pragma once
#include <utility>

#include "kit/quiet_host.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"

namespace testing_support {

template <class HostType = QuietHost>
struct BoundMachine {
  // A freshly booted machine.
  template <class... HostArguments>
  explicit BoundMachine(pc98::ColourMode mode = pc98::ColourMode::colour16, HostArguments&&... arguments)
      : BoundMachine(*pc98::boot_state(mode), std::forward<HostArguments>(arguments)...) {}

  // A machine that starts from the state given.
  template <class... HostArguments>
  explicit BoundMachine(const pc98::MachineState& start, HostArguments&&... arguments)
      : host(std::forward<HostArguments>(arguments)...), machine(host, start), binding(machine) {}

  BoundMachine(const BoundMachine&) = delete;
  BoundMachine& operator=(const BoundMachine&) = delete;

  pc98::MachineState& state() { return machine.state(); }

  HostType host;
  pc98::Machine machine;
  pc98::MachineBinding binding;
};

}  // namespace testing_support
