// A model of the eraser, written from its description and sharing no code
// with it: from the command line, the pattern file and the graphics memory
// before the run, it works out the trace lines the eraser makes (with each
// retrace wait as one "wait" line: how often a wait reads the status port
// is the machine's timing, not the eraser's), what it writes on standard
// output, and the graphics memory after every step.
#pragma once
#include <cstdio>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace model {

struct EraserTexts {
  std::string usage;                  // the eight lines, as the eraser writes them
  std::string not_found_before, not_found_after;  // around the file name
};

struct EraserRun {
  std::vector<std::string> arguments;      // after the program's name
  std::optional<std::string> pattern_file;  // the bytes of the file that the name leads to, if any
  bool colour256 = false;
  std::vector<uint8_t> memory;  // the draw page's four planes one after the other, or the packed picture
  // Called with the memory after each step that is followed by a wait.
  std::function<void(const std::vector<uint8_t>&)> after_step;
};

struct EraserOutcome {
  std::string out;
  std::vector<std::string> trace;  // "wait" for each retrace waited for
  std::vector<uint8_t> memory;     // at the end
};


namespace detail {

inline std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

class Eraser {
 public:
  Eraser(const EraserRun& run, const EraserTexts& texts) : run_(run), texts_(texts) { outcome_.memory = run.memory; }

  EraserOutcome run() {
    const auto& arguments = run_.arguments;
    int wait = 0;
    if (arguments.size() == 2) wait = static_cast<signed char>(arguments[1][0]) - '0';
    if (arguments.empty()) {
      write(texts_.usage);
      return std::move(outcome_);
    }
    const std::string file = file_name(arguments[0]);
    if (!run_.pattern_file) {
      write(texts_.not_found_before + file + texts_.not_found_after);
      return std::move(outcome_);
    }
    uint8_t pattern[256];
    for (size_t i = 0; i < 256; ++i)
      pattern[i] = i < run_.pattern_file->size() ? static_cast<uint8_t>((*run_.pattern_file)[i]) : 255;
    outcome_.trace.push_back("out 09A0 0A");
    outcome_.trace.push_back(run_.colour256 ? "in 09A0 01" : "in 09A0 00");
    if (run_.colour256) ++wait;
    for (int step = 0; step < 256; ++step) {
      for (int cell = 0; cell < 256; ++cell)
        if (pattern[cell] == step) {
          if (run_.colour256) erase_packed(cell % 16, cell / 16);
          else erase_planar(cell % 16, cell / 16);
        }
      for (int i = 0; i < wait; ++i) outcome_.trace.push_back("wait");
      if (wait > 0 && run_.after_step) run_.after_step(outcome_.memory);
    }
    return std::move(outcome_);
  }

 private:
  // Each byte through DOS character output, which the eraser's console
  // writer uses for every byte (a line end already stands as CR LF here).
  void write(const std::string& bytes) {
    outcome_.out += bytes;
    for (const char byte : bytes)
      outcome_.trace.push_back("int 21 AX=0200 BX=0000 CX=0000 DX=00" + hex4(static_cast<unsigned char>(byte)).substr(2));
  }

  // Cut at the first ".", at most 75 bytes, ".wpt" (the names here are ASCII).
  static std::string file_name(const std::string& given) {
    return given.substr(0, 79).substr(0, given.substr(0, 79).find('.')).substr(0, 75) + ".wpt";
  }

  // Pixel `column` of pattern line `row` in every tile, in all four planes.
  void erase_planar(int column, int row) {
    const size_t plane_stride = outcome_.memory.size() / 4;
    for (int tile_row = 0; tile_row < 25; ++tile_row)
      for (int tile = 0; tile < 40; ++tile) {
        const int x = tile * 16 + column, y = tile_row * 16 + row;
        const size_t byte = static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8);
        for (size_t plane = 0; plane < 4; ++plane)
          outcome_.memory[plane * plane_stride + byte] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      }
  }

  // The same pixel in the packed picture, through the 32 KiB window at
  // A800h, line by line of tiles, moving the window's bank as it goes; after
  // each line of tiles the offset and bank go back to its start (the
  // register keeps what it last got) and on by 16 lines.
  void erase_packed(int column, int row) {
    unsigned offset = static_cast<unsigned>(row * 640 + column), bank = 0;
    const auto set_bank = [&] { outcome_.trace.push_back("mem E000:0004 " + hex4(bank)); };
    const auto carry = [&] {
      if (offset < 32768) return;
      ++bank;
      set_bank();
      offset -= 32768;
    };
    set_bank();
    static const std::string packed_access = "mem E000:0100 00";
    outcome_.trace.push_back(packed_access);
    for (int tile_row = 0; tile_row < 25; ++tile_row) {
      carry();
      const unsigned line_offset = offset, line_bank = bank;
      for (int tile = 0; tile < 40; ++tile) {
        outcome_.memory[bank * 32768 + offset] = 0;
        offset += 16;
        carry();
      }
      offset = line_offset + 10240;
      bank = line_bank;
    }
  }

  const EraserRun& run_;
  const EraserTexts& texts_;
  EraserOutcome outcome_;
};

}  // namespace detail

inline EraserOutcome run_eraser_model(const EraserRun& run, const EraserTexts& texts) { return detail::Eraser(run, texts).run(); }

// The trace as the model writes it: each run of status-port reads that
// waits for one retrace (the bit set or not, then clear, then set) as "wait".
// A run that is not made of whole waits stays as its lines.
inline std::vector<std::string> waits_collapsed(const std::vector<std::string>& trace) {
  std::vector<std::string> collapsed;
  const std::string status = "in 00A0 ";
  for (size_t at = 0; at < trace.size();) {
    if (trace[at].rfind(status, 0) != 0) {
      collapsed.push_back(trace[at++]);
      continue;
    }
    // One wait: reads with the retrace bit set, one or more without, then one with.
    const size_t start = at;
    const auto retrace = [&](size_t i) { return (std::stoi(trace[i].substr(status.size()), nullptr, 16) & 0x20) != 0; };
    const auto is_status = [&](size_t i) { return i < trace.size() && trace[i].rfind(status, 0) == 0; };
    while (is_status(at) && retrace(at)) ++at;
    const size_t clear = at;
    while (is_status(at) && !retrace(at)) ++at;
    if (at > clear && is_status(at)) {
      collapsed.push_back("wait");
      ++at;
    } else {
      collapsed.insert(collapsed.end(), trace.begin() + static_cast<long>(start), trace.begin() + static_cast<long>(at));
    }
  }
  return collapsed;
}

}  // namespace model
