#include "media/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "pc98/raster.hpp"

namespace frontend {
namespace {

constexpr uint64_t kNsPerCentisecond = 10'000'000;
constexpr int kMinDelayCs = 2;  // browsers show shorter delays as 10 cs
constexpr int kMaxDelayCs = 65535;

int table_bits(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours) ++bits;
  return bits;
}

// A colour table of a power of two entries, as GIF stores it.
ColorMapObject* make_map(const std::vector<pc98::Rgb>& colours) {
  std::array<GifColorType, 256> entries{};
  for (size_t i = 0; i < colours.size(); ++i) entries[i] = {colours[i].red, colours[i].green, colours[i].blue};
  return GifMakeMapObject(1 << table_bits(colours.size()), entries.data());
}

}  // namespace

void GifRecorder::Lines::add(const Lines& other) {
  if (other.first >= other.end) return;
  if (first >= end) *this = other;
  else first = std::min(first, other.first), end = std::max(end, other.end);
}

GifRecorder::GifRecorder(const std::filesystem::path& path, const pc98::MachineState& start,
                         const GifRecorderOptions& options)
    : path_(path),
      options_(options),
      height_(shape_height(options.shape)),
      file_(path, FailureKind::bad_input, "cannot write the recording"),
      start_ns_(start.clock.now_ns),
      next_retrace_ns_(pc98::next_vsync_start(start.clock.now_ns)) {
  render(start, pending_);
  pending_changed_ = {0, height_};
  int error = 0;
  gif_ = EGifOpen(this, &GifRecorder::write_bytes, &error);
  if (!gif_) fail(error);
  EGifSetGifVersion(gif_, true);
}

GifRecorder::~GifRecorder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifRecorder::render(const pc98::MachineState& state, Image& into) const {
  render_shaped(state, options_.shape, into);
}

// The lines of the picture that show the screen lines given: in the
// monitor's shape, picture line j mixes screen lines 5j/6 and (5j + 4)/6.
GifRecorder::Lines GifRecorder::picture_lines(const pc98::ChangedLines& changed) const {
  if (options_.shape == PictureShape::screen) return {changed.first, changed.end};
  return {changed.first * 6 / 5, std::min((changed.end * 6 - 1) / 5 + 1, height_)};
}

bool GifRecorder::same_lines(const Image& a, const Image& b, const Lines& lines) const {
  const size_t from = size_t(lines.first) * pc98::kScreenWidth, to = size_t(lines.end) * pc98::kScreenWidth;
  return std::memcmp(a.data() + from, b.data() + from, (to - from) * sizeof(pc98::Rgb)) == 0;
}

// The recording's clock in whole centiseconds, rounded.
int GifRecorder::centiseconds_until(uint64_t now_ns) const {
  return int((now_ns - start_ns_ + kNsPerCentisecond / 2) / kNsPerCentisecond);
}

void GifRecorder::frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) {
  const uint64_t retrace_ns = next_retrace_ns_;
  next_retrace_ns_ += pc98::kFrameNs;
  if (changed.empty()) return;
  const Lines lines = picture_lines(changed);
  if (scratch_.empty()) scratch_.swap(spare_);
  render(state, scratch_);
  if (same_lines(scratch_, pending_, lines)) return;
  // The pending picture was shown until this retrace. One that would last
  // less than the shortest delay gives way to the new one; the very first
  // always stands, and the frames after it catch up with the clock.
  const int delay = centiseconds_until(retrace_ns) - emitted_cs_;
  if (delay >= kMinDelayCs || (!held_ && frames_written_ == 0)) {
    emit(std::move(pending_), pending_changed_, std::max(delay, kMinDelayCs));
    pending_changed_ = {};
  }
  pending_.swap(scratch_);
  pending_changed_.add(lines);
}

void GifRecorder::emit(Image&& image, const Lines& changed, int delay_cs) {
  HeldFrame next{std::move(image), changed, delay_cs, std::nullopt};
  if (held_) {
    if (!screen_written_) {
      // The second frame is coded before the first is written, so that its
      // colours can be the file's global table.
      next.code.emplace();
      code(next, &held_->image, *next.code);
      write_screen(&*next.code);
    }
    write(*held_);
    spare_ = std::move(held_->image);
  }
  held_ = std::move(next);
  emitted_cs_ += delay_cs;
}

void GifRecorder::finish(const pc98::MachineState& end) {
  // The last picture is what the monitor shows once the program has ended,
  // which no retrace has reported: it is compared everywhere.
  render(end, pending_);
  pending_changed_.add({0, height_});
  const int delay = centiseconds_until(end.clock.now_ns) - emitted_cs_;
  if (delay >= kMinDelayCs || !held_) {
    emit(std::move(pending_), pending_changed_, std::max(delay, kMinDelayCs));
  } else if (held_->delay_cs + delay >= 2 * kMinDelayCs) {
    held_->delay_cs -= kMinDelayCs - delay;  // lend the last frame its shortest delay
    emitted_cs_ -= kMinDelayCs - delay;
    emit(std::move(pending_), pending_changed_, kMinDelayCs);
  } else {
    held_->image = std::move(pending_);  // too little time for two: the last picture takes it all
    held_->changed.add(pending_changed_);
    held_->code.reset();
    held_->delay_cs = std::max(held_->delay_cs + delay, kMinDelayCs);
  }
  held_->delay_cs += options_.hold_cs;
  write(*held_);
  held_.reset();
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) fail(error);
  file_.commit();
}

void GifRecorder::code(const HeldFrame& frame, const Image* shown, FrameCode& into) const {
  const PictureView picture{frame.image, pc98::kScreenWidth};
  if (!shown) code_whole_picture(picture, into);
  else code_change(picture, {*shown, pc98::kScreenWidth}, frame.changed.first, frame.changed.end, into);
}

// The screen descriptor, with the second frame's colours as the global
// colour table: a recording usually goes on changing to the same colours
// (an eraser to colour 0), and each frame that needs no others then carries
// no table of its own.
void GifRecorder::write_screen(const FrameCode* second) {
  if (second && second->transparent >= 0) global_colours_ = second->colours;
  ColorMapObject* map = global_colours_.empty() ? nullptr : make_map(global_colours_);
  const bool ok = (global_colours_.empty() || map) &&
                  EGifPutScreenDesc(gif_, pc98::kScreenWidth, height_, 8, 0, map) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok) fail(gif_->Error);
  screen_written_ = true;
  if (options_.plays != 1) write_loop_extension();
}

// Whether the global table serves a change frame: it holds every colour of
// the frame's own table, which would take as many bits. Its indices are
// then those of the global table.
bool GifRecorder::use_global_colours(FrameCode& coded) const {
  if (global_colours_.empty() || coded.transparent != 0 ||
      table_bits(coded.colours.size()) != table_bits(global_colours_.size()))
    return false;
  std::array<uint8_t, 256> to_global{};
  bool same_order = true;
  for (size_t i = 1; i < coded.colours.size(); ++i) {
    const auto found = std::find(global_colours_.begin() + 1, global_colours_.end(), coded.colours[i]);
    if (found == global_colours_.end()) return false;
    to_global[i] = uint8_t(found - global_colours_.begin());
    same_order = same_order && to_global[i] == i;
  }
  if (!same_order)
    for (uint8_t& index : coded.indices) index = to_global[index];
  return true;
}

void GifRecorder::write(HeldFrame& frame) {
  const bool first = canvas_.empty();
  if (!screen_written_) write_screen(nullptr);
  if (!frame.code) code(frame, first ? nullptr : &canvas_, code_);
  FrameCode& coded = frame.code ? *frame.code : code_;
  const bool global = !first && use_global_colours(coded);

  const int delay_cs = std::min(frame.delay_cs + (first ? options_.hold_cs : 0), kMaxDelayCs);
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs,
                               coded.transparent < 0 ? NO_TRANSPARENT_COLOR : coded.transparent};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  ColorMapObject* map = global ? nullptr : make_map(coded.colours);
  if (global && gif_->Image.ColorMap) {
    // giflib forgets the last frame's own table, without freeing it, when a frame has none.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  bool ok = (global || map) && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR &&
            EGifPutImageDesc(gif_, coded.left, coded.top, coded.width, coded.height, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < coded.height; ++y)
    ok = EGifPutLine(gif_, &coded.indices[size_t(y) * coded.width], coded.width) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok) fail(gif_->Error);
  if (first) {
    canvas_ = frame.image;
  } else {
    for (int y = coded.top; y < coded.top + coded.height; ++y) {
      const size_t at = size_t(y) * pc98::kScreenWidth + coded.left;
      std::copy_n(frame.image.begin() + at, coded.width, canvas_.begin() + at);
    }
  }
  ++frames_written_;
}

// The NETSCAPE2.0 block: how often the animation repeats after its first
// play, 0 for ever. Without it a GIF plays once.
void GifRecorder::write_loop_extension() {
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const int repeats = options_.plays == 0 ? 0 : options_.plays - 1;
  const GifByteType loop[] = {1, GifByteType(repeats & 0xFF), GifByteType(repeats >> 8)};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    fail(gif_->Error);
}

int GifRecorder::write_bytes(GifFileType* gif, const uint8_t* bytes, int size) {
  auto* recorder = static_cast<GifRecorder*>(gif->UserData);
  try {
    recorder->file_.write({bytes, static_cast<size_t>(size)});
    return size;
  } catch (const Failure& failure) {
    recorder->write_failure_ = failure.what();
    return 0;
  }
}

void GifRecorder::fail(int error) {
  if (!write_failure_.empty()) throw Failure(FailureKind::bad_input, write_failure_);
  throw Failure(FailureKind::bad_input, display_name(path_) + ": cannot write the recording: " + GifErrorString(error));
}

}  // namespace frontend
