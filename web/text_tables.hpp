// What the browser's build has in place of FreeType and iconv: the text font
// and CP932 conversion from the tables generated at build time.
#pragma once
#include <string>
#include <string_view>

#include "pc98/text_font.hpp"

namespace web {

// The native build's text font, PC-98 symbols included.
const pc98::TextFont& text_font();

// One CP932 character (one byte or a lead and trail byte) as UTF-8, or an
// empty string where CP932 gives it no Unicode form.
std::string cp932_character_to_utf8(std::string_view bytes);

// One UTF-8 character as CP932, or an empty string where it has no CP932 form.
std::string utf8_character_to_cp932(std::string_view character);

}  // namespace web
