// Pattern files for velca's own pattern commands: named by the pattern-file
// name rule, read only when whole, saved through a temporary file.
#pragma once
#include <string>

#include "pattern/pattern.hpp"

namespace frontend {

// The file that a pattern name stands for: cut at its first ".", ".wpt" appended.
std::string pattern_path(const std::string& name);

// The pattern of a file that holds exactly 256 bytes; anything else (missing,
// unreadable, shorter or longer) throws Failure (bad input) saying what was found.
ErasePattern load_whole_pattern(const std::string& name);

// Saves the pattern under its name; an existing file is replaced only once the
// new one is completely written. Throws Failure (bad input) when it cannot be.
void save_pattern(const std::string& name, const ErasePattern& pattern);

}  // namespace frontend
