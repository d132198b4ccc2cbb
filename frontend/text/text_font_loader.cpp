#include "text/text_font_loader.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>
#include <memory>

#include "files/failure.hpp"

namespace frontend {
namespace {

constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/X11/misc";
constexpr const char* kWideFontFile = "shnmk16.pcf.gz";    // JIS X 0208, 16 x 16
constexpr const char* kNarrowFontFile = "shnm8x16r.pcf.gz";  // JIS X 0201 roman and katakana, 8 x 16

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// A PCF in a JIS encoding has no Unicode charmap: its only charmap maps the
// raw JIS (or JIS X 0201) code to the glyph.
Face open_face(FT_Library library, const std::filesystem::path& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
    throw Failure(FailureKind::machine, path.string() + ": cannot read the font (install xfonts-shinonome)");
  Face owned(face);
  if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0 || face->num_fixed_sizes < 1 ||
      FT_Select_Size(face, 0) != 0)
    throw Failure(FailureKind::machine, path.string() + ": not a bitmap font with a character map");
  return owned;
}

// Calls `lit(y, x)` for every lit pixel of the glyph of `code`, placed in
// a cell of `width` x 16 on the font's baseline; false when the font has none.
bool read_glyph(FT_Face face, unsigned long code, int width, const std::function<void(int, int)>& lit) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int top = ascent - face->glyph->bitmap_top, left = face->glyph->bitmap_left;
  for (unsigned row = 0; row < bitmap.rows; ++row)
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
      if (x < 0 || x >= width || y < 0 || y >= pc98::kGlyphRows) continue;
      if (bitmap.buffer[row * bitmap.pitch + column / 8] & (0x80 >> (column % 8))) lit(y, x);
    }
  return true;
}

void load_wide(FT_Face face, pc98::TextFont& font) {
  for (int j1 = 0x21; j1 <= 0x7E; ++j1)
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      pc98::WideGlyph glyph{};
      if (read_glyph(face, static_cast<unsigned long>(j1 << 8 | j2), 16,
                     [&](int y, int x) { glyph[y] |= static_cast<uint16_t>(0x8000 >> x); }))
        font.set_wide(static_cast<uint8_t>(j1), static_cast<uint8_t>(j2), glyph);
    }
}

// Single-byte codes as the PC-98 shows them: JIS X 0201, with the yen sign
// at 5Ch and the overline at 7Eh, and the half-width katakana A1h-DFh.
void load_narrow(FT_Face face, pc98::TextFont& font) {
  font.set_narrow(0x00, pc98::NarrowGlyph{});
  font.set_narrow(0x20, pc98::NarrowGlyph{});
  font.set_narrow(0xA0, pc98::NarrowGlyph{});
  auto load = [&](int code) {
    pc98::NarrowGlyph glyph{};
    if (read_glyph(face, static_cast<unsigned long>(code), 8,
                   [&](int y, int x) { glyph[y] |= static_cast<uint8_t>(0x80 >> x); }))
      font.set_narrow(static_cast<uint8_t>(code), glyph);
  };
  for (int code = 0x21; code <= 0x7E; ++code) load(code);
  for (int code = 0xA1; code <= 0xDF; ++code) load(code);
}

}  // namespace

pc98::TextFont load_text_font(const std::filesystem::path& directory) {
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) throw Failure(FailureKind::machine, "cannot start FreeType");
  Library library(raw);
  pc98::TextFont font;
  load_wide(open_face(raw, directory / kWideFontFile).get(), font);
  load_narrow(open_face(raw, directory / kNarrowFontFile).get(), font);
  pc98::add_pc98_symbols(font);
  return font;
}

const pc98::TextFont& text_font() {
  static const pc98::TextFont font = load_text_font(kDefaultFontDirectory);
  return font;
}

}  // namespace frontend
