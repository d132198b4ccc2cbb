// The text font in the browser: the native build's, from the tables that it
// writes (frontend/web/generate_tables.cpp), in place of FreeType.
#include <algorithm>

#include "text/generated_tables.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

pc98::TextFont font_from_tables() {
  pc98::TextFont font;
  for (int code = 0; code < 256; ++code) {
    std::copy(std::begin(web_tables::kNarrowGlyphs[code]), std::end(web_tables::kNarrowGlyphs[code]),
              font.narrow[code].begin());
    font.narrow_present[code] = web_tables::kNarrowPresent[code];
  }
  for (size_t index = 0; index < font.wide.size(); ++index) {
    std::copy(std::begin(web_tables::kWideGlyphs[index]), std::end(web_tables::kWideGlyphs[index]),
              font.wide[index].begin());
    font.wide_present[index] = web_tables::kWidePresent[index];
  }
  return font;
}

}  // namespace

const pc98::TextFont& text_font() {
  static const pc98::TextFont font = font_from_tables();
  return font;
}

}  // namespace frontend
