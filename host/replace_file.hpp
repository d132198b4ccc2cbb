// Output files that appear whole or not at all.
#pragma once
#include <filesystem>
#include <functional>

namespace host {

// Calls `write` with a temporary file beside `target`, then renames it over
// the target. When `write` throws or the rename fails, the temporary file is
// removed and an existing target stays as it was; the error is rethrown (a
// failed rename as PictureError).
void replace_file(const std::filesystem::path& target,
                  const std::function<void(const std::filesystem::path& temporary)>& write);

}  // namespace host
