#include "media/gif_frame_coding.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace frontend {
namespace {

constexpr int kTransparent = 0;
constexpr int kMaxColours = 256;

uint32_t colour_key(const pc98::Rgb& colour) { return uint32_t(colour.red) << 16 | colour.green << 8 | colour.blue; }

// The colour table of one frame, built as its pixels are met. A frame of more
// colours than the table holds (a 256-colour picture under coloured text)
// takes the nearest of those already in it for the rest.
class FrameColours {
 public:
  FrameColours(std::vector<pc98::Rgb>& colours, int first_index) : colours_(colours) {
    colours_.assign(size_t(first_index), pc98::Rgb{});
    slots_.fill(kEmpty);
  }

  uint8_t index_of(const pc98::Rgb& colour) {
    const uint32_t key = colour_key(colour);
    if (key == last_key_) return last_index_;
    size_t slot = (key * 2654435761u) % slots_.size();
    while (slots_[slot] != kEmpty && (slots_[slot] >> 8) != key) slot = (slot + 1) % slots_.size();
    uint8_t index;
    if (slots_[slot] != kEmpty) {
      index = uint8_t(slots_[slot]);
    } else if (colours_.size() < kMaxColours) {
      index = uint8_t(colours_.size());
      colours_.push_back(colour);
      slots_[slot] = uint64_t(key) << 8 | index;
    } else {
      index = nearest(colour);
      exact_ = false;
    }
    last_key_ = key;
    last_index_ = index;
    return index;
  }

  // Whether every colour met has its own entry.
  bool exact() const { return exact_; }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  uint8_t nearest(const pc98::Rgb& colour) const {
    int best = 1;
    long best_distance = -1;
    for (size_t i = 1; i < colours_.size(); ++i) {
      const long dr = colours_[i].red - colour.red, dg = colours_[i].green - colour.green,
                 db = colours_[i].blue - colour.blue;
      const long distance = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || distance < best_distance) best = int(i), best_distance = distance;
    }
    return uint8_t(best);
  }

  std::vector<pc98::Rgb>& colours_;
  std::array<uint64_t, 1024> slots_;  // key << 8 | index
  uint32_t last_key_ = ~0u;
  uint8_t last_index_ = 0;
  bool exact_ = true;
};

bool same_line(const pc98::Rgb* a, const pc98::Rgb* b, int width) {
  return std::memcmp(a, b, sizeof(pc98::Rgb) * size_t(width)) == 0;
}

// Without the branches of a member-by-member comparison.
bool same(const pc98::Rgb& a, const pc98::Rgb& b) {
  return ((a.red ^ b.red) | (a.green ^ b.green) | (a.blue ^ b.blue)) == 0;
}

// How the pixels of one line of the rectangle are coded. A pixel that
// changed always takes its colour; one that did not may stay transparent
// or repeat its own colour, whichever gives giflib's LZW longer runs:
enum class LineCoding : uint8_t {
  changes,      // the changed pixels, the rest transparent: most lines of most frames
  colour,       // a line of one colour that changed: the colour throughout
  colour_runs,  // in a frame of one new colour that most of the rectangle already shows: that
                // colour wherever the line shows it, transparent elsewhere
  transparent,  // in such a frame, a line without a change that shows other colours too
};

struct LineFacts {
  int changed = 0;               // pixels that differ from the picture shown
  bool one_colour = false;       // a changed line all of one colour
  bool other_colours = false;    // unchanged pixels of another colour than the new one
};

}  // namespace

void code_whole_picture(PictureView picture, FrameCode& code) {
  code.left = code.top = 0;
  code.width = picture.width;
  code.height = picture.height();
  code.transparent = -1;
  FrameColours colours(code.colours, 0);
  code.indices.resize(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) code.indices[i] = colours.index_of(picture.pixels[i]);
}

void code_change(PictureView picture, PictureView shown, int first_line, int end_line, FrameCode& code) {
  const int width = picture.width;
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = first_line; y < end_line; ++y) {
    const pc98::Rgb *now = picture.line(y), *before = shown.line(y);
    if (same_line(now, before, width)) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (now[x] == before[x]) ++x;
    left = std::min(left, x);
    x = width - 1;
    while (now[x] == before[x]) --x;
    right = std::max(right, x);
  }
  code.transparent = kTransparent;
  FrameColours colours(code.colours, kTransparent + 1);
  if (top < 0) {
    code.left = code.top = 0;
    code.width = code.height = 1;
    code.indices.assign(1, uint8_t(kTransparent));
    return;
  }
  code.left = left, code.top = top;
  code.width = right - left + 1, code.height = bottom - top + 1;

  // What each line holds: only the lines that changed are looked at pixel by pixel.
  std::vector<LineFacts> lines(size_t(code.height));
  long changed = 0;
  bool one_new_colour = true;
  std::optional<pc98::Rgb> new_colour;
  for (int row = 0; row < code.height; ++row) {
    const pc98::Rgb *now = picture.line(top + row) + left, *before = shown.line(top + row) + left;
    if (same_line(now, before, code.width)) continue;
    LineFacts& facts = lines[size_t(row)];
    facts.one_colour = true;
    for (int x = 0; x < code.width; ++x) {
      if (!same(now[x], now[0])) facts.one_colour = false;
      if (same(now[x], before[x])) continue;
      ++facts.changed;
      if (!new_colour) new_colour = now[x];
      else if (!same(now[x], *new_colour)) one_new_colour = false;
      colours.index_of(now[x]);
    }
    changed += facts.changed;
  }
  // Unchanged pixels repeat their colour only where it has an entry of its
  // own; a frame of one new colour that fewer other pixels stand against
  // than it changes codes that colour wherever it shows.
  const bool runs_allowed = colours.exact();
  bool mostly_new_colour = runs_allowed && one_new_colour;
  long others = 0;
  for (int row = 0; mostly_new_colour && row < code.height; ++row) {
    const pc98::Rgb *now = picture.line(top + row) + left, *before = shown.line(top + row) + left;
    LineFacts& facts = lines[size_t(row)];
    for (int x = 0; x < code.width; ++x)
      if (!same(now[x], *new_colour) && same(now[x], before[x])) ++others, facts.other_colours = true;
    mostly_new_colour = others < changed;
  }

  code.indices.resize(size_t(code.width) * code.height);
  for (int row = 0; row < code.height; ++row) {
    const LineFacts& facts = lines[size_t(row)];
    LineCoding coding = LineCoding::changes;
    if (mostly_new_colour) coding = facts.changed == 0 && facts.other_colours ? LineCoding::transparent : LineCoding::colour_runs;
    else if (runs_allowed && facts.one_colour) coding = LineCoding::colour;
    if (facts.changed == 0 && coding == LineCoding::changes) coding = LineCoding::transparent;
    const pc98::Rgb *now = picture.line(top + row) + left, *before = shown.line(top + row) + left;
    uint8_t* out = &code.indices[size_t(row) * code.width];
    switch (coding) {
      case LineCoding::changes:
        for (int x = 0; x < code.width; ++x) out[x] = same(now[x], before[x]) ? uint8_t(kTransparent) : colours.index_of(now[x]);
        break;
      case LineCoding::colour:
        std::fill(out, out + code.width, colours.index_of(now[0]));
        break;
      case LineCoding::colour_runs: {
        const uint8_t index = colours.index_of(*new_colour);
        for (int x = 0; x < code.width; ++x) out[x] = same(now[x], *new_colour) ? index : uint8_t(kTransparent);
        break;
      }
      case LineCoding::transparent:
        std::fill(out, out + code.width, uint8_t(kTransparent));
        break;
    }
  }
}

}  // namespace frontend
