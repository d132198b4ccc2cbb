#include "platform.hpp"

#include "dos.hpp"
#include "machine.hpp"

namespace {

// The machine switched on in this thread, with its direct access moved here
// for as long as it is bound: a fixed place, so that in a program's loop the
// compiler can keep the countdown in a register and needs no pointer to find
// the page tables. Unbound, the tables are empty and the countdown spent, so
// that any access takes the slow road, which finds no machine.
struct BoundMachine {
  pc98::DirectAccess access;
  pc98::Machine* machine = nullptr;
};
thread_local BoundMachine bound;

pc98::Machine& machine() {
  if (!bound.machine) throw pc98::MachineStop(125, "no machine is switched on");
  return *bound.machine;
}

// The slow road, out of line. Each hands back the countdown as the machine
// left it, and the inlined access keeps it: so the compiler knows the
// countdown on every road through a program's loop, and keeps it in a register.
template <typename T>
struct SlowRead {
  T value;
  int64_t until_retrace_ns;
};

[[gnu::noinline]] SlowRead<uint8_t> read8_slow(uint32_t unwrapped) {
  const uint8_t value = machine().read8_slow(unwrapped);
  return {value, bound.access.until_retrace_ns};
}
[[gnu::noinline]] SlowRead<uint16_t> read16_slow(uint32_t unwrapped) {
  const uint16_t value = machine().read16_slow(unwrapped);
  return {value, bound.access.until_retrace_ns};
}
[[gnu::noinline]] int64_t write8_slow(uint32_t unwrapped, uint8_t value) {
  machine().write8_slow(unwrapped, value);
  return bound.access.until_retrace_ns;
}
[[gnu::noinline]] int64_t write16_slow(uint32_t unwrapped, uint16_t value) {
  machine().write16_slow(unwrapped, value);
  return bound.access.until_retrace_ns;
}

template <typename T>
T read_slowly(pc98::DirectAccess& access, SlowRead<T> read) {
  access.until_retrace_ns = read.until_retrace_ns;
  return read.value;
}

// Counts one memory access down; true when a retrace falls due with it.
bool retrace_due(pc98::DirectAccess& access) {
  access.until_retrace_ns -= static_cast<int64_t>(pc98::kCostMemoryAccessNs);
  return access.until_retrace_ns <= 0;
}

}  // namespace

uint8_t port_in(uint16_t port) { return machine().in(port); }
void port_out(uint16_t port, uint8_t value) { machine().out(port, value); }

// Two tests, each a branch of its own that the processor predicts: the
// retrace, then the page.
uint8_t peek_byte(uint16_t segment, uint16_t offset) {
  pc98::DirectAccess& access = bound.access;
  const uint32_t unwrapped = pc98::unwrapped_address(segment, offset);
  const uintptr_t entry = access.byte_entry(unwrapped);
  if (retrace_due(access)) [[unlikely]] return read_slowly(access, read8_slow(unwrapped));
  if (!entry) [[unlikely]] return read_slowly(access, read8_slow(unwrapped));
  return *pc98::DirectAccess::at(entry, unwrapped);
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
  pc98::DirectAccess& access = bound.access;
  const uint32_t unwrapped = pc98::unwrapped_address(segment, offset);
  const uintptr_t entry = access.word_entry(unwrapped);
  if (retrace_due(access)) [[unlikely]] return read_slowly(access, read16_slow(unwrapped));
  if (!entry) [[unlikely]] return read_slowly(access, read16_slow(unwrapped));
  return pc98::DirectAccess::load_word(pc98::DirectAccess::at(entry, unwrapped));
}

void poke_byte(uint16_t segment, uint16_t offset, uint8_t value) {
  pc98::DirectAccess& access = bound.access;
  const uint32_t unwrapped = pc98::unwrapped_address(segment, offset);
  const uintptr_t entry = access.byte_entry(unwrapped);
  if (retrace_due(access)) [[unlikely]] {
    access.until_retrace_ns = write8_slow(unwrapped, value);
  } else if (!entry) [[unlikely]] {
    access.until_retrace_ns = write8_slow(unwrapped, value);
  } else {
    pc98::DirectAccess::store_byte(pc98::DirectAccess::at(entry, unwrapped), value);
  }
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
  pc98::DirectAccess& access = bound.access;
  const uint32_t unwrapped = pc98::unwrapped_address(segment, offset);
  const uintptr_t entry = access.word_entry(unwrapped);
  if (retrace_due(access)) [[unlikely]] {
    access.until_retrace_ns = write16_slow(unwrapped, value);
  } else if (!entry) [[unlikely]] {
    access.until_retrace_ns = write16_slow(unwrapped, value);
  } else {
    pc98::DirectAccess::store_word(pc98::DirectAccess::at(entry, unwrapped), value);
  }
}

void software_interrupt(uint8_t number, CpuRegisters& registers) { machine().interrupt(number, registers); }
void dos_write(const char* bytes, int count) { machine().dos().write_stdout(bytes, count); }
int dos_read_byte() { return machine().dos().read_stdin(); }
int dos_file_open(const char* name) { return machine().dos().open_file(name); }
int dos_file_create(const char* name) { return machine().dos().create_file(name); }
int dos_file_read(int handle, void* bytes, int count) { return machine().dos().read_file(handle, bytes, count); }
int dos_file_write(int handle, const void* bytes, int count) { return machine().dos().write_file(handle, bytes, count); }
int dos_file_close(int handle) { return machine().dos().close_file(handle); }

namespace pc98 {

MachineBinding::MachineBinding(Machine& machine) : machine_(machine), previous_(bound.machine) {
  if (previous_) previous_->bus().move_direct_access(nullptr);
  machine_.bus().move_direct_access(&bound.access);
  bound.machine = &machine_;
}

MachineBinding::~MachineBinding() {
  machine_.bus().move_direct_access(nullptr);
  bound.machine = previous_;
  if (previous_) previous_->bus().move_direct_access(&bound.access);
  else bound.access = DirectAccess{};
}

}  // namespace pc98
