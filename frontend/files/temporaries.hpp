// Every temporary file and folder of the run, known in one place so that an
// interruption can remove them all. Creating, renaming and removing them goes
// through here, each as one step that the interruption cannot split.
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

// mkstemp / mkdtemp on `pattern` (ending in XXXXXX, filled in), the result
// remembered. -1 (or false) with errno as the system left it.
int create_temporary_file(std::string& pattern);
bool create_temporary_folder(std::string& pattern);

// Renames a temporary file over its target and forgets it; false with errno
// when the rename fails (the temporary is still remembered then).
bool commit_temporary(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Removes a temporary file or folder (with everything in it) and forgets it.
void remove_temporary(const std::filesystem::path& temporary);

// Removes every temporary still remembered and keeps the others from making,
// renaming or removing any more: the process is about to end.
void remove_every_temporary_for_good();

}  // namespace frontend
