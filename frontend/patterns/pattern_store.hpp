// Pattern files for velca's own pattern commands: a host path whose last
// component is named by the pattern-file name rule, read only when whole,
// saved through a temporary file.
#pragma once
#include <filesystem>
#include <string>

#include "files/data_directory.hpp"  // bundled_patterns()
#include "pattern/pattern.hpp"

namespace frontend {

// The file that a pattern name stands for. The folders are the host's and
// stay as given; the last component is a DOS name, taken as the programs take
// it (in Shift JIS, a character without a form there as its stand-in): cut
// at its first ".", shortened to 75 bytes without splitting a character,
// ".wpt" appended. So `./sp` is `./sp.wpt` and `v1.2/ring` is
// `v1.2/ring.wpt`, the files that `wipeplay sp` and `wipeplay ring` open in
// those folders.
std::string pattern_path(const std::string& name);

// The same for a name that a pattern is to be made under: the programs' name
// rule (check_pattern_name) must find that both programs reach its file, else
// this throws Failure (bad input) with the rule's message ("a b: not a pattern
// name the programs can reach: ..."). Every command that names a new pattern
// goes through it, the page's included.
std::string reachable_pattern_path(const std::string& name);

// The file a pattern command reads for a name: the name rule's file where it
// exists; otherwise, for a bare kind such as "spiral", the bundled pattern. A
// name with a character that has no Shift JIS form names no file the programs
// open: it throws Failure (bad input) as reachable_pattern_path does.
std::filesystem::path find_pattern_file(const std::string& name);


// The pattern (found as find_pattern_file says) of a file that holds exactly 256 bytes; anything else (missing,
// unreadable, shorter or longer) throws Failure (bad input) saying what was found.
ErasePattern load_whole_pattern(const std::string& name);

// The same for a file found otherwise (a folder's listing), by its own path.
ErasePattern load_pattern_file(const std::filesystem::path& path);

// Saves the pattern under its name (reachable_pattern_path) and returns the
// path written; an existing file is replaced only once the new one is
// completely written. Throws Failure when it cannot be.
std::string save_pattern(const std::string& name, const ErasePattern& pattern);

}  // namespace frontend
