#include "media/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/failure.hpp"
#include "pc98/raster.hpp"
#include "files/display_name.hpp"
#include "media/picture_image.hpp"

namespace frontend {
namespace {

constexpr uint64_t kNsPerCentisecond = 10'000'000;
constexpr int kMinDelayCs = 2;  // browsers show shorter delays as 10 cs
constexpr int kMaxDelayCs = 65535;
constexpr int kTransparent = 0;
constexpr int kMaxFrameColours = 255;  // 256 entries less the transparent one

uint32_t colour_key(const pc98::Rgb& colour) { return uint32_t(colour.red) << 16 | colour.green << 8 | colour.blue; }

// The colour table of one frame, built as its pixels are met. A frame of more
// than 255 colours (a 256-colour picture under coloured text) takes the
// nearest of the first 255 for the rest.
class FrameColours {
 public:
  explicit FrameColours(int first_index) : next_(first_index) { slots_.fill(kEmpty); }

  uint8_t index_of(const pc98::Rgb& colour) {
    const uint32_t key = colour_key(colour);
    if (key == last_key_) return last_index_;
    size_t slot = (key * 2654435761u) % slots_.size();
    while (slots_[slot] != kEmpty && (slots_[slot] >> 8) != key) slot = (slot + 1) % slots_.size();
    uint8_t index;
    if (slots_[slot] != kEmpty) index = uint8_t(slots_[slot]);
    else if (next_ <= kMaxFrameColours) {
      index = uint8_t(next_++);
      colours_[index] = {colour.red, colour.green, colour.blue};
      slots_[slot] = uint64_t(key) << 8 | index;
    } else {
      index = nearest(colour);
    }
    last_key_ = key;
    last_index_ = index;
    return index;
  }

  ColorMapObject* make_map() const {
    int size = 2;
    while (size < next_) size *= 2;
    return GifMakeMapObject(size, colours_.data());
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  uint8_t nearest(const pc98::Rgb& colour) const {
    int best = 1;
    long best_distance = -1;
    for (int i = 1; i < next_; ++i) {
      const long dr = colours_[i].Red - colour.red, dg = colours_[i].Green - colour.green,
                 db = colours_[i].Blue - colour.blue;
      const long distance = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
    }
    return uint8_t(best);
  }

  std::array<uint64_t, 1024> slots_;  // key << 8 | index
  std::array<GifColorType, 256> colours_{};
  int next_;
  uint32_t last_key_ = ~0u;
  uint8_t last_index_ = 0;
};

}  // namespace

GifRecorder::GifRecorder(const std::filesystem::path& path, const pc98::MachineState& start,
                         const GifRecorderOptions& options)
    : path_(path),
      options_(options),
      height_(shape_height(options.shape)),
      file_(path, FailureKind::bad_input, "cannot write the recording"),
      start_ns_(start.clock.now_ns),
      next_retrace_ns_(pc98::next_vsync_start(start.clock.now_ns)) {
  render(start, pending_);
  int error = 0;
  gif_ = EGifOpen(this, &GifRecorder::write_bytes, &error);
  if (!gif_) fail(error);
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, pc98::kScreenWidth, height_, 8, 0, nullptr) == GIF_ERROR) fail(gif_->Error);
  if (options_.plays != 1) write_loop_extension();
}

GifRecorder::~GifRecorder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifRecorder::render(const pc98::MachineState& state, Image& into) const {
  render_shaped(state, options_.shape, into);
}

// The recording's clock in whole centiseconds, rounded.
int GifRecorder::centiseconds_until(uint64_t now_ns) const {
  return int((now_ns - start_ns_ + kNsPerCentisecond / 2) / kNsPerCentisecond);
}

void GifRecorder::frame(const pc98::MachineState& state, pc98::FrameReason reason) {
  const uint64_t retrace_ns = next_retrace_ns_;
  next_retrace_ns_ += pc98::kFrameNs;
  if (reason == pc98::FrameReason::unchanged) return;
  render(state, scratch_);
  if (scratch_ == pending_) return;
  // The pending picture was shown until this retrace. One that would last
  // less than the shortest delay gives way to the new one; the very first
  // always stands, and the frames after it catch up with the clock.
  const int delay = centiseconds_until(retrace_ns) - emitted_cs_;
  if (delay >= kMinDelayCs || (!held_ && frames_written_ == 0)) emit(std::move(pending_), std::max(delay, kMinDelayCs));
  pending_.swap(scratch_);
}

void GifRecorder::emit(Image&& image, int delay_cs) {
  if (held_) write(*held_);
  held_ = HeldFrame{std::move(image), delay_cs};
  emitted_cs_ += delay_cs;
}

void GifRecorder::finish(const pc98::MachineState& end) {
  // The last picture is what the monitor shows once the program has ended.
  render(end, pending_);
  const int delay = centiseconds_until(end.clock.now_ns) - emitted_cs_;
  if (delay >= kMinDelayCs || !held_) {
    emit(std::move(pending_), std::max(delay, kMinDelayCs));
  } else if (held_->delay_cs + delay >= 2 * kMinDelayCs) {
    held_->delay_cs -= kMinDelayCs - delay;  // lend the last frame its shortest delay
    emitted_cs_ -= kMinDelayCs - delay;
    emit(std::move(pending_), kMinDelayCs);
  } else {
    held_->image = std::move(pending_);  // too little time for two: the last picture takes it all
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

void GifRecorder::write(const HeldFrame& frame) {
  const Image& image = frame.image;
  const bool first = canvas_.empty();
  int left = 0, top = 0, right = pc98::kScreenWidth - 1, bottom = height_ - 1;
  if (!first) {
    // The rectangle around the changed pixels (one pixel when none changed,
    // so that the frame still carries its delay).
    left = pc98::kScreenWidth, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
      const pc98::Rgb* now = &image[size_t(y) * pc98::kScreenWidth];
      const pc98::Rgb* before = &canvas_[size_t(y) * pc98::kScreenWidth];
      if (std::equal(now, now + pc98::kScreenWidth, before)) continue;
      top = std::min(top, y), bottom = y;
      for (int x = 0; x < pc98::kScreenWidth; ++x)
        if (!(now[x] == before[x])) left = std::min(left, x), right = std::max(right, x);
    }
    if (right < 0) left = top = right = bottom = 0;
  }
  const int width = right - left + 1, height = bottom - top + 1;
  FrameColours colours(first ? 0 : kTransparent + 1);
  std::vector<GifPixelType> indices(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = size_t(top + y) * pc98::kScreenWidth + left + x;
      indices[size_t(y) * width + x] =
          !first && image[at] == canvas_[at] ? GifPixelType(kTransparent) : colours.index_of(image[at]);
    }

  const int delay_cs = std::min(frame.delay_cs + (first ? options_.hold_cs : 0), kMaxDelayCs);
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs, first ? NO_TRANSPARENT_COLOR : kTransparent};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  ColorMapObject* map = colours.make_map();
  bool ok = map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR &&
            EGifPutImageDesc(gif_, left, top, width, height, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < height; ++y) ok = EGifPutLine(gif_, &indices[size_t(y) * width], width) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok) fail(gif_->Error);
  canvas_ = image;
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
