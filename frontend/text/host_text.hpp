// The one encoding rule at the boundary between the user and the programs:
// the programs always see Shift JIS (code page 932); the user sees and types
// the locale's encoding, UTF-8 where the locale names plain ASCII (the C and
// POSIX locales) or none that is installed.
#pragma once
#include <string>
#include <string_view>

namespace frontend {

// The encoding of the user's text, as iconv names it ("UTF-8", "EUC-JP", ...).
const std::string& host_encoding();

// Text the user gave (an argument, a typed or piped line) as the programs
// see it. Throws Failure (bad input) naming the first character that has no
// Shift JIS form, or saying where the bytes are not text in the user's encoding.
std::string host_text_to_shift_jis(std::string_view text);

// What a program wrote, for the user to read: Shift JIS in the user's
// encoding; what has no form there becomes U+FFFD (or the encoding's own
// stand-in).
std::string shift_jis_to_host_text(std::string_view text);

// The host's name for a file that a program names in Shift JIS: the name in
// the user's encoding, so that `ls` shows it as it was typed; a name that is
// not Shift JIS text (a byte sequence without a character) keeps its bytes.
std::string host_file_name(std::string_view dos_name);

}  // namespace frontend
