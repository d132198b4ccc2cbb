#include "patterns/pattern_sheet.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "patterns/pattern_list.hpp"
#include "patterns/pattern_store.hpp"
#include "text/glyph_text.hpp"
#include "text/host_text.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

constexpr int kCellPixels = 8;
constexpr int kPictureSide = PATTERN_SIDE * kCellPixels;  // both pictures of a card are this square
constexpr int kColumns = 4;
constexpr int kGap = 8;                                   // around the pictures and between the cards
constexpr int kLabelHeight = pc98::kGlyphRows + 4;
constexpr int kCardWidth = 2 * kPictureSide + 3 * kGap;
constexpr int kCardHeight = kLabelHeight + kPictureSide + 2 * kGap;
// The piece of the screen shown, its corner on the tile lattice so that the
// tiles stand as on the screen.
constexpr int kPieceLeft = 256, kPieceTop = 144;
constexpr uint8_t kGround[3] = {24, 28, 40};
constexpr uint8_t kCard[3] = {48, 56, 80};
constexpr uint8_t kInk[3] = {240, 240, 240};

std::vector<std::filesystem::path> pattern_files_in(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files = pattern_files(folder, error);
  if (error) throw Failure(FailureKind::bad_input, display_name(folder.string()) + ": cannot be read: " + error.message());
  return files;
}

std::string without_extension(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".wpt") == 0 ? name.substr(0, name.size() - 4) : name;
}

void make_room(const std::vector<SheetEntry>& entries) {
  if (entries.size() == kMaxSheetEntries)
    throw Failure(FailureKind::bad_input, "a sheet holds at most " + std::to_string(kMaxSheetEntries) +
                                              " patterns; name fewer, or make several sheets");
}

void add_files_of(std::vector<SheetEntry>& entries, const std::filesystem::path& folder) {
  const std::vector<std::filesystem::path> files = pattern_files_in(folder);
  if (files.empty())
    throw Failure(FailureKind::bad_input, display_name(folder.string()) + ": no pattern files (*.wpt) in this folder");
  for (const std::filesystem::path& file : files) {
    make_room(entries);
    entries.push_back({file.stem().string(), load_pattern_file(file)});
  }
}

class Canvas {
 public:
  Canvas(int width, int height) : image_{width, height, PixelBytes(size_t(width) * height * 3)} {}
  void fill(int left, int top, int width, int height, const uint8_t* colour) {
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) std::memcpy(at(x, y), colour, 3);
  }
  void paste(const RgbImage& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y)
      std::memcpy(at(left, top + y), &picture.rgb[size_t(y) * picture.width * 3], size_t(picture.width) * 3);
  }
  // The label in the user's text, cut to `width` pixels at a character's end.
  void label(const std::string& text, int left, int top, int width) {
    // A character with no Shift JIS form shows as its stand-in, "?".
    const std::string shift_jis = host_text_to_shift_jis(text).bytes;
    size_t kept = 0;
    for (int used = 0; kept < shift_jis.size();) {
      const size_t bytes = pc98::is_shift_jis_lead(uint8_t(shift_jis[kept])) && kept + 1 < shift_jis.size() ? 2 : 1;
      if ((used += int(bytes) * 8) > width) break;
      kept += bytes;
    }
    draw_glyph_text(text_font(), std::string_view(shift_jis).substr(0, kept), 1,
                    [&](int x, int y) { std::memcpy(at(left + x, top + y), kInk, 3); });
  }
  RgbImage take() { return std::move(image_); }

 private:
  uint8_t* at(int x, int y) { return &image_.rgb[(size_t(y) * image_.width + x) * 3]; }
  RgbImage image_;
};

}  // namespace

std::vector<SheetEntry> sheet_entries(const std::vector<std::string>& names) {
  std::vector<SheetEntry> entries;
  if (names.empty()) add_files_of(entries, bundled_patterns());
  for (const std::string& name : names) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
      add_files_of(entries, name);
      continue;
    }
    make_room(entries);
    entries.push_back({without_extension(name), load_whole_pattern(name)});
  }
  return entries;
}

RgbImage order_picture(const ErasePattern& pattern) {
  RgbImage picture{kPictureSide, kPictureSide, PixelBytes(size_t(kPictureSide) * kPictureSide * 3)};
  for (int y = 0; y < kPictureSide; ++y)
    for (int x = 0; x < kPictureSide; ++x) {
      const uint8_t step = pattern.cell[y / kCellPixels * PATTERN_SIDE + x / kCellPixels];
      std::fill_n(&picture.rgb[(size_t(y) * kPictureSide + x) * 3], 3, step);
    }
  return picture;
}

RgbImage mid_dissolve_picture(const ErasePattern& pattern, const RgbImage& screen_picture) {
  RgbImage picture{kPictureSide, kPictureSide, PixelBytes(size_t(kPictureSide) * kPictureSide * 3)};
  for (int y = 0; y < kPictureSide; ++y)
    for (int x = 0; x < kPictureSide; ++x) {
      const int screen_x = kPieceLeft + x, screen_y = kPieceTop + y;
      if (pattern.cell[screen_y % PATTERN_SIDE * PATTERN_SIDE + screen_x % PATTERN_SIDE] < 128) continue;
      std::memcpy(&picture.rgb[(size_t(y) * kPictureSide + x) * 3],
                  &screen_picture.rgb[(size_t(screen_y) * screen_picture.width + screen_x) * 3], 3);
    }
  return picture;
}

RgbImage contact_sheet(const std::vector<SheetEntry>& entries, const RgbImage& screen_picture) {
  const int count = int(entries.size());
  const int columns = std::clamp(count, 1, kColumns), rows = std::max(1, (count + kColumns - 1) / kColumns);
  Canvas sheet(kGap + columns * (kCardWidth + kGap), kGap + rows * (kCardHeight + kGap));
  sheet.fill(0, 0, kGap + columns * (kCardWidth + kGap), kGap + rows * (kCardHeight + kGap), kGround);
  for (int i = 0; i < count; ++i) {
    const int left = kGap + i % kColumns * (kCardWidth + kGap), top = kGap + i / kColumns * (kCardHeight + kGap);
    sheet.fill(left, top, kCardWidth, kCardHeight, kCard);
    sheet.label(entries[size_t(i)].label, left + kGap, top + kGap, kCardWidth - 2 * kGap);
    const int pictures_top = top + kGap + kLabelHeight;
    sheet.paste(order_picture(entries[size_t(i)].pattern), left + kGap, pictures_top);
    sheet.paste(mid_dissolve_picture(entries[size_t(i)].pattern, screen_picture), left + 2 * kGap + kPictureSide,
                pictures_top);
  }
  return sheet.take();
}

}  // namespace frontend
