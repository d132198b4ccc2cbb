#include "text/host_text.hpp"

#include <langinfo.h>
#include <locale.h>

#include <optional>

#include "files/failure.hpp"
#include "text/converter.hpp"
#include "text/shift_jis.hpp"

namespace frontend {
namespace {

bool is_utf8(const std::string& encoding) { return encoding == "UTF-8" || encoding == "utf8" || encoding == "UTF8"; }

// Length of the UTF-8 character at the start of `text`, or 0 where the bytes
// there are not one.
size_t utf8_character_length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Overlong forms and surrogates are not characters.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) >= 0x90))
    return 0;
  return length;
}

std::string hex_byte(unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

// The user's text as UTF-8.
std::string host_text_to_utf8(std::string_view text) {
  if (is_utf8(host_encoding())) return std::string(text);
  static Converter to_utf8("UTF-8", host_encoding().c_str());
  std::optional<std::string> converted = to_utf8.convert(text);
  if (!converted) throw Failure(FailureKind::bad_input, "not " + host_encoding() + " text");
  return *converted;
}

}  // namespace

const std::string& host_encoding() {
  static const std::string encoding = [] {
    std::string codeset;
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
      codeset = nl_langinfo_l(CODESET, locale);
      freelocale(locale);
    }
    return codeset.empty() || codeset == "ANSI_X3.4-1968" ? std::string("UTF-8") : codeset;
  }();
  return encoding;
}

std::string host_text_to_shift_jis(std::string_view text) {
  const std::string utf8 = host_text_to_utf8(text);
  std::string shift_jis;
  for (size_t at = 0; at < utf8.size();) {
    const std::string_view rest = std::string_view(utf8).substr(at);
    const size_t length = utf8_character_length(rest);
    if (length == 0)
      throw Failure(FailureKind::bad_input, "byte " + hex_byte(static_cast<unsigned char>(rest[0])) + " at " +
                                                std::to_string(at + 1) + " is not UTF-8 text");
    const std::string_view character = rest.substr(0, length);
    const std::string converted = length == 1 ? std::string(character) : utf8_character_to_shift_jis(character);
    if (converted.empty()) throw Failure(FailureKind::bad_input, "'" + std::string(character) + "' has no Shift JIS form");
    shift_jis += converted;
    at += length;
  }
  return shift_jis;
}

std::string shift_jis_to_host_text(std::string_view text) {
  std::string utf8 = shift_jis_to_utf8(text);
  if (is_utf8(host_encoding())) return utf8;
  static Converter to_host((host_encoding() + "//TRANSLIT").c_str(), "UTF-8");
  return to_host.convert(utf8).value_or(utf8);
}

std::string host_file_name(std::string_view dos_name) {
  static Converter to_utf8("UTF-8", "CP932");
  std::optional<std::string> utf8 = to_utf8.convert(dos_name);
  if (!utf8) return std::string(dos_name);
  if (is_utf8(host_encoding())) return *utf8;
  static Converter to_host(host_encoding().c_str(), "UTF-8");
  return to_host.convert(*utf8).value_or(std::string(dos_name));
}

}  // namespace frontend
