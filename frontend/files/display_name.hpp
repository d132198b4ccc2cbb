// A name as the terminal is shown it, wherever it is printed (a list, "wrote
// NAME", a message): control characters escaped so that a name cannot move
// the cursor, ring the bell, set the title or switch the terminal's character
// set, and a long name shortened in the middle.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace frontend {

inline constexpr size_t kShownNameBytes = 120;

// Each byte of a C0 control, DEL, a C1 control (U+0080 to U+009F, C2h 80h
// to C2h 9Fh) or of what is not well-formed UTF-8 as \xNN; more than
// kShownNameBytes bytes of name as its beginning and end around "...", never
// cutting a UTF-8 character.
std::string display_name(std::string_view name);

// The whole name, escaped as above: for a name the user may take from the
// terminal as it stands (a list, "wrote NAME").
std::string escaped_name(std::string_view name);

// Only the escaping, for a whole message (its line ends kept): whatever names
// it holds cannot reach the terminal as control bytes.
std::string without_control_bytes(std::string_view text);
std::string display_name(const std::filesystem::path& path);
inline std::string display_name(const std::string& name) { return display_name(std::string_view(name)); }

}  // namespace frontend
