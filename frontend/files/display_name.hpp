// A file name as a message shows it: control bytes escaped so that a name
// cannot move the cursor, ring the bell or switch the terminal's character
// set, and a long name shortened in the middle.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace frontend {

inline constexpr size_t kShownNameBytes = 120;

// Bytes below 20h and 7Fh as \xNN; more than kShownNameBytes
// bytes of name as its beginning and end around "...", never cutting a UTF-8
// character.
std::string display_name(std::string_view name);

// Only the escaping, for a whole message (its line ends kept): whatever names
// it holds cannot reach the terminal as control bytes.
std::string without_control_bytes(std::string_view text);
std::string display_name(const std::filesystem::path& path);
inline std::string display_name(const std::string& name) { return display_name(std::string_view(name)); }

}  // namespace frontend
