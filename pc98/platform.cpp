#include "platform.hpp"

#include "dos.hpp"
#include "machine.hpp"

namespace {
pc98::Machine* bound_machine = nullptr;

pc98::Machine& machine() {
  if (!bound_machine) throw pc98::MachineStop(125, "no machine is switched on");
  return *bound_machine;
}
}  // namespace

uint8_t port_in(uint16_t port) { return machine().in(port); }
void port_out(uint16_t port, uint8_t value) { machine().out(port, value); }
uint8_t peek_byte(uint16_t segment, uint16_t offset) { return machine().read8(segment, offset); }
uint16_t peek_word(uint16_t segment, uint16_t offset) { return machine().read16(segment, offset); }
void poke_byte(uint16_t segment, uint16_t offset, uint8_t value) { machine().write8(segment, offset, value); }
void poke_word(uint16_t segment, uint16_t offset, uint16_t value) { machine().write16(segment, offset, value); }
void software_interrupt(uint8_t number, CpuRegisters& registers) { machine().interrupt(number, registers); }
void dos_write(const char* bytes, int count) { machine().dos().write_stdout(bytes, count); }
int dos_read_byte() { return machine().dos().read_stdin(); }
int dos_file_open(const char* name) { return machine().dos().open_file(name); }
int dos_file_create(const char* name) { return machine().dos().create_file(name); }
int dos_file_read(int handle, void* bytes, int count) { return machine().dos().read_file(handle, bytes, count); }
int dos_file_write(int handle, const void* bytes, int count) { return machine().dos().write_file(handle, bytes, count); }
int dos_file_close(int handle) { return machine().dos().close_file(handle); }

namespace pc98 {

MachineBinding::MachineBinding(Machine& machine) : previous_(bound_machine) { bound_machine = &machine; }
MachineBinding::~MachineBinding() { bound_machine = previous_; }

}  // namespace pc98
