// A model of the pattern editor, written from its description and sharing no
// code with it: from the mouse readings a session's script gives, the
// command line and what is typed, it works out what the editor must do,
// trace line by trace line (ports, the CRT BIOS and mouse driver calls with
// their results), byte by byte on standard output, and the pattern file it
// saves. The differential test runs random sessions through velca and holds
// the two to each other.
#pragma once
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

// One stretch of a mouse script: the reading that its next `reads` reads return.
struct MouseStep {
  int x = 320, y = 200;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int reads = 1;
};

// The texts of the editor that the model needs, as the editor writes them
// (Shift JIS, "\n" already CR LF); the test takes them from the golden cases.
struct EditorTexts {
  std::string cancel_ending;  // after the cancel: the two lines, from "\033[2J" on
  std::string prompt;         // the name prompt, from "\033[>5l\033[2J" to the typed name
};

struct EditorSession {
  std::vector<MouseStep> steps;
  std::vector<std::string> arguments;  // after the program's name, as DOS split them
  std::string typed;                   // standard input, as the program reads it
};

struct EditorOutcome {
  int status = 0;  // 0, or 124 when the script ran out while the editor read the mouse
  std::string out;
  std::vector<std::string> trace;
  std::optional<std::string> file_name;  // the pattern file saved, and its bytes
  std::string file_bytes;
};


namespace detail {

inline std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

inline std::string hex2(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// The mouse script ran out while the editor read the mouse.
struct ScriptEnded {};

class Editor {
 public:
  Editor(const EditorSession& session, const EditorTexts& texts) : session_(session), texts_(texts) {}

  EditorOutcome run() {
    try {
      main_sequence();
    } catch (const ScriptEnded&) {
      outcome_.status = 124;
    }
    return std::move(outcome_);
  }

 private:
  // --- the machine as the editor sees it --------------------------------
  void out_port(unsigned port, unsigned value) { outcome_.trace.push_back("out " + hex4(port) + " " + hex2(value)); }
  void crt_bios(unsigned ax, unsigned cx = 0) {
    outcome_.trace.push_back("int 18 AX=" + hex4(ax) + " BX=0000 CX=" + hex4(cx) + " DX=0000");
  }
  void print(const std::string& text) { outcome_.out += text; }

  // The driver: limits that clamp every read, readings from the script.
  void mouse_call(unsigned ax, unsigned bx, unsigned cx, unsigned dx) {
    const std::string call = "int 33 AX=" + hex4(ax) + " BX=" + hex4(bx) + " CX=" + hex4(cx) + " DX=" + hex4(dx);
    unsigned rax = ax, rbx = bx, rcx = cx, rdx = dx;
    switch (ax) {
      case 0:
        limits_ = {0, 639, 0, 399};
        rax = 0xFFFF, rbx = 2;
        break;
      case 3: {
        if (step_ == session_.steps.size()) throw ScriptEnded{};
        const MouseStep& reading = session_.steps[step_];
        if (++taken_ == reading.reads) ++step_, taken_ = 0;
        rbx = reading.buttons;
        rcx = static_cast<unsigned>(std::clamp(reading.x, limits_[0], limits_[1]));
        rdx = static_cast<unsigned>(std::clamp(reading.y, limits_[2], limits_[3]));
        break;
      }
      case 7:
        limits_[0] = std::min<int>(cx, dx), limits_[1] = std::max<int>(cx, dx);
        break;
      case 8:
        limits_[2] = std::min<int>(cx, dx), limits_[3] = std::max<int>(cx, dx);
        break;
      default:
        break;
    }
    outcome_.trace.push_back(call + " -> AX=" + hex4(rax) + " BX=" + hex4(rbx) + " CX=" + hex4(rcx) + " DX=" + hex4(rdx));
    mouse_ax_ = rax, mouse_buttons_ = rbx, mouse_x_ = rcx, mouse_y_ = rdx;
  }
  void mouse_wait_release() {
    mouse_buttons_ = 1;
    while (mouse_buttons_ & 3) mouse_call(3, 0, 0, 0);
  }
  void mouse_wait_click() {
    mouse_wait_release();
    mouse_buttons_ = 0;
    while (mouse_buttons_ == 0) mouse_call(3, 0, 0, 0);
  }

  // --- the editor -------------------------------------------------------
  void main_sequence() {
    crt_bios(0x4200, 0xC000);
    crt_bios(0x4A00, 0x0600);
    out_port(0x6A, 0x01);
    print("\033[2J\033[>5h\033[>1h");
    crt_bios(0x4100);
    if (!session_.arguments.empty()) name_ = session_.arguments[0].substr(0, 79);
    for (unsigned entry = 0; entry < 16; ++entry) {
      const unsigned level = entry == 7 ? 13 : 0;
      out_port(0xA8, entry);
      out_port(0xAC, level);
      out_port(0xAA, level);
      out_port(0xAE, level);
    }
    mouse_call(0, 0, 0, 0);
    edit();
    mouse_call(2, 0, 0, 0);
    print("\033[2J\033[>5l\033[>1l");
    crt_bios(0x4100);
  }

  void edit() {
    out_port(0xA6, 0);
    out_port(0xA4, 0);
    crt_bios(0x4000);
    mouse_call(1, 0, 0, 0);
    while (running_) {
      print("\033[4;44Hflag=" + std::to_string(flag_));
      mouse_call(3, 0, 0, 0);
      if (mouse_buttons_ & 1) {
        if (mouse_x_ > 320 && mouse_x_ < 400) {
          if (mouse_y_ > 112 && mouse_y_ < 128) question();
        } else if (mouse_x_ > 16 && mouse_x_ < 272 && mouse_y_ > 48 && mouse_y_ < 304) {
          const int column = static_cast<int>(mouse_x_ - 16) / 16, row = static_cast<int>(mouse_y_ - 48) / 16;
          if (column != last_column_ || row != last_row_) {
            uint8_t& cell = grid_[static_cast<size_t>(row * 16 + column)];
            if (cell == 0) cell = static_cast<uint8_t>(flag_++);
            if (flag_ == 256) running_ = false;
          }
          last_column_ = column, last_row_ = row;
        }
      } else if (mouse_buttons_ & 2) {
        if (flag_ > 1) {
          --flag_;
          const auto numbered = std::find(grid_.begin(), grid_.end(), static_cast<uint8_t>(flag_));
          if (numbered != grid_.end()) *numbered = 0;
        }
        mouse_wait_release();
      }
    }
    if (cancelled_) {
      print(texts_.cancel_ending);
      mouse_wait_click();
      return;
    }
    save();
  }

  void question() {
    mouse_call(7, 0, 320, 400);
    mouse_call(8, 0, 176, 207);
    mouse_wait_click();
    mouse_call(3, 0, 0, 0);
    if (mouse_y_ < 192) cancelled_ = true, running_ = false;
    mouse_call(7, 0, 0, 639);
    mouse_call(8, 0, 0, 399);
  }

  static bool separates(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

  void save() {
    if (name_.empty()) {
      mouse_call(2, 0, 0, 0);
      print(texts_.prompt);
      name_ = typed_word();
    }
    // The name rule: cut at the first ".", at most 75 bytes (ASCII here), ".wpt".
    std::string stem = name_.substr(0, name_.find('.'));
    stem = stem.substr(0, 75);
    outcome_.file_name = stem + ".wpt";
    for (uint8_t cell : grid_) outcome_.file_bytes += static_cast<char>(static_cast<uint8_t>(cell - 1));
  }

  // One word of standard input: every line ends in "\n" as DOS hands it over.
  std::string typed_word() {
    std::string stream;
    for (size_t at = 0; at < session_.typed.size();) {
      const size_t end = std::min(session_.typed.find('\n', at), session_.typed.size());
      stream += session_.typed.substr(at, end - at) + "\n";
      at = end + 1;
    }
    size_t at = 0;
    while (at < stream.size() && separates(static_cast<unsigned char>(stream[at]))) ++at;
    const size_t start = at;
    while (at < stream.size() && !separates(static_cast<unsigned char>(stream[at]))) ++at;
    return stream.substr(start, std::min<size_t>(at - start, 79));
  }

  const EditorSession& session_;
  const EditorTexts& texts_;
  EditorOutcome outcome_;
  std::array<int, 4> limits_{0, 639, 0, 399};
  size_t step_ = 0;
  int taken_ = 0;
  unsigned mouse_ax_ = 0, mouse_buttons_ = 0, mouse_x_ = 0, mouse_y_ = 0;
  std::string name_;
  std::array<uint8_t, 256> grid_{};
  int flag_ = 1;
  bool running_ = true, cancelled_ = false;
  int last_column_ = -1, last_row_ = -1;
};

}  // namespace detail

inline EditorOutcome run_editor_model(const EditorSession& session, const EditorTexts& texts) {
  return detail::Editor(session, texts).run();
}

// The script text for the steps, in the commands velca's mouse scripts take.
inline std::string mouse_script(const std::vector<MouseStep>& steps) {
  std::string script;
  uint16_t buttons = 0;
  for (const MouseStep& step : steps) {
    script += "move " + std::to_string(step.x) + " " + std::to_string(step.y) + "\n";
    for (int bit = 0; bit < 2; ++bit) {
      const uint16_t mask = static_cast<uint16_t>(1 << bit);
      if ((step.buttons & mask) != (buttons & mask))
        script += std::string(step.buttons & mask ? "down " : "up ") + (bit == 0 ? "left" : "right") + "\n";
    }
    buttons = step.buttons;
    script += "reads " + std::to_string(step.reads) + "\n";
  }
  return script;
}

}  // namespace model
