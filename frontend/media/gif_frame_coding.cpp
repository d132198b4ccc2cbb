#include "media/gif_frame_coding.hpp"

#include <algorithm>
#include <array>
#include <bit>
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

// Calls `each` with every x where the lines differ, in order. The lines are
// compared eight bytes at a time, so that what agrees (most of a line that
// changed) costs a word compare for every 2 2/3 pixels.
template <typename Each>
void for_each_change(const pc98::Rgb* now, const pc98::Rgb* before, int width, Each&& each) {
  static_assert(sizeof(pc98::Rgb) == 3 && std::endian::native == std::endian::little);
  const auto* a = reinterpret_cast<const uint8_t*>(now);
  const auto* b = reinterpret_cast<const uint8_t*>(before);
  const size_t bytes = size_t(width) * 3;
  size_t at = 0;
  while (at + 8 <= bytes) {
    uint64_t word_a, word_b;
    std::memcpy(&word_a, a + at, 8);
    std::memcpy(&word_b, b + at, 8);
    if (const uint64_t differ = word_a ^ word_b) {
      const int x = int((at + size_t(std::countr_zero(differ)) / 8) / 3);
      each(x);
      at = size_t(x + 1) * 3;
    } else {
      at += 8;
    }
  }
  for (int x = int(at / 3); x < width; ++x)
    if (!same(now[x], before[x])) each(x);
}

// Whether the line is all one colour; looks no further than its first other.
bool one_colour(const pc98::Rgb* line, int width) {
  int x = 1;
  while (x < width && same(line[x], line[0])) ++x;
  return x == width;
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
  size_t first_change = 0;       // where they stand in the survey's list of changes
  bool one_colour = false;       // a changed line all of one colour
  bool other_colours = false;    // unchanged pixels of another colour than the new one
};

// The lines of a frame's rectangle, and what they hold together.
struct Survey {
  std::vector<LineFacts> lines;
  // Every changed pixel, line after line: where it stands in its line, and its index.
  std::vector<uint16_t> change_at;
  std::vector<uint8_t> change_index;
  std::optional<pc98::Rgb> new_colour;  // the colour of every change, when they share one
  bool mostly_new_colour = false;       // fewer unchanged pixels of other colours than changes
};

// The smallest rectangle around the differences on the lines [first, end),
// in code's left, top, width and height; false where there are none.
// `differs` is told, from `first` on, which lines differ at all.
bool find_rectangle(PictureView picture, PictureView shown, int first, int end, FrameCode& code,
                    std::vector<bool>& differs) {
  const int width = picture.width;
  int left = width, right = -1, top = -1, bottom = -1;
  differs.assign(size_t(end - first), false);
  for (int y = first; y < end; ++y) {
    const pc98::Rgb *now = picture.line(y), *before = shown.line(y);
    if (same_line(now, before, width)) continue;
    differs[size_t(y - first)] = true;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (same(now[x], before[x])) ++x;
    left = std::min(left, x);
    x = width - 1;
    while (same(now[x], before[x])) --x;
    right = std::max(right, x);
  }
  if (top < 0) return false;
  code.left = left, code.top = top;
  code.width = right - left + 1, code.height = bottom - top + 1;
  return true;
}

// Looks pixel by pixel only at the lines that changed (`differs`, from the
// rectangle's top), and at the others only while the changes could still
// outnumber the other colours. Every changed colour enters the table.
Survey survey(PictureView picture, PictureView shown, const FrameCode& code, const std::vector<bool>& differs,
              FrameColours& colours) {
  Survey result;
  result.lines.resize(size_t(code.height));
  long changed = 0;
  bool one_new_colour = true;
  for (int row = 0; row < code.height; ++row) {
    const pc98::Rgb *now = picture.line(code.top + row) + code.left, *before = shown.line(code.top + row) + code.left;
    if (!differs[size_t(row)]) continue;
    LineFacts& facts = result.lines[size_t(row)];
    facts.one_colour = one_colour(now, code.width);
    facts.first_change = result.change_at.size();
    for_each_change(now, before, code.width, [&](int x) {
      ++facts.changed;
      if (!result.new_colour) result.new_colour = now[x];
      else if (!same(now[x], *result.new_colour)) one_new_colour = false;
      result.change_at.push_back(uint16_t(x));
      result.change_index.push_back(colours.index_of(now[x]));
    });
    changed += facts.changed;
  }
  result.mostly_new_colour = colours.exact() && one_new_colour;
  // Every change is to the new colour here, so a pixel of another colour is
  // one that did not change: they are found as the differences from a line
  // of the new colour.
  long others = 0;
  std::vector<pc98::Rgb> new_colour_line;
  if (result.mostly_new_colour) new_colour_line.assign(size_t(code.width), *result.new_colour);
  for (int row = 0; result.mostly_new_colour && row < code.height; ++row) {
    LineFacts& facts = result.lines[size_t(row)];
    for_each_change(picture.line(code.top + row) + code.left, new_colour_line.data(), code.width, [&](int) {
      ++others;
      facts.other_colours = true;
    });
    result.mostly_new_colour = others < changed;
  }
  return result;
}

// Unchanged pixels repeat their colour only where it has an entry of its own.
LineCoding coding_of(const LineFacts& facts, const Survey& survey, bool exact_colours) {
  if (survey.mostly_new_colour)
    return facts.changed == 0 && facts.other_colours ? LineCoding::transparent : LineCoding::colour_runs;
  if (facts.changed == 0) return LineCoding::transparent;
  return exact_colours && facts.one_colour ? LineCoding::colour : LineCoding::changes;
}

void code_line(LineCoding coding, const pc98::Rgb* now, const LineFacts& facts, const Survey& survey, int width,
               FrameColours& colours, uint8_t* out) {
  switch (coding) {
    case LineCoding::changes:
      std::fill(out, out + width, uint8_t(kTransparent));
      for (size_t change = facts.first_change; change < facts.first_change + size_t(facts.changed); ++change)
        out[survey.change_at[change]] = survey.change_index[change];
      break;
    case LineCoding::colour:
      std::fill(out, out + width, colours.index_of(now[0]));
      break;
    case LineCoding::colour_runs: {
      const uint8_t index = colours.index_of(*survey.new_colour);
      for (int x = 0; x < width; ++x) out[x] = same(now[x], *survey.new_colour) ? index : uint8_t(kTransparent);
      break;
    }
    case LineCoding::transparent:
      std::fill(out, out + width, uint8_t(kTransparent));
      break;
  }
}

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
  code.transparent = kTransparent;
  FrameColours colours(code.colours, kTransparent + 1);
  std::vector<bool> differs;
  if (!find_rectangle(picture, shown, first_line, end_line, code, differs)) {
    code.left = code.top = 0;
    code.width = code.height = 1;
    code.indices.assign(1, uint8_t(kTransparent));
    return;
  }
  differs.erase(differs.begin(), differs.begin() + (code.top - first_line));
  const Survey lines = survey(picture, shown, code, differs, colours);
  code.indices.resize(size_t(code.width) * code.height);
  for (int row = 0; row < code.height; ++row) {
    const int y = code.top + row;
    const LineFacts& facts = lines.lines[size_t(row)];
    code_line(coding_of(facts, lines, colours.exact()), picture.line(y) + code.left, facts, lines, code.width, colours,
              &code.indices[size_t(row) * code.width]);
  }
}

}  // namespace frontend
