#include "text/shift_jis.hpp"

#include "pc98/shift_jis_code.hpp"
#include "pc98/text_cell.hpp"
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
      const pc98::TextCell cell = pc98::read_text_cell(text, column, row);
      switch (pc98::cell_kind(cell)) {
        case pc98::CellKind::single_byte:
          line += cell.low < 0x20 ? std::string(" ") : character_utf8(cell.low, -1);
          break;
        case pc98::CellKind::left_half: {
          const pc98::ShiftJisPair pair = pc98::jis_to_shift_jis(pc98::cell_jis(cell));
          line += character_utf8(pair.lead, pair.trail);
          break;
        }
        case pc98::CellKind::right_half:  // the character came whole with its left half
          break;
      }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + "\n";
  }
  return screen;
}

}  // namespace frontend
