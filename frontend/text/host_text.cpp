#include "text/host_text.hpp"

#include <langinfo.h>
#include <locale.h>

#include <optional>

#include "text/converter.hpp"
#include "text/shift_jis.hpp"
#include "text/utf8.hpp"

namespace frontend {
namespace {

std::string hex_byte(unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

bool host_is_utf8() { return names_utf8(host_encoding()); }

// Collects the programs' bytes of a text, character by character.
class ShiftJisBuilder {
 public:
  // One UTF-8 character.
  void add(std::string_view character) {
    if (character.size() == 1) {
      text_.bytes += character;
      return;
    }
    const std::string converted = utf8_character_to_shift_jis(character);
    if (converted.empty()) stand_in("'" + std::string(character) + "' has no Shift JIS form");
    else text_.bytes += converted;
  }
  void stand_in(const std::string& problem) {
    if (text_.stand_ins++ == 0) text_.first_problem = problem;
    text_.bytes += kStandIn;
  }
  ShiftJisText take() { return std::move(text_); }

 private:
  ShiftJisText text_;
};

void add_utf8_text(ShiftJisBuilder& builder, std::string_view utf8) {
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = utf8_character_length(utf8.substr(at));
    if (length == 0) {
      builder.stand_in("byte " + hex_byte(static_cast<unsigned char>(utf8[at])) + " at " + std::to_string(at + 1) +
                       " is not UTF-8 text");
      ++at;
    } else {
      builder.add(utf8.substr(at, length));
      at += length;
    }
  }
}

// Text in the user's encoding when that is not UTF-8: converted whole where
// it can be, else a character (of up to four bytes) at a time.
void add_host_text(ShiftJisBuilder& builder, std::string_view text) {
  static Converter to_utf8("UTF-8", host_encoding().c_str());
  if (const std::optional<std::string> whole = to_utf8.convert(text)) return add_utf8_text(builder, *whole);
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    std::optional<std::string> character;
    for (; length <= 4 && at + length <= text.size(); ++length)
      if ((character = to_utf8.convert(text.substr(at, length))) && !character->empty()) break;
    if (character && !character->empty()) {
      add_utf8_text(builder, *character);
      at += length;
    } else {
      builder.stand_in("byte " + hex_byte(static_cast<unsigned char>(text[at])) + " at " + std::to_string(at + 1) +
                       " is not " + host_encoding() + " text");
      ++at;
    }
  }
}

// The user's encoding from and to UTF-8; nothing where the text has no form there.
std::optional<std::string> utf8_to_host(std::string_view utf8) {
  if (host_is_utf8()) return std::string(utf8);
  static Converter to_host(host_encoding().c_str(), "UTF-8");
  return to_host.convert(utf8);
}
std::optional<std::string> host_to_utf8(std::string_view text) {
  if (host_is_utf8()) return std::string(text);
  static Converter to_utf8("UTF-8", host_encoding().c_str());
  return to_utf8.convert(text);
}

// A DOS name's readable form in the user's encoding, and the DOS name that
// a host name reads as; nothing where there is none.
std::optional<std::string> readable(std::string_view dos_name) {
  static Converter to_utf8("UTF-8", "CP932");
  const std::optional<std::string> utf8 = to_utf8.convert(dos_name);
  return utf8 ? utf8_to_host(*utf8) : std::nullopt;
}
std::optional<std::string> dos_name_of(std::string_view host_name) {
  static Converter to_shift_jis("CP932", "UTF-8");
  const std::optional<std::string> utf8 = host_to_utf8(host_name);
  return utf8 ? to_shift_jis.convert(*utf8) : std::nullopt;
}

// Put before a DOS name kept as its bytes where those bytes would read as
// another DOS name's host name, and before one that begins with it: no text
// in UTF-8, EUC-JP or Shift JIS holds it, so no readable name begins so.
constexpr char kRawMark = '\xFF';

// One path component: its readable form when that reads back as the same
// bytes; else its bytes, marked where they need to be. So readable names are
// distinct (each reads back as its own DOS name), kept bytes are distinct
// from them (unmarked only where they read as no DOS name that has them as
// its readable form) and from each other (a name that begins with the mark
// is always marked once more).
std::string host_component(std::string_view dos_name) {
  const std::optional<std::string> converted = readable(dos_name);
  if (converted && dos_name_of(*converted) == dos_name) return *converted;
  const std::optional<std::string> read_back = dos_name_of(dos_name);
  const bool reads_as_another = read_back && readable(*read_back) == dos_name;
  if (reads_as_another || (!dos_name.empty() && dos_name[0] == kRawMark)) return kRawMark + std::string(dos_name);
  return std::string(dos_name);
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

ShiftJisText host_text_to_shift_jis(std::string_view text) {
  ShiftJisBuilder builder;
  if (host_is_utf8()) add_utf8_text(builder, text);
  else add_host_text(builder, text);
  return builder.take();
}

std::string stand_in_notice(const ShiftJisText& text) {
  if (text.stand_ins == 0) return "";
  const std::string stand_in(1, kStandIn);
  if (text.stand_ins == 1) return text.first_problem + "; the program reads '" + stand_in + "' in its place";
  return text.first_problem + ", and " + std::to_string(text.stand_ins - 1) + " more; the program reads '" + stand_in +
         "' in the place of each";
}

std::string shift_jis_to_host_text(std::string_view text) {
  std::string utf8 = shift_jis_to_utf8(text);
  if (host_is_utf8()) return utf8;
  static Converter to_host((host_encoding() + "//TRANSLIT").c_str(), "UTF-8");
  return to_host.convert(utf8).value_or(utf8);
}

std::string host_file_name(std::string_view dos_name) {
  std::string host;
  for (size_t start = 0;;) {
    const size_t slash = dos_name.find('/', start);
    host += host_component(dos_name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return host;
    host += '/';
    start = slash + 1;
  }
}

}  // namespace frontend
