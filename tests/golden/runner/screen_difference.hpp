// Two screenshots compared pixel by pixel (not by their PNG bytes, which an
// encoder may write differently for the same picture).
#pragma once
#include <filesystem>
#include <string>

namespace golden {

// Empty when both pictures hold the same pixels. Otherwise says how many
// differ and where, and writes diff_picture: the actual screen dimmed, with
// every differing pixel in full red.
std::string screen_difference(const std::filesystem::path& expected, const std::filesystem::path& actual,
                              const std::filesystem::path& diff_picture);

// Whether the two pictures hold the same pixels; throws when one cannot be read.
bool same_pixels(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace golden
