// The text wing in the browser: the font and CP932 from the tables that the
// native build writes (frontend/web/generate_tables.cpp), in place of
// FreeType and iconv.
#include <algorithm>
#include <cstdint>

#include "text/cp932.hpp"
#include "text/generated_tables.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

pc98::TextFont font_from_tables() {
  pc98::TextFont font;
  for (int code = 0; code < 256; ++code) {
    std::copy(std::begin(web_tables::kNarrowGlyphs[code]), std::end(web_tables::kNarrowGlyphs[code]),
              font.narrow[code].begin());
    font.narrow_present[code] = web_tables::kNarrowPresent[code];
  }
  for (size_t index = 0; index < font.wide.size(); ++index) {
    std::copy(std::begin(web_tables::kWideGlyphs[index]), std::end(web_tables::kWideGlyphs[index]),
              font.wide[index].begin());
    font.wide_present[index] = web_tables::kWidePresent[index];
  }
  return font;
}

// The code point of a whole UTF-8 character, or nothing for a malformed one.
bool decode_utf8(std::string_view character, uint32_t& point) {
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(character[i])); };
  if (character.empty()) return false;
  const uint32_t lead = byte(0);
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || character.size() != length) return false;
  point = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return false;
    point = point << 6 | (byte(i) & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return point >= kSmallest[length];  // an overlong form is no character
}

std::string encode_utf8(uint32_t point) {
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

}  // namespace

const pc98::TextFont& text_font() {
  static const pc98::TextFont font = font_from_tables();
  return font;
}

std::string cp932_character_to_utf8(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 2) return {};
  uint16_t code = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 2) code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(bytes[1]));
  const auto* begin = web_tables::kShiftJisToUnicode;
  const auto* end = begin + web_tables::kShiftJisToUnicodeCount;
  const auto* found = std::lower_bound(begin, end, code, [](const web_tables::Cp932Pair& pair, uint16_t wanted) {
    return pair.shift_jis < wanted;
  });
  if (found == end || found->shift_jis != code) return {};
  return encode_utf8(found->unicode);
}

std::string utf8_character_to_cp932(std::string_view character) {
  uint32_t point;
  if (!decode_utf8(character, point)) return {};
  const auto* begin = web_tables::kUnicodeToShiftJis;
  const auto* end = begin + web_tables::kUnicodeToShiftJisCount;
  const auto* found = std::lower_bound(begin, end, point, [](const web_tables::Cp932Pair& pair, uint32_t wanted) {
    return pair.unicode < wanted;
  });
  if (found == end || found->unicode != point) return {};
  if (found->shift_jis < 0x100) return std::string(1, static_cast<char>(found->shift_jis));
  return {static_cast<char>(found->shift_jis >> 8), static_cast<char>(found->shift_jis & 0xFF)};
}

}  // namespace frontend
