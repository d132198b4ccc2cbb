#include "media/jpeg_scans.hpp"

namespace frontend {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfScan = 0xDA, kEndOfImage = 0xD9;

// Markers without a length: SOI, EOI, TEM and the restart markers inside a scan.
bool stands_alone(unsigned char code) { return code == 0xD8 || code == kEndOfImage || code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

}  // namespace

JpegLayout jpeg_layout(std::string_view bytes) {
  JpegLayout layout;
  size_t at = 2;  // past the start-of-image marker
  while (at + 1 < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != kMarker) {
      ++at;  // entropy-coded data of a scan
      continue;
    }
    const unsigned char code = static_cast<unsigned char>(bytes[at + 1]);
    if (code == 0x00 || code == kMarker || stands_alone(code)) {  // a stuffed byte, fill, or a lone marker
      at += code == kMarker ? 1 : 2;
      if (code == kEndOfImage) {
        layout.complete = true;
        break;
      }
      continue;
    }
    if (code == kStartOfScan) ++layout.scans;
    if (at + 3 >= bytes.size()) break;
    const size_t length = static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]);
    at += 2 + length;  // the segment; a scan's coded data follows its header
  }
  return layout;
}

}  // namespace frontend
