// Output files that appear whole or not at all.
#pragma once
#include <filesystem>
#include <cstdint>
#include <functional>
#include <span>

namespace frontend {

// Calls `write` with a temporary file beside `target`, then renames it over
// the target. When `write` throws or the rename fails, the temporary file is
// removed and an existing target stays as it was; the error is rethrown (a
// failed rename as Failure, bad input).
void replace_file(const std::filesystem::path& target,
                  const std::function<void(const std::filesystem::path& temporary)>& write);

// Replaces the target with exactly these bytes, in the same way.
void replace_file_with_bytes(const std::filesystem::path& target, std::span<const uint8_t> bytes);

}  // namespace frontend
