// Shift JIS (as the PC-98 writes it) to UTF-8, for terminals and text dumps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc98/machine_state.hpp"

namespace frontend {

// One UTF-8 character as Shift JIS (CP932), or an empty string when it has
// no such form.
std::string utf8_character_to_shift_jis(std::string_view character);

// Converts whole Shift JIS text; a byte sequence with no Unicode form becomes U+FFFD.
std::string shift_jis_to_utf8(std::string_view text);

// The text screen as 25 lines of UTF-8, each without trailing blanks.
std::string text_screen_utf8(const pc98::TextState& text);

}  // namespace frontend
