// What every memory access of a program touches: the time left until the
// next retrace, which each access counts down, and the tables of the pages
// that are reached straight, without asking their device. Kept apart from
// the rest of the machine so that, while a machine is switched on, it can
// stand at one fixed place where the programs' inlined accesses find it.
#pragma once
#include <array>
#include <bit>
#include <cstdint>

namespace pc98 {

inline constexpr uint32_t kMemoryPageShift = 12;  // 4 KiB pages
inline constexpr uint32_t kMemoryPageCount = 1u << (20 - kMemoryPageShift);
inline constexpr uint32_t kMemoryPageMask = (1u << kMemoryPageShift) - 1;
inline constexpr uint32_t kAddressMask = 0xFFFFF;

// Segment:offset as the processor forms it, before the 1 MiB wrap.
inline constexpr uint32_t unwrapped_address(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}
inline constexpr uint32_t linear_address(uint16_t segment, uint16_t offset) {
  return unwrapped_address(segment, offset) & kAddressMask;
}

// Video memory is read and written through the two types below rather than
// as plain bytes: a byte access may alias anything, which would oblige the
// compiler to reload the countdown and the tables after every write to the
// screen, and to keep every store of the countdown before a read of it.
enum class VideoByte : uint8_t {};
typedef uint16_t VideoWord __attribute__((aligned(1)));  // any alignment

struct DirectAccess {
  // One entry per page of the megabyte, and the 64 KiB past it that an
  // address wraps from (never direct), so that no access needs the wrap.
  // An entry holds where the page's bytes lie less the page's own address,
  // so that adding an address gives its byte; 0 where the page is not direct.
  using PageTable = std::array<uintptr_t, kMemoryPageCount + 16>;

  int64_t until_retrace_ns = 0;  // a retrace falls due when this reaches 0
  PageTable pages{};             // the published pages reached since the last retrace

  void set_page(uint32_t page, uint8_t* bytes) {
    pages[page] = bytes ? reinterpret_cast<uintptr_t>(bytes) - (uintptr_t{page} << kMemoryPageShift) : 0;
  }
  // The page of segment:offset before the wrap, the segment's whole pages
  // taken apart from the rest: for a segment on a page boundary (every
  // segment of video memory) the page is a constant added to the offset's.
  static uintptr_t page_of(uint16_t segment, uint16_t offset) {
    return (uintptr_t{segment} >> 8) + ((((uintptr_t{segment} & 0xFF) << 4) + offset) >> kMemoryPageShift);
  }
  // The entry for a byte at segment:offset, and for a word, which must lie in
  // one page (0 where it does not); the byte itself at a non-zero entry.
  uintptr_t byte_entry(uint16_t segment, uint16_t offset) const { return pages[page_of(segment, offset)]; }
  uintptr_t word_entry(uint16_t segment, uint16_t offset) const {
    return within_page(unwrapped_address(segment, offset)) ? byte_entry(segment, offset) : 0;
  }
  static uint8_t* at(uintptr_t entry, uint16_t segment, uint16_t offset) {
    return reinterpret_cast<uint8_t*>(entry) + (uintptr_t{segment} << 4) + offset;
  }

  static bool within_page(uintptr_t linear) { return (linear & kMemoryPageMask) != kMemoryPageMask; }
  static uint8_t load_byte(const uint8_t* byte) { return static_cast<uint8_t>(*reinterpret_cast<const VideoByte*>(byte)); }
  static uint16_t load_word(const uint8_t* bytes) { return *reinterpret_cast<const VideoWord*>(bytes); }
  static void store_byte(uint8_t* byte, uint8_t value) { *reinterpret_cast<VideoByte*>(byte) = VideoByte{value}; }
  static void store_word(uint8_t* bytes, uint16_t value) { *reinterpret_cast<VideoWord*>(bytes) = value; }
  static_assert(std::endian::native == std::endian::little, "words are stored low byte first");
};

}  // namespace pc98
