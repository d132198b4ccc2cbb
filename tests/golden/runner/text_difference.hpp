// Differences between expected and actual bytes told so that a person can
// read them: where they part, and the line there on both sides with line
// ends, escape sequences and control bytes spelled out and Shift JIS shown
// as the characters it encodes.
#pragma once
#include <string>

namespace golden {

// Empty when the two are equal.
std::string text_difference(const std::string& what, const std::string& expected, const std::string& actual);

}  // namespace golden
