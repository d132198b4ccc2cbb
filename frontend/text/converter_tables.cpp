// The converter in the browser, whose C library has no CP932: UTF-8 and CP932
// both ways from the tables that the native build writes through its own
// iconv (frontend/web/generate_tables.cpp). Other encodings are refused, as
// iconv refuses what it does not know; the page's text is UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/failure.hpp"
#include "pc98/shift_jis_code.hpp"
#include "text/converter.hpp"
#include "text/generated_tables.hpp"
#include "text/utf8.hpp"

namespace frontend {
namespace {

enum class Direction { to_shift_jis, to_utf8 };

bool is_cp932(const char* name) { return std::strcmp(name, "CP932") == 0; }


template <typename Key, typename Field>
const web_tables::Cp932Pair* find(const web_tables::Cp932Pair* begin, size_t count, Key key, Field field) {
  const web_tables::Cp932Pair* end = begin + count;
  const web_tables::Cp932Pair* found = std::lower_bound(
      begin, end, key, [&](const web_tables::Cp932Pair& pair, Key wanted) { return pair.*field < wanted; });
  return found != end && found->*field == key ? found : nullptr;
}

std::optional<std::string> to_shift_jis(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint32_t point = 0;
    const size_t length = decode_utf8(text.substr(at), point);
    if (length == 0) return std::nullopt;
    const auto* pair = find(web_tables::kUnicodeToShiftJis, web_tables::kUnicodeToShiftJisCount, point,
                            &web_tables::Cp932Pair::unicode);
    if (!pair) return std::nullopt;
    if (pair->shift_jis >= 0x100) out += static_cast<char>(pair->shift_jis >> 8);
    out += static_cast<char>(pair->shift_jis & 0xFF);
    at += length;
  }
  return out;
}

std::optional<std::string> to_utf8(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint16_t code = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    if (pc98::is_shift_jis_lead(static_cast<unsigned char>(code))) {
      if (at + 1 >= text.size()) return std::nullopt;
      code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(text[at + 1]));
      length = 2;
    }
    const auto* pair = find(web_tables::kShiftJisToUnicode, web_tables::kShiftJisToUnicodeCount, code,
                            &web_tables::Cp932Pair::shift_jis);
    if (!pair) return std::nullopt;
    append_utf8(out, pair->unicode);
    at += length;
  }
  return out;
}

}  // namespace

Converter::Converter(const char* to, const char* from) {
  if (is_cp932(to) && names_utf8(from)) handle_ = reinterpret_cast<void*>(Direction::to_shift_jis);
  else if (names_utf8(to) && is_cp932(from)) handle_ = reinterpret_cast<void*>(Direction::to_utf8);
  else throw Failure(FailureKind::machine, std::string("the page cannot convert ") + from + " to " + to);
}

Converter::~Converter() = default;

std::optional<std::string> Converter::convert(std::string_view bytes) {
  return static_cast<Direction>(reinterpret_cast<uintptr_t>(handle_)) == Direction::to_shift_jis ? to_shift_jis(bytes)
                                                                                                  : to_utf8(bytes);
}

}  // namespace frontend
