// The text screen's character generator from the Shinonome bitmap fonts
// (xfonts-shinonome): 16 x 16 JIS X 0208 and 8 x 16 JIS X 0201, read through
// FreeType, completed with the PC-98's own symbols.
#pragma once
#include <filesystem>

#include "pc98/text_font.hpp"

namespace frontend {

// The fonts from the system's X11 misc font folder, loaded once per process.
// A missing or unreadable font throws Failure (machine): the fonts are the
// machine's character generator, without which it shows no text.
const pc98::TextFont& text_font();

pc98::TextFont load_text_font(const std::filesystem::path& directory);

}  // namespace frontend
