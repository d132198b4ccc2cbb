// The whole boundary between the machine and the world around it. The machine
// hands out frames and console bytes, asks for input and files, and logs
// trace lines; the headless host and the window host implement this one class
// (a recording takes its frames from the host that runs the machine).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "changed_lines.hpp"
#include "machine_state.hpp"

namespace pc98 {

// DOS's line buffer holds at most this many bytes; the console's line
// editor takes no more than that into one line.
inline constexpr size_t kConsoleLineBytes = 127;

// Where a host that takes the keys itself shows the line being typed: at the
// console's cursor, as the console's own echo.
class LineEcho {
 public:
  virtual void typed(std::string_view character) = 0;  // one character (one or two bytes) added
  virtual void erased() = 0;                            // the last character typed taken back

 protected:
  ~LineEcho() = default;
};

// A line typed at the console as a host hands it over (without its line
// end): the whole line, or a part of a longer one that goes on in the next.
struct ConsoleLine {
  std::string bytes;
  bool goes_on = false;
};

// One reading of the pointing device, in screen pixels before clamping.
struct MouseReading {
  int x = 0, y = 0;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
};

// A file that a program has opened through DOS.
class HostFile {
 public:
  // A file created for writing and not finished leaves nothing behind.
  virtual ~HostFile() = default;
  // Up to bytes.size() bytes of a file opened for reading: how many, 0 at
  // its end, -1 on a read error.
  virtual int read(std::span<uint8_t> /*bytes*/) { return -1; }
  // Bytes for a file created for writing; false when they cannot be kept.
  virtual bool write(std::span<const uint8_t> /*bytes*/) { return false; }
  // A file created for writing takes the place of any old file of its name
  // here, whole; false when it cannot (the old file then stays as it was).
  virtual bool finish() { return true; }
};

class Host {
 public:
  virtual ~Host() = default;

  // At the start of every vertical retrace, with the machine as it stands
  // and the lines whose picture may differ from the previous frame's (none
  // when nothing that the monitor shows was touched).
  virtual void frame(const MachineState&, const ChangedLines&) {}

  // The emulated clock has reached now_ns at a point where the program waits
  // (a retrace or a poll). Real-time hosts sleep until the wall clock agrees.
  virtual void pace(uint64_t /*now_ns*/) {}

  // The first access of a program to the screen, the display ports, the CRT
  // BIOS or the mouse driver (a window opens lazily here).
  virtual void screen_touched() {}

  // Bytes written to DOS standard output, exactly as the program wrote them.
  virtual void console_output(std::span<const uint8_t>) {}
  virtual void bell() {}

  // One line typed at the console, or nothing when the input has ended. A
  // line of any length may come in parts of any bounded size: DOS takes
  // kConsoleLineBytes bytes of it at a time, and reads on where it stopped.
  virtual std::optional<ConsoleLine> console_line() { return std::nullopt; }
  // The same for a host whose user types onto the machine's own screen: it
  // shows each character through `echo` while the line is typed, and hands
  // over what it echoed. Hosts that read whole lines leave this as it is, and
  // the console echoes the line once it has been handed over.
  virtual std::optional<ConsoleLine> typed_console_line(LineEcho&) { return console_line(); }

  // Whether a mouse driver is resident (asked at the program's first call to
  // it, after screen_touched), and the pointing device behind it.
  virtual bool mouse_present() { return false; }
  virtual MouseReading read_mouse() { return {}; }

  // The files that DOS opens for a program, by the name the program gave: an
  // existing regular file to read, or a new one to write. Nothing when there
  // is no such file or it cannot be made; this default has no disk at all.
  virtual std::unique_ptr<HostFile> open_file(std::string_view /*name*/) { return nullptr; }
  virtual std::unique_ptr<HostFile> create_file(std::string_view /*name*/) { return nullptr; }

  // The host's name for a file that a program names in DOS (Shift JIS bytes,
  // NUL excluded): hosts whose file names are in another encoding convert it.
  virtual std::string host_file_name(std::string_view dos_name) { return std::string(dos_name); }

  // Whether trace lines are wanted, and one line (without its line end).
  virtual bool tracing() const { return false; }
  virtual void trace(std::string_view) {}
};

}  // namespace pc98
