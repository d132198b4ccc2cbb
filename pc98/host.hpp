// The whole boundary between the machine and the world around it. The machine
// hands out frames and console bytes, asks for input and files, and logs
// trace lines; the headless host, the window host and the page host implement
// this one class (a recording takes its frames from the host that runs the
// machine).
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

// Every method is pure: each host says what it does with each call, and a
// method added here stops every host from compiling until it does.
class Host {
 public:
  virtual ~Host() = default;

  // At the start of every vertical retrace, with the machine as it stands
  // and the lines whose picture may differ from the previous frame's (none
  // when nothing that the monitor shows was touched).
  virtual void frame(const MachineState&, const ChangedLines&) = 0;

  // The emulated clock has reached now_ns at a point where the program waits
  // (a retrace or a poll). Real-time hosts sleep until the wall clock agrees.
  virtual void pace(uint64_t now_ns) = 0;

  // The first access of a program to the screen, the display ports, the CRT
  // BIOS or the mouse driver (a window opens lazily here).
  virtual void screen_touched() = 0;

  // Bytes written to DOS standard output, exactly as the program wrote them.
  virtual void console_output(std::span<const uint8_t>) = 0;
  virtual void bell() = 0;

  // One line typed at the console, or nothing when the input has ended. A
  // line of any length may come in parts of any bounded size: DOS takes
  // kConsoleLineBytes bytes of it at a time, and reads on where it stopped.
  virtual std::optional<ConsoleLine> console_line() = 0;
  // The same for a host whose user types onto the machine's own screen: it
  // shows each character through `echo` while the line is typed, and hands
  // over what it echoed. Hosts that read whole lines answer with console_line()
  // and leave `echo` alone; the console then echoes the line once it has been
  // handed over.
  virtual std::optional<ConsoleLine> typed_console_line(LineEcho& echo) = 0;

  // Whether a mouse driver is resident (asked at the program's first call to
  // it, after screen_touched), and the pointing device behind it.
  virtual bool mouse_present() = 0;
  virtual MouseReading read_mouse() = 0;

  // The files that DOS opens for a program, by the name the program gave: an
  // existing regular file to read, or a new one to write. Nothing when there
  // is no such file or it cannot be made.
  virtual std::unique_ptr<HostFile> open_file(std::string_view name) = 0;
  virtual std::unique_ptr<HostFile> create_file(std::string_view name) = 0;

  // The host's name for a file that a program names in DOS (Shift JIS bytes,
  // NUL excluded): hosts whose file names are in another encoding convert it.
  virtual std::string host_file_name(std::string_view dos_name) = 0;

  // Whether trace lines are wanted, and one line (without its line end).
  virtual bool tracing() const = 0;
  virtual void trace(std::string_view line) = 0;
};

// A host that hands every call on to another host (target()): the one place
// where the forwarding of each method is written, for the hosts that stand in
// front of another (the window in front of the headless host, the window that
// is loaded on demand in front of either). A method added to Host and not
// here leaves every such host abstract, so none can be made.
template <class Base = Host>
class ForwardingHost : public Base {
 public:
  void frame(const MachineState& state, const ChangedLines& changed) override { target().frame(state, changed); }
  void pace(uint64_t now_ns) override { target().pace(now_ns); }
  void screen_touched() override { target().screen_touched(); }
  void console_output(std::span<const uint8_t> bytes) override { target().console_output(bytes); }
  void bell() override { target().bell(); }
  std::optional<ConsoleLine> console_line() override { return target().console_line(); }
  std::optional<ConsoleLine> typed_console_line(LineEcho& echo) override { return target().typed_console_line(echo); }
  bool mouse_present() override { return target().mouse_present(); }
  MouseReading read_mouse() override { return target().read_mouse(); }
  std::unique_ptr<HostFile> open_file(std::string_view name) override { return target().open_file(name); }
  std::unique_ptr<HostFile> create_file(std::string_view name) override { return target().create_file(name); }
  std::string host_file_name(std::string_view dos_name) override { return target().host_file_name(dos_name); }
  bool tracing() const override { return target().tracing(); }
  void trace(std::string_view line) override { target().trace(line); }

 protected:
  virtual Host& target() = 0;
  virtual const Host& target() const = 0;
};

}  // namespace pc98
