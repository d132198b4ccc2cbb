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
  if (!bound.machine) {
    // The refused access was counted on the way in; unbound, the countdown
    // stays spent rather than running down with every refusal.
    bound.access.countdown = pc98::DirectAccess{}.countdown;
    throw pc98::MachineStop(125, "no machine is switched on");
  }
  return *bound.machine;
}

// The slow road, out of line. Each hands back the countdown word as the
// machine left it, and the inlined access keeps it: so the compiler knows
// the word on every road through a program's loop, and keeps it (the
// countdown and the hint) in a register. A read's value comes back through
// memory, as it is not carried from one access to the next.
[[gnu::noinline]] int64_t read8_slow(uint32_t unwrapped, uint8_t& value) {
  value = machine().read8_slow(unwrapped);
  return bound.access.countdown;
}
[[gnu::noinline]] int64_t read16_slow(uint32_t unwrapped, uint16_t& value) {
  value = machine().read16_slow(unwrapped);
  return bound.access.countdown;
}
[[gnu::noinline]] int64_t write8_slow(uint32_t unwrapped, uint8_t value) {
  machine().write8_slow(unwrapped, value);
  return bound.access.countdown;
}
[[gnu::noinline]] int64_t write16_slow(uint32_t unwrapped, uint16_t value) {
  machine().write16_slow(unwrapped, value);
  return bound.access.countdown;
}

// The countdown word once this memory access is counted.
int64_t after_access(const pc98::DirectAccess& access) { return access.countdown - pc98::DirectAccess::kOneAccess; }

// The slow road of an access: the machine sees the countdown word with this
// access counted, and `countdown` becomes what it hands back.
template <typename T>
T read_slowly(pc98::DirectAccess& access, int64_t& countdown, int64_t (*read)(uint32_t, T&), uint16_t segment,
              uint16_t offset) {
  access.countdown = countdown;
  T value;
  countdown = read(pc98::unwrapped_address(segment, offset), value);
  return value;
}
template <typename T>
void write_slowly(pc98::DirectAccess& access, int64_t& countdown, int64_t (*write)(uint32_t, T), uint16_t segment,
                  uint16_t offset, T value) {
  access.countdown = countdown;
  countdown = write(pc98::unwrapped_address(segment, offset), value);
}

// Where the byte at segment:offset is, when the countdown's hint holds it.
uint8_t* hinted_at(int64_t countdown, uint16_t segment, uint16_t offset) {
  return pc98::DirectAccess::at(pc98::DirectAccess::hint_entry(countdown), segment, offset);
}

}  // namespace

uint8_t port_in(uint16_t port) { return machine().in(port); }
void port_out(uint16_t port, uint8_t value) { machine().out(port, value); }

// Each test a branch of its own that the processor predicts: the retrace,
// then for a byte the hint, then the page. Words go by the page alone: the
// programs' word loops turn among the four planes, of which a hint holds
// one, and there the hint's test cost more than the table load it saves;
// the byte loops (the packed picture) stay in one window. Each road ends in
// the one store of the countdown word after the access (the slow road
// stores it before the machine sees it as well): so on every road from one
// access's store the next access's store follows, and in a program's loop
// the compiler keeps the word in a register and stores it once a pass.
uint8_t peek_byte(uint16_t segment, uint16_t offset) {
  pc98::DirectAccess& access = bound.access;
  int64_t countdown = after_access(access);
  uint8_t value;
  if (countdown < 0) [[unlikely]] value = read_slowly(access, countdown, read8_slow, segment, offset);
  else if (pc98::DirectAccess::hint_holds(countdown, segment, offset)) [[likely]]
    value = pc98::DirectAccess::load_byte(hinted_at(countdown, segment, offset));
  else if (const uintptr_t entry = access.byte_entry(segment, offset))
    value = pc98::DirectAccess::load_byte(pc98::DirectAccess::at(entry, segment, offset));
  else value = read_slowly(access, countdown, read8_slow, segment, offset);
  access.countdown = countdown;
  return value;
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
  pc98::DirectAccess& access = bound.access;
  int64_t countdown = after_access(access);
  uint16_t value;
  if (countdown < 0) [[unlikely]] value = read_slowly(access, countdown, read16_slow, segment, offset);
  else if (const uintptr_t entry = access.word_entry(segment, offset))
    value = pc98::DirectAccess::load_word(pc98::DirectAccess::at(entry, segment, offset));
  else value = read_slowly(access, countdown, read16_slow, segment, offset);
  access.countdown = countdown;
  return value;
}

void poke_byte(uint16_t segment, uint16_t offset, uint8_t value) {
  pc98::DirectAccess& access = bound.access;
  int64_t countdown = after_access(access);
  if (countdown < 0) [[unlikely]] write_slowly(access, countdown, write8_slow, segment, offset, value);
  else if (pc98::DirectAccess::hint_holds(countdown, segment, offset)) [[likely]]
    pc98::DirectAccess::store_byte(hinted_at(countdown, segment, offset), value);
  else if (const uintptr_t entry = access.byte_entry(segment, offset))
    pc98::DirectAccess::store_byte(pc98::DirectAccess::at(entry, segment, offset), value);
  else write_slowly(access, countdown, write8_slow, segment, offset, value);
  access.countdown = countdown;
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
  pc98::DirectAccess& access = bound.access;
  int64_t countdown = after_access(access);
  if (countdown < 0) [[unlikely]] write_slowly(access, countdown, write16_slow, segment, offset, value);
  else if (const uintptr_t entry = access.word_entry(segment, offset))
    pc98::DirectAccess::store_word(pc98::DirectAccess::at(entry, segment, offset), value);
  else write_slowly(access, countdown, write16_slow, segment, offset, value);
  access.countdown = countdown;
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
