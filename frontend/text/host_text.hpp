// The one encoding rule at the boundary between the user and the programs:
// the programs always see Shift JIS (code page 932); the user sees and types
// the locale's encoding, UTF-8 where the locale names plain ASCII (the C and
// POSIX locales) or none that is installed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

// The encoding of the user's text, as iconv names it ("UTF-8", "EUC-JP", ...).
const std::string& host_encoding();

// What the programs read in place of a character that has no Shift JIS form:
// a byte that no DOS file name holds, so that a name with such a character
// names no file, while a word that the program never reads does no harm.
inline constexpr char kStandIn = '?';

// Text the user gave, as the programs see it.
struct ShiftJisText {
  std::string bytes;
  size_t stand_ins = 0;       // characters (or bytes that are none) given as kStandIn
  std::string first_problem;  // what the first of them was: "'é' has no Shift JIS form"
};

// Text the user gave (an argument, a typed or piped line), character by
// character: each character without a Shift JIS form, and each byte that is
// not text in the user's encoding, becomes kStandIn.
ShiftJisText host_text_to_shift_jis(std::string_view text);

// The one line that tells the user about the stand-ins of a text ("'é' has no
// Shift JIS form; the program reads '?' in its place"), or "" when it has none.
std::string stand_in_notice(const ShiftJisText& text);

// What a program wrote, for the user to read: Shift JIS in the user's
// encoding; what has no form there becomes U+FFFD (or the encoding's own
// stand-in).
std::string shift_jis_to_host_text(std::string_view text);

// The host's name for a file that a program names in Shift JIS: the name in
// the user's encoding, so that `ls` shows it as it was typed. Different DOS
// names always get different host names: a name whose conversion would not
// come back to its own bytes (CP932 reads some characters under two codes,
// and not every byte sequence is text) keeps its bytes, marked where those
// bytes would read as the host name of another DOS name.
std::string host_file_name(std::string_view dos_name);

}  // namespace frontend
