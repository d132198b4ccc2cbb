// CP932, one character at a time: through iconv in the native build, through
// tables generated from the native iconv in the browser's (whose C library
// has no CP932).
#pragma once
#include <string>
#include <string_view>

namespace frontend {

// One CP932 character (one byte, or a lead and a trail byte) as UTF-8, or an
// empty string where it has no Unicode form.
std::string cp932_character_to_utf8(std::string_view bytes);

// One UTF-8 character as CP932, or an empty string where it has no CP932 form.
std::string utf8_character_to_cp932(std::string_view character);

}  // namespace frontend
