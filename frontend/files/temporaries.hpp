// Every temporary file and folder of the run, known in one place so that an
// interruption can remove them all. Creating, renaming and removing them goes
// through here, each as one step that the interruption cannot split.
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

// A new file ".STEM.XXXXXX" (the X a random letter or digit each) in the
// folder of descriptor `folder`, created exclusively and never through a
// link, its name remembered with a descriptor of the folder of its own.
// Returns the file's descriptor and sets `name`, or -1 with errno.
int create_temporary_file(int folder, const std::string& stem, std::string& name);

// mkdtemp on `pattern` (ending in XXXXXX, filled in), the result remembered;
// false with errno as the system left it.
bool create_temporary_folder(std::string& pattern);

// Renames a temporary file over `target` in the same folder and forgets it;
// false with errno when the rename fails (the temporary is still remembered then).
bool commit_temporary(int folder, const std::string& name, const std::string& target);

// mkdirat, under the same lock: once the run is ending no folder is made
// either (one would stand where a temporary folder was just removed).
// 0, or -1 with errno.
int make_folder(int folder, const std::string& name);

// Removes a temporary file, or a folder with everything in it, and forgets it.
void remove_temporary_file(int folder, const std::string& name);
void remove_temporary_folder(const std::filesystem::path& folder);

// Removes every temporary still remembered and keeps the others from making,
// renaming or removing any more: the process is about to end.
void remove_every_temporary_for_good();

// In a new process forked from this one: the temporaries remembered are the
// parent's, not its own to remove.
void forget_every_temporary();

}  // namespace frontend
