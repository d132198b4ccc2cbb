#include "text/shift_jis.hpp"

#include "pc98/console.hpp"
#include "text/converter.hpp"

namespace frontend {
namespace {

Converter& converter() {
  static Converter instance("UTF-8", "CP932");
  return instance;
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// The PC-98's own box-drawing pieces (Shift JIS 86xxh), which CP932 lacks.
const char* pc98_box_piece(uint8_t lead, uint8_t trail) {
  if (lead != 0x86) return nullptr;
  switch (trail) {
    case 0xA3: return "─";
    case 0xA5: return "│";
    case 0xB1: return "┌";
    case 0xB5: return "┐";
    case 0xB9: return "└";
    case 0xBD: return "┘";
    default: return nullptr;
  }
}

std::string character_utf8(uint8_t lead, int trail) {
  if (trail < 0) {
    if (lead < 0x80) return std::string(1, static_cast<char>(lead));
    const char single = static_cast<char>(lead);
    return converter().convert(std::string_view(&single, 1)).value_or(kReplacement);
  }
  if (const char* piece = pc98_box_piece(lead, static_cast<uint8_t>(trail))) return piece;
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  return converter().convert(std::string_view(pair, 2)).value_or(kReplacement);
}

// JIS X 0208 (row byte, cell byte) to its Shift JIS pair.
void jis_to_shift_jis(uint8_t j1, uint8_t j2, uint8_t& lead, uint8_t& trail) {
  lead = static_cast<uint8_t>((j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0));
  if (j1 & 1) trail = static_cast<uint8_t>(j2 + (j2 <= 0x5F ? 0x1F : 0x20));
  else trail = static_cast<uint8_t>(j2 + 0x7E);
}

}  // namespace

std::string utf8_character_to_shift_jis(std::string_view character) {
  static Converter to_shift_jis("CP932", "UTF-8");
  return to_shift_jis.convert(character).value_or("");
}

std::string shift_jis_to_utf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (pc98::is_shift_jis_lead(byte) && i + 1 < text.size()) {
      out += character_utf8(byte, static_cast<uint8_t>(text[++i]));
    } else if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
    } else {
      out += character_utf8(byte, -1);
    }
  }
  return out;
}

std::string text_screen_utf8(const pc98::TextState& text) {
  std::string screen;
  for (int row = 0; row < pc98::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < pc98::kTextColumns; ++column) {
      const int offset = row * pc98::kTextColumns * 2 + column * 2;
      const uint8_t low = text.codes[offset], high = text.codes[offset + 1];
      if (high == 0) {
        line += low < 0x20 ? std::string(" ") : character_utf8(low, -1);
      } else if (!(high & 0x80)) {
        uint8_t lead, trail;
        jis_to_shift_jis(static_cast<uint8_t>(low + 0x20), high, lead, trail);
        line += character_utf8(lead, trail);
      }
      // A cell whose high byte has bit 7 set is the right half of the character before it.
    }
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + "\n";
  }
  return screen;
}

}  // namespace frontend
