// What every memory access of a program touches: the time left until the
// next retrace, which each access counts down, and the tables of the pages
// that are reached straight, without asking their device. Kept apart from
// the rest of the machine so that, while a machine is switched on, it can
// stand at one fixed place where the programs' inlined accesses find it.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "bus_costs.hpp"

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

  // The countdown word, the one figure every access of a program counts
  // down, tests and stores: in its top bits the accesses that may still take
  // the direct road before a retrace falls due, in the rest the hint. The
  // hint names one whole granule (32 KiB whose pages are all reached on one
  // entry), the one whose pages were last made whole: the granule's number
  // in the low byte (kNoHint for none), its entry (256-byte aligned) above.
  // As the word is stored by every access and handed back by every slow
  // road, in a program's loop the compiler keeps it in a register, so a
  // byte stored through the hint takes its address from that register
  // rather than from a table load just made (in the packed erase, the
  // measured difference) and costs no store beyond the countdown's own.
  static constexpr int kHintBits = 47;  // an entry at or above this is never hinted (granule_entry)
  static constexpr int64_t kOneAccess = int64_t{1} << kHintBits;
  static constexpr int64_t kMostAccesses = (int64_t{1} << (63 - kHintBits)) - 1;  // more than a frame's
  static constexpr uint64_t kHintMask = uint64_t{kOneAccess} - 1;
  static constexpr uint64_t kGranuleMask = 0xFF;
  static constexpr uint64_t kHintEntryMask = kHintMask & ~kGranuleMask;
  static constexpr uint64_t kNoHint = kGranuleMask;  // beyond any address, even unwrapped
  static constexpr uint32_t kGranuleShift = 15;
  static constexpr uint32_t kGranuleCount = 1u << (20 - kGranuleShift);
  static constexpr int64_t kAccessNs = static_cast<int64_t>(kCostMemoryAccessNs);
  static constexpr uint32_t kPagesPerGranule = 1u << (kGranuleShift - kMemoryPageShift);

  int64_t countdown = kNoHint;    // direct accesses left << kHintBits | the hint
  int64_t countdown_rest_ns = 0;  // the time until the retrace beyond those accesses
  PageTable pages{};              // the published pages reached since the last retrace

  // The time left until the next retrace falls due; an access counts 500 ns,
  // and takes the slow road from the one that brings it to 0 or below.
  int64_t until_retrace_ns() const { return (countdown >> kHintBits) * kAccessNs + countdown_rest_ns; }
  void set_until_retrace_ns(int64_t ns) {
    const int64_t accesses = ns > 0 ? std::min((ns - 1) / kAccessNs, kMostAccesses) : 0;
    countdown = accesses * kOneAccess | static_cast<int64_t>(hint());
    countdown_rest_ns = ns - accesses * kAccessNs;
  }

  void set_page(uint32_t page, uint8_t* bytes) {
    enter_page(page, bytes);
    refresh_hint(page, page);
  }
  // An entry alone, for several pages at once: refresh_hint over them after.
  void enter_page(uint32_t page, uint8_t* bytes) {
    pages[page] = bytes ? reinterpret_cast<uintptr_t>(bytes) - (uintptr_t{page} << kMemoryPageShift) : 0;
  }
  // After the entries of these pages changed: a granule among them that is
  // whole becomes the hint; the hint's own granule, no longer whole, leaves.
  void refresh_hint(uint32_t first_page, uint32_t last_page) {
    const uint32_t last = std::min(last_page / kPagesPerGranule, kGranuleCount - 1);
    for (uint32_t granule = first_page / kPagesPerGranule; granule <= last; ++granule) {
      if (const uintptr_t entry = granule_entry(granule)) set_hint(uint64_t{entry} | granule);
      else if ((hint() & kGranuleMask) == granule) set_hint(kNoHint);
    }
  }
  void withdraw_hint() { set_hint(kNoHint); }
  // Whether the hint holds the byte at segment:offset: the granule the
  // segment starts in, with the byte inside it.
  static bool hint_holds(int64_t countdown, uint16_t segment, uint16_t offset) {
    const uint32_t into = ((uint32_t{segment} << 4) & ((1u << kGranuleShift) - 1)) + offset;
    return static_cast<uint8_t>(countdown) == segment >> (kGranuleShift - 4) && into < 1u << kGranuleShift;
  }
  static uintptr_t hint_entry(int64_t countdown) { return static_cast<uintptr_t>(uint64_t(countdown) & kHintEntryMask); }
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

  uint64_t hint() const { return uint64_t(countdown) & kHintMask; }
  void set_hint(uint64_t hint) { countdown = static_cast<int64_t>((uint64_t(countdown) & ~kHintMask) | hint); }
  // The entry that all a granule's pages share, where the hint can carry it
  // (256-byte aligned, and within the hint's bits).
  uintptr_t granule_entry(uint32_t granule) const {
    const uint32_t first = granule * kPagesPerGranule;
    const uintptr_t entry = pages[first];
    if (!entry || (uint64_t{entry} & ~kHintEntryMask)) return 0;
    for (uint32_t page = first + 1; page < first + kPagesPerGranule; ++page)
      if (pages[page] != entry) return 0;
    return entry;
  }
  static bool within_page(uintptr_t linear) { return (linear & kMemoryPageMask) != kMemoryPageMask; }
  static uint8_t load_byte(const uint8_t* byte) { return static_cast<uint8_t>(*reinterpret_cast<const VideoByte*>(byte)); }
  static uint16_t load_word(const uint8_t* bytes) { return *reinterpret_cast<const VideoWord*>(bytes); }
  static void store_byte(uint8_t* byte, uint8_t value) { *reinterpret_cast<VideoByte*>(byte) = VideoByte{value}; }
  static void store_word(uint8_t* bytes, uint16_t value) { *reinterpret_cast<VideoWord*>(bytes) = value; }
  static_assert(std::endian::native == std::endian::little, "words are stored low byte first");
};

}  // namespace pc98
