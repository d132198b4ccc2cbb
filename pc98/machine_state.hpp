// Everything the modelled PC-98 remembers between two programs: video memory,
// palettes, registers, console, mouse driver and clock. Plain data, so that the
// host can save it, the renderer can draw it and tests can inspect it.
#pragma once
#include <array>
#include <cstdint>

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
};

struct GraphicsState {
  // planes[page][plane][offset]: plane 0 = A800h (blue) ... 3 = E000h (intensity).
  std::array<std::array<std::array<uint8_t, kPlaneWindowBytes>, kPlaneCount>, kPageCount> planes{};
  std::array<uint8_t, kPackedBankBytes * kPackedBankCount> packed{};  // 256-colour picture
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
};

struct ConsoleState {
  uint8_t cursor_column = 0;
  uint8_t cursor_row = 0;
  bool cursor_shown = false;
  bool function_keys_shown = false;
  uint32_t bells = 0;              // BEL bytes written since boot
};

struct MouseState {
  bool pointer_shown = false;
  int16_t x = 320, y = 200;
  uint16_t buttons = 0;
  int16_t min_x = 0, max_x = 639;
  int16_t min_y = 0, max_y = 399;
};

struct ClockState {
  uint64_t now_ns = 0;             // emulated time since boot
};

struct MachineState {
  TextState text;
  GraphicsState graphics;
  ConsoleState console;
  MouseState mouse;
  ClockState clock;
};

}  // namespace pc98
