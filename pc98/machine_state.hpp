// Everything the modelled PC-98 remembers between two programs: video memory,
// palettes, registers, console, mouse driver and clock. Plain data, so that the
// host can save it, the renderer can draw it and tests can inspect it.
//
// Each part lists its fields once, in visit(part, visitor), which calls
// visitor(name, field) for every field in the order of the state file. That
// one list serves saving, loading and the dumps; comparison is the
// compiler's own ==. A field added to a part goes into its visit as well.
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace pc98 {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kPlaneBytesShown = 32000;            // 80 bytes x 400 lines
inline constexpr int kPlaneWindowBytes = 0x8000;          // each plane is a 32 KiB window
inline constexpr int kPlaneCount = 4;                     // A800h, B000h, B800h, E000h
inline constexpr int kPageCount = 2;
inline constexpr int kPackedBytesShown = kScreenWidth * kScreenHeight;  // 256,000
inline constexpr int kPackedBankBytes = 0x8000;
inline constexpr int kPackedBankCount = 8;
inline constexpr int kTextPlaneBytes = 0x2000;            // codes at A000h, attributes at A200h

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct TextState {
  std::array<uint8_t, kTextPlaneBytes> codes{};       // cell (c, r): bytes r*160 + 2c (low), +1 (high)
  std::array<uint8_t, kTextPlaneBytes> attributes{};  // cell (c, r): byte r*160 + 2c
  friend bool operator==(const TextState&, const TextState&) = default;
};

struct GraphicsState {
  // planes[page][plane][offset]: plane 0 = A800h (blue) ... 3 = E000h (intensity).
  // Aligned, so that the programs' accesses can reach them through the hint.
  alignas(256) std::array<std::array<std::array<uint8_t, kPlaneWindowBytes>, kPlaneCount>, kPageCount> planes{};
  alignas(256) std::array<uint8_t, kPackedBankBytes * kPackedBankCount> packed{};  // 256-colour picture
  std::array<Rgb, 16> palette16{};    // 4-bit levels
  std::array<Rgb, 256> palette256{};  // 8-bit levels
  uint8_t palette_index = 0;
  uint8_t display_page = 0;
  uint8_t draw_page = 0;
  bool analogue = true;            // port 6Ah 00h/01h
  bool mode_change_enabled = false;  // port 6Ah 06h/07h
  bool colour256 = false;          // port 6Ah 20h/21h while unlocked
  bool display_on = true;          // CRT BIOS 40h/41h
  uint8_t readback_select = 0;     // last value written to port 09A0h
  uint16_t bank_a8 = 0;            // E000:0004
  uint16_t bank_b0 = 0;            // E000:0006
  uint8_t access_mode = 0;         // E000:0100
  uint8_t display_area = 0xC0;     // CH of the last CRT BIOS 42h
  friend bool operator==(const GraphicsState&, const GraphicsState&) = default;
};

struct ConsoleState {
  uint8_t cursor_column = 0;
  uint8_t cursor_row = 0;
  bool cursor_shown = false;
  bool function_keys_shown = false;
  uint32_t bells = 0;              // BEL bytes written since boot
  friend bool operator==(const ConsoleState&, const ConsoleState&) = default;
};

struct MouseState {
  bool pointer_shown = false;
  int16_t x = 320, y = 200;
  uint16_t buttons = 0;
  int16_t min_x = 0, max_x = 639;
  int16_t min_y = 0, max_y = 399;
  friend bool operator==(const MouseState&, const MouseState&) = default;
};

struct ClockState {
  uint64_t now_ns = 0;             // emulated time since boot
  friend bool operator==(const ClockState&, const ClockState&) = default;
};

struct MachineState {
  TextState text;
  GraphicsState graphics;
  ConsoleState console;
  MouseState mouse;
  ClockState clock;
  friend bool operator==(const MachineState&, const MachineState&) = default;
};

// Part is the part named, const or not.
template <typename Part, typename Named>
concept StatePart = std::same_as<std::remove_const_t<Part>, Named>;

template <StatePart<Rgb> Part, typename Visitor>
void visit(Part& c, Visitor&& v) {
  v("red", c.red), v("green", c.green), v("blue", c.blue);
}

template <StatePart<TextState> Part, typename Visitor>
void visit(Part& t, Visitor&& v) {
  v("codes", t.codes), v("attributes", t.attributes);
}

template <StatePart<GraphicsState> Part, typename Visitor>
void visit(Part& g, Visitor&& v) {
  v("planes", g.planes), v("packed", g.packed), v("palette16", g.palette16), v("palette256", g.palette256);
  v("palette_index", g.palette_index), v("display_page", g.display_page), v("draw_page", g.draw_page);
  v("analogue", g.analogue), v("mode_change_enabled", g.mode_change_enabled), v("colour256", g.colour256);
  v("display_on", g.display_on), v("readback_select", g.readback_select), v("bank_a8", g.bank_a8);
  v("bank_b0", g.bank_b0), v("access_mode", g.access_mode), v("display_area", g.display_area);
}

template <StatePart<ConsoleState> Part, typename Visitor>
void visit(Part& c, Visitor&& v) {
  v("cursor_column", c.cursor_column), v("cursor_row", c.cursor_row), v("cursor_shown", c.cursor_shown);
  v("function_keys_shown", c.function_keys_shown), v("bells", c.bells);
}

template <StatePart<MouseState> Part, typename Visitor>
void visit(Part& m, Visitor&& v) {
  v("pointer_shown", m.pointer_shown), v("x", m.x), v("y", m.y), v("min_x", m.min_x), v("max_x", m.max_x);
  v("min_y", m.min_y), v("max_y", m.max_y), v("buttons", m.buttons);
}

template <StatePart<ClockState> Part, typename Visitor>
void visit(Part& c, Visitor&& v) {
  v("now_ns", c.now_ns);
}

template <StatePart<MachineState> Part, typename Visitor>
void visit(Part& s, Visitor&& v) {
  v("text", s.text), v("graphics", s.graphics), v("console", s.console), v("mouse", s.mouse), v("clock", s.clock);
}

// Whether a field is a part with a visit of its own (rather than a number,
// a switch or an array).
template <typename Field>
concept VisitedPart = requires(Field& field) { visit(field, [](const char*, auto&) {}); };

}  // namespace pc98
