// Named I/O ports, memory windows and register bits of the modelled PC-98.
// Every other file uses these names; no port number is written twice.
#pragma once
#include <cstdint>

namespace pc98 {

// --- I/O ports -------------------------------------------------------------
inline constexpr uint16_t kPortGdcStatus = 0x00A0;       // R: graphics GDC status
inline constexpr uint16_t kPortDisplayPage = 0x00A4;     // W: page shown (0/1)
inline constexpr uint16_t kPortDrawPage = 0x00A6;        // W: page the CPU reaches (0/1)
inline constexpr uint16_t kPortPaletteIndex = 0x00A8;    // W: palette entry number
inline constexpr uint16_t kPortPaletteGreen = 0x00AA;    // W: green level of that entry
inline constexpr uint16_t kPortPaletteRed = 0x00AC;      // W: red level
inline constexpr uint16_t kPortPaletteBlue = 0x00AE;     // W: blue level
inline constexpr uint16_t kPortModeFlipFlop2 = 0x006A;   // W: colour-mode flip-flops
inline constexpr uint16_t kPortModeReadback = 0x09A0;    // W: select, R: flag of the selection

// GDC status bits (port A0h).
inline constexpr uint8_t kGdcStatusVsync = 0x20;         // set during the vertical retrace

// Commands written to port 6Ah.
inline constexpr uint8_t kModeDigital8 = 0x00;           // 8-colour digital palette
inline constexpr uint8_t kModeAnalogue16 = 0x01;         // 16-colour analogue palette
inline constexpr uint8_t kModeChangeDisable = 0x06;      // lock the extended mode bits
inline constexpr uint8_t kModeChangeEnable = 0x07;       // unlock the extended mode bits
inline constexpr uint8_t kModeColour16 = 0x20;           // 16-colour planar picture (when unlocked)
inline constexpr uint8_t kModeColour256 = 0x21;          // 256-colour packed picture (when unlocked)

// Values written to port 09A0h to choose what a read returns.
inline constexpr uint8_t kReadbackColour256 = 0x0A;      // bit 0: 256-colour mode on
inline constexpr uint8_t kReadbackColour256Bit = 0x01;

// --- Memory segments ---------------------------------------------------------
inline constexpr uint16_t kSegTextCodes = 0xA000;        // text VRAM, character codes
inline constexpr uint16_t kSegTextAttributes = 0xA200;   // text VRAM, attributes
inline constexpr uint16_t kSegPlaneBlue = 0xA800;        // 16-colour plane 0 (also the 256-colour window)
inline constexpr uint16_t kSegPlaneRed = 0xB000;         // 16-colour plane 1
inline constexpr uint16_t kSegPlaneGreen = 0xB800;       // 16-colour plane 2
inline constexpr uint16_t kSegPlaneIntensity = 0xE000;   // 16-colour plane 3 (also the 256-colour registers)

// 256-colour controller registers, memory-mapped in segment E000h.
inline constexpr uint16_t kPegcBankA8Offset = 0x0004;    // word: bank shown in the A800h window
inline constexpr uint16_t kPegcBankB0Offset = 0x0006;    // word: bank shown in the B000h window
inline constexpr uint16_t kPegcAccessModeOffset = 0x0100; // byte: 0 packed pixels, 1 planes

// --- Software interrupts -------------------------------------------------------
inline constexpr uint8_t kIntCrtBios = 0x18;
inline constexpr uint8_t kIntDos = 0x21;
inline constexpr uint8_t kIntMouse = 0x33;

// CRT BIOS functions (AH).
inline constexpr uint8_t kCrtGraphicsStart = 0x40;
inline constexpr uint8_t kCrtGraphicsStop = 0x41;
inline constexpr uint8_t kCrtGraphicsArea = 0x42;

// Mouse driver functions (AX) and results.
inline constexpr uint16_t kMouseReset = 0;                // -> AX = FFFFh when a driver is resident
inline constexpr uint16_t kMouseShowPointer = 1;
inline constexpr uint16_t kMouseHidePointer = 2;
inline constexpr uint16_t kMouseRead = 3;                 // -> BX buttons, CX x, DX y
inline constexpr uint16_t kMouseHorizontalLimits = 7;     // CX least x, DX greatest x
inline constexpr uint16_t kMouseVerticalLimits = 8;       // CX least y, DX greatest y
inline constexpr uint16_t kMouseDriverPresent = 0xFFFF;

// DOS functions (AH).
inline constexpr uint8_t kDosCharacterOutput = 0x02;

}  // namespace pc98
