// The mouse script: what each line makes the reads return, the lines it
// refuses, the end of the script, a session that replays the same twice, and
// the options of velca run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/failure.hpp"
#include "headless/headless_host.hpp"
#include "headless/mouse_script.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "kit/command.hpp"

namespace {

using frontend::Failure;
using frontend::MouseScriptPlayer;

// Every read that the script answers, as "x,y,buttons" words.
std::string reads_of(const std::string& script) {
  MouseScriptPlayer player(frontend::parse_mouse_script(script, "test"));
  std::string reads;
  try {
    for (int i = 0; i < 1000; ++i) {
      const pc98::MouseReading r = player.next_read();
      reads += (reads.empty() ? "" : " ") + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.buttons);
    }
  } catch (const pc98::MachineStop& stop) {
    EXPECT_EQ(stop.exit_status(), 124);
    EXPECT_STREQ(stop.what(), "mouse script ended while the program was still reading the mouse");
  }
  return reads;
}

TEST(MouseScript, EachLineShapesTheReadsThatFollow) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"reads 2", "320,200,0 320,200,0"},  // the pointer starts at the centre
      {"# a session\n\n  move 10 20   # top left\r\nreads 1\n\tdown left\nreads 2\nup left\nreads 1\n",
       "10,20,0 10,20,1 10,20,1 10,20,0"},
      {"move 1 2\ndown right\ndown left\nreads 1\nmove 3 4\nup right\nreads 1", "1,2,3 3,4,1"},
      {"click 5 6\nclick 7 8 right", "5,6,1 5,6,0 7,8,2 7,8,0"},
      {"down right\nclick 9 9 left\nreads 1", "9,9,3 9,9,2 9,9,2"},
      {"move -5 700\nreads 1", "-5,700,0"},  // clamping is the driver's
      {"reads 1\nmove 1 1", "320,200,0"},    // nothing reads a state left at the end
  };
  for (const auto& [script, reads] : cases) EXPECT_EQ(reads_of(script), reads) << script;
}

TEST(MouseScript, MalformedLinesAreRefusedWithTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"reads 1\njump 3 4", "session.txt:2: unknown command 'jump'"},
      {"move 3", "session.txt:1: 'move' takes X and Y"},
      {"\n\nmove 3 4 5", "session.txt:3: 'move' takes X and Y"},
      {"move x 4", "session.txt:1: 'x' is not a pixel coordinate"},
      {"move 99999 4", "session.txt:1: '99999' is not a pixel coordinate"},
      {"move 1.5 4", "session.txt:1: '1.5' is not a pixel coordinate"},
      {"down middle", "session.txt:1: 'middle' is not a button"},
      {"up", "session.txt:1: 'up' takes left or right"},
      {"reads 0", "session.txt:1: 'reads' takes a count of at least 1, not '0'"},
      {"reads -1", "session.txt:1: 'reads' takes a count of at least 1, not '-1'"},
      {"reads", "session.txt:1: 'reads' takes a count of at least 1"},
      {"click 1", "session.txt:1: 'click' takes X, Y and left or right"},
      {"click 1 2 both", "session.txt:1: 'both' is not a button"},
      {"MOVE 1 2", "session.txt:1: unknown command 'MOVE'"},
  };
  for (const auto& [script, message] : cases) {
    try {
      frontend::parse_mouse_script(script, "session.txt");
      ADD_FAILURE() << "accepted: " << script;
    } catch (const Failure& error) {
      EXPECT_EQ(error.kind(), frontend::FailureKind::bad_input);
      EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
    }
  }
}

TEST(MouseScript, LargeReadCountsTakeNoRoom) {
  MouseScriptPlayer player(frontend::parse_mouse_script("down left\nreads 4000000000\n", "big"));
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(player.next_read().buttons, 1);
}

// A driver session as the editor makes one, on the headless host with the
// script, from reset until the script runs out. Returns the trace and the
// driver's state at the end.
std::string scripted_session(const std::string& script) {
  MouseScriptPlayer player(frontend::parse_mouse_script(script, "session"));
  std::FILE* trace = std::tmpfile();
  frontend::HeadlessHost headless(
      {.real_time = false, .trace = trace, .mouse = &player, .on_frame = {}, .data_path = {}, .state_path = {}});
  pc98::Machine machine(headless, *pc98::boot_state(pc98::ColourMode::colour16));
  pc98::MachineBinding binding(machine);
  auto call = [](uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    CpuRegisters registers;
    registers.ax = ax, registers.bx = 0, registers.cx = cx, registers.dx = dx;
    software_interrupt(0x33, registers);
    return registers;
  };
  int status = 0;
  try {
    call(0);
    call(1);
    for (int round = 0;; ++round) {
      if (round == 3) call(7, 320, 400), call(8, 176, 207);
      while (call(3).bx & 3) {
      }
      while (call(3).bx == 0) {
      }
    }
  } catch (const pc98::MachineStop& stop) {
    status = stop.exit_status();
  }
  EXPECT_EQ(status, 124);
  std::rewind(trace);
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, trace)) > 0;) text.append(buffer, got);
  std::fclose(trace);
  const pc98::MouseState& m = machine.state().mouse;
  return text + "end " + std::to_string(m.x) + "," + std::to_string(m.y) + "," + std::to_string(m.buttons) + " " +
         std::to_string(machine.now_ns());
}

TEST(MouseScript, ASessionReplaysIdenticallyTwice) {
  const std::string script =
      "click 10 20\nreads 3\nmove 100 100\ndown right\nreads 2\nup right\nreads 1\nclick 500 300\n"
      "move 0 0\ndown left\nreads 5\nup left\nreads 2\n";
  const std::string first = scripted_session(script);
  EXPECT_EQ(scripted_session(script), first);
  EXPECT_NE(first.find("int 33 AX=0000 BX=0000 CX=0000 DX=0000 -> AX=FFFF"), std::string::npos);
  EXPECT_NE(first.find("-> AX=0003 BX=0001 CX=000A DX=0014"), std::string::npos);   // the first click
  EXPECT_NE(first.find("-> AX=0003 BX=0001 CX=0140 DX=00B0"), std::string::npos);   // clamped into the limits
  EXPECT_NE(first.find("\nend 320,176,0 "), std::string::npos);
}

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MouseScriptOption, AMalformedScriptStopsTheRunBeforeItStarts) {
  ScratchDirectory scratch("mouse-script-bad");
  std::ofstream("bad.txt") << "# fine so far\nmove 10 10\nclick 10\n";
  const auto bad = run_command(bin("velca") + " run --state s --trace t --mouse-script bad.txt wipeplay 2>err.txt");
  EXPECT_EQ(bad.status, 125);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(read_text("err.txt"), "velca: bad.txt:3: 'click' takes X, Y and left or right (left when left out)\n");
  EXPECT_FALSE(std::filesystem::exists("s"));
  EXPECT_FALSE(std::filesystem::exists("t"));

  const auto missing = run_command(bin("velca") + " run --state s --mouse-script none.txt wipeplay 2>err.txt");
  EXPECT_EQ(missing.status, 125);
  EXPECT_EQ(read_text("err.txt"), "velca: none.txt: cannot read the mouse script: No such file or directory\n");
}

TEST(MouseScriptOption, AGoodScriptOrNoMouseLeavesAProgramThatNeverReadsItAlone) {
  ScratchDirectory scratch("mouse-script-good");
  std::ofstream("good.txt") << "click 1 1\n";
  const auto plain = run_command(bin("velca") + " run --state s1 wipeplay");
  const auto scripted = run_command(bin("velca") + " run --state s2 --mouse-script good.txt wipeplay");
  const auto none = run_command(bin("velca") + " run --state s3 --no-mouse wipeplay");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(scripted.status, 0);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(scripted.out, plain.out);
  EXPECT_EQ(none.out, plain.out);
  EXPECT_NE(run_command(bin("velca") + " run --state s --no-mouse --mouse-script good.txt wipeplay 2>/dev/null").status, 0);
}

}  // namespace
