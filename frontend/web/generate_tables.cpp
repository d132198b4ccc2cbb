// Writes, at build time, the tables that the browser's build carries in place
// of what it lacks: the text screen's glyphs as the native build loads them
// from the Shinonome fonts (the page has no FreeType), and CP932 in both
// directions as the native iconv converts it (the browser's C library has no
// CP932). Both come from the native text wing itself. Usage:
// velca_web_tables font|cp932 OUTPUT.cpp
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "text/converter.hpp"
#include "text/text_font_loader.hpp"
#include "text/utf8.hpp"

namespace {

void write_font(std::ostream& out) {
  const pc98::TextFont& font = frontend::text_font();
  out << "#include \"text/generated_tables.hpp\"\n\nnamespace web_tables {\n\n";
  out << "const uint8_t kNarrowGlyphs[256][pc98::kGlyphRows] = {\n";
  for (const pc98::NarrowGlyph& glyph : font.narrow) {
    out << "{";
    for (uint8_t row : glyph) out << static_cast<int>(row) << ",";
    out << "},\n";
  }
  out << "};\nconst bool kNarrowPresent[256] = {";
  for (bool present : font.narrow_present) out << present << ",";
  out << "};\nconst uint16_t kWideGlyphs[pc98::kJisSide * pc98::kJisSide][pc98::kGlyphRows] = {\n";
  for (const pc98::WideGlyph& glyph : font.wide) {
    out << "{";
    for (uint16_t row : glyph) out << row << ",";
    out << "},\n";
  }
  out << "};\nconst bool kWidePresent[pc98::kJisSide * pc98::kJisSide] = {";
  for (bool present : font.wide_present) out << present << ",";
  out << "};\n\n}  // namespace web_tables\n";
}

// The code point of UTF-8 text that is exactly one character, or nothing.
std::optional<uint32_t> one_character(const std::string& utf8) {
  uint32_t point = 0;
  if (frontend::decode_utf8(utf8, point) != utf8.size() || utf8.empty()) return std::nullopt;
  return point;
}

uint16_t code(const std::string& bytes) {
  uint16_t value = 0;
  for (char byte : bytes) value = static_cast<uint16_t>(value << 8 | static_cast<unsigned char>(byte));
  return value;
}

void write_pairs(std::ostream& out, const char* name, const std::vector<std::pair<uint16_t, uint32_t>>& pairs) {
  out << "const Cp932Pair " << name << "[] = {\n";
  for (const auto& [shift_jis, unicode] : pairs) out << "{" << shift_jis << "," << unicode << "},\n";
  out << "};\nconst size_t " << name << "Count = " << pairs.size() << ";\n";
}

void write_cp932(std::ostream& out) {
  frontend::Converter to_unicode("UTF-8", "CP932"), from_unicode("CP932", "UTF-8");
  // Shift JIS to Unicode, in the order of the Shift JIS code: every single
  // byte, then every pair that iconv reads as one character.
  std::vector<std::pair<uint16_t, uint32_t>> decoding, encoding;
  for (int byte = 0; byte < 0x100; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    const std::string converted = to_unicode.convert(in).value_or("");
    if (const auto point = one_character(converted)) decoding.emplace_back(byte, *point);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string converted = to_unicode.convert(in).value_or("");
      if (const auto point = one_character(converted)) decoding.emplace_back(code(in), *point);
    }
  // Unicode to Shift JIS, in code point order: CP932 has nothing outside the
  // Basic Multilingual Plane.
  for (uint32_t point = 0; point < 0x10000; ++point) {
    if (point >= 0xD800 && point < 0xE000) continue;
    std::string character;
    frontend::append_utf8(character, point);
    const std::string converted = from_unicode.convert(character).value_or("");
    if (!converted.empty() && converted.size() <= 2) encoding.emplace_back(code(converted), point);
  }
  out << "#include \"text/generated_tables.hpp\"\n\nnamespace web_tables {\n\n";
  write_pairs(out, "kShiftJisToUnicode", decoding);
  write_pairs(out, "kUnicodeToShiftJis", encoding);
  out << "\n}  // namespace web_tables\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "font") != 0 && std::strcmp(argv[1], "cp932") != 0)) {
    std::cerr << "usage: velca_web_tables font|cp932 OUTPUT.cpp\n";
    return 2;
  }
  try {
    std::ostringstream out;
    if (std::strcmp(argv[1], "font") == 0) write_font(out);
    else write_cp932(out);
    const std::string text = out.str();
    frontend::write_whole_file(argv[2], std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               frontend::FailureKind::machine);
  } catch (...) {
    return frontend::report_failure(frontend::current_failure());
  }
  return 0;
}
