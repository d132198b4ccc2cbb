#include "dos.hpp"

#include <algorithm>

#include "bus_costs.hpp"
#include "platform.hpp"
#include "ports.hpp"

namespace pc98 {
namespace {
constexpr uint8_t kEndOfInput = 0x1A;

bool names_a_file(const char* name) {
  for (const char* at = name; *at; ++at)
    if (is_dos_wildcard(static_cast<unsigned char>(*at))) return false;
  return true;
}
}  // namespace

Dos::Dos(Machine& machine) : machine_(machine), console_(machine) { machine.bus().map_interrupt(kIntDos, this); }

void Dos::put_raw(uint8_t byte) {
  machine_.advance(kCostDosCharacterNs);
  console_.put(byte);
  machine_.host().console_output({&byte, 1});
}

void Dos::interrupt(uint8_t, Registers& registers) {
  if (registers.ah() == kDosCharacterOutput) put_raw(registers.dl());
}

void Dos::write_stdout(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    if (byte == '\n') put_raw('\r');
    put_raw(byte);
  }
}

void Dos::typed(std::string_view character) { console_.echo(character); }

void Dos::erased() { console_.take_back_echo(); }

int Dos::read_stdin() {
  while (line_position_ >= line_.size()) {
    if (input_ended_) return -1;
    fill_line_buffer();
  }
  return static_cast<uint8_t>(line_[line_position_++]);
}

// Takes the next kConsoleLineBytes bytes of the line into the buffer,
// asking the host for the line (or its next part) when none is left. The
// console echoes what the host has not echoed while it was typed; the line
// end comes after the line's last part, and the end-of-input byte ends the
// input after what stands before it.
void Dos::fill_line_buffer() {
  line_.clear();
  line_position_ = 0;
  if (part_.empty()) {
    std::optional<ConsoleLine> typed = machine_.host().typed_console_line(*this);
    part_echoed_ = console_.echoed_bytes();
    console_.end_echo();
    if (!typed) {
      input_ended_ = true;
      return;
    }
    const size_t end = typed->bytes.find(static_cast<char>(kEndOfInput));
    part_ = typed->bytes.substr(0, end);
    part_ends_input_ = end != std::string::npos;
    part_goes_on_ = typed->goes_on && !part_ends_input_;
  }
  line_ = part_.substr(0, kConsoleLineBytes);
  part_.erase(0, line_.size());
  for (size_t i = std::min(part_echoed_, line_.size()); i < line_.size(); ++i)
    console_.put(static_cast<uint8_t>(line_[i]));
  part_echoed_ -= std::min(part_echoed_, line_.size());
  if (!part_.empty() || part_goes_on_) return;
  console_.put('\r');
  console_.put('\n');
  if (part_ends_input_) input_ended_ = true;
  else line_ += '\n';
}

int Dos::keep_file(std::unique_ptr<HostFile> file) {
  if (!file) return -1;
  for (size_t slot = 0; slot < files_.size(); ++slot)
    if (!files_[slot]) {
      files_[slot] = std::move(file);
      return kFirstFileHandle + static_cast<int>(slot);
    }
  return -1;  // too many open files: the file is dropped unfinished
}

HostFile* Dos::file_of(int handle) {
  const int slot = handle - kFirstFileHandle;
  if (slot < 0 || slot >= kOpenFiles) return nullptr;
  return files_[static_cast<size_t>(slot)].get();
}

int Dos::open_file(const char* name) {
  if (!names_a_file(name)) return -1;
  return keep_file(machine_.host().open_file(machine_.host().host_file_name(name)));
}

int Dos::create_file(const char* name) {
  if (!names_a_file(name)) return -1;
  return keep_file(machine_.host().create_file(machine_.host().host_file_name(name)));
}

int Dos::read_file(int handle, void* bytes, int count) {
  HostFile* file = file_of(handle);
  if (!file || count < 0) return -1;
  return file->read({static_cast<uint8_t*>(bytes), static_cast<size_t>(count)});
}

int Dos::write_file(int handle, const void* bytes, int count) {
  HostFile* file = file_of(handle);
  if (!file || count < 0) return -1;
  return file->write({static_cast<const uint8_t*>(bytes), static_cast<size_t>(count)}) ? count : -1;
}

int Dos::close_file(int handle) {
  HostFile* file = file_of(handle);
  if (!file) return -1;
  const bool finished = file->finish();
  files_[static_cast<size_t>(handle - kFirstFileHandle)].reset();
  return finished ? 0 : -1;
}

}  // namespace pc98
