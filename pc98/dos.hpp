// MS-DOS as the programs see it: character output through INT 21h, the
// standard output in text mode, the standard input read a line at a time
// from the console, with echo, and files by handle, kept by the host.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bus.hpp"
#include "console.hpp"
#include "machine.hpp"

namespace pc98 {

inline constexpr int kFirstFileHandle = 5;  // 0-4: the standard input, output, error, AUX and PRN
inline constexpr int kOpenFiles = 15;        // a program's handles, 20 in all

class Dos : public Device, public InterruptHandler, private LineEcho {
 public:
  explicit Dos(Machine& machine);
  void interrupt(uint8_t number, Registers& registers) override;

  // Standard output in text mode: "\n" goes out as CR LF.
  void write_stdout(const char* bytes, int count);
  // The next byte of standard input, or -1 once the input has ended.
  int read_stdin();

  // Files by handle (5 upwards, after the standard ones), -1 for a failure.
  int open_file(const char* name);
  int create_file(const char* name);
  int read_file(int handle, void* bytes, int count);
  int write_file(int handle, const void* bytes, int count);
  int close_file(int handle);

 private:
  void put_raw(uint8_t byte);
  void fill_line_buffer();
  int keep_file(std::unique_ptr<HostFile> file);
  HostFile* file_of(int handle);
  void typed(std::string_view character) override;
  void erased() override;

  Machine& machine_;
  Console console_;
  std::string line_;        // DOS's line buffer: at most kConsoleLineBytes bytes, and the line end
  size_t line_position_ = 0;
  std::string part_;        // what the buffer has not yet taken of the host's part of a line
  size_t part_echoed_ = 0;  // how much of that the host echoed while it was typed
  bool part_goes_on_ = false, part_ends_input_ = false;
  bool input_ended_ = false;
  std::array<std::unique_ptr<HostFile>, kOpenFiles> files_;
};

}  // namespace pc98
