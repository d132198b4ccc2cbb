// The procedural calls through which the system's own programs reach the
// machine, as a DOS program reaches the real one: I/O ports, memory at
// segment:offset, software interrupts, DOS standard output and input, and
// DOS files.
// They act on the machine bound by a MachineBinding.
#pragma once
#include <cstdint>
#include <cstdio>

#include "bus.hpp"

using CpuRegisters = pc98::Registers;

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

uint8_t peek_byte(uint16_t segment, uint16_t offset);
uint16_t peek_word(uint16_t segment, uint16_t offset);  // low byte at the lower address
void poke_byte(uint16_t segment, uint16_t offset, uint8_t value);
void poke_word(uint16_t segment, uint16_t offset, uint16_t value);

// Raises a software interrupt with AX, BX, CX and DX loaded; returns with the
// registers as the handler left them.
void software_interrupt(uint8_t number, CpuRegisters& registers);

// DOS standard output in text mode ("\n" goes out as CR LF) and standard input.
void dos_write(const char* bytes, int count);
int dos_read_byte();  // -1 at the end of the input

// DOS files by handle, as DOS opens (for reading), creates (for writing),
// reads, writes and closes them. DOS opens only files: a folder or a device
// of that name is no file, and a name that holds a wildcard names none. A
// created file replaces an old one of its name only when it is closed, and
// only when all of it could be kept.
constexpr bool is_dos_wildcard(unsigned char byte) { return byte == '?' || byte == '*'; }
int dos_file_open(const char* name);    // a handle, or -1 when there is no such file
int dos_file_create(const char* name);  // a handle, or -1 when it cannot be made
int dos_file_read(int handle, void* bytes, int count);         // bytes read, 0 at the end, -1 on an error
int dos_file_write(int handle, const void* bytes, int count);  // bytes written, -1 on an error
int dos_file_close(int handle);  // 0, or -1 when a created file could not be saved

namespace pc98 {

class Machine;

// Makes a machine the one that the calls above reach in this thread, for
// its lifetime.
class MachineBinding {
 public:
  explicit MachineBinding(Machine& machine);
  ~MachineBinding();
  MachineBinding(const MachineBinding&) = delete;
  MachineBinding& operator=(const MachineBinding&) = delete;

 private:
  Machine& machine_;
  Machine* previous_;
};

}  // namespace pc98
