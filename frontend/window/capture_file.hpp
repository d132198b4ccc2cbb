// Where a screenshot or recording taken with a key goes: a numbered file
// (wipeplay-001.png, wipeplay-002.png, …) in the current folder, or in the
// pictures folder when the current one cannot be written.
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

// The first free `<stem>-NNN<extension>` in `folder`.
std::filesystem::path next_numbered_file(const std::filesystem::path& folder, const std::string& stem,
                                         const std::string& extension);

// The current folder when it can be written; else $XDG_PICTURES_DIR, else ~/Pictures.
std::filesystem::path capture_folder();

}  // namespace frontend
