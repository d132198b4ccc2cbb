// MS-DOS as the programs see it: character output through INT 21h, the
// standard output in text mode, the standard input read a line at a time
// from the console, with echo, and files named as the programs name them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "bus.hpp"
#include "console.hpp"
#include "machine.hpp"

namespace pc98 {

class Dos : public Device, public InterruptHandler, private LineEcho {
 public:
  explicit Dos(Machine& machine);
  void interrupt(uint8_t number, Registers& registers) override;

  // Standard output in text mode: "\n" goes out as CR LF.
  void write_stdout(const char* bytes, int count);
  // The next byte of standard input, or -1 once the input has ended.
  int read_stdin();

  // Files through C streams, under the host's name for the DOS name given.
  std::FILE* open_file(const char* name, const char* mode);
  int rename_file(const char* from, const char* to);
  int remove_file(const char* name);

 private:
  void put_raw(uint8_t byte);
  void typed(std::string_view character) override;
  void erased() override;

  Machine& machine_;
  Console console_;
  std::string line_;        // what is left of the line handed over last
  size_t line_position_ = 0;
  bool input_ended_ = false;
};

}  // namespace pc98
