#include "media/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <string>

#include "files/display_name.hpp"
#include "files/failure.hpp"

namespace frontend {
namespace {

constexpr uint64_t kNsPerCentisecond = 10'000'000;
constexpr int kMinDelayCs = 2;  // browsers show shorter delays as 10 cs
constexpr int kMaxDelayCs = 65535;
constexpr size_t kWriteBytes = 64 * 1024;  // gathered before a write to the file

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

// The recording's clock in whole centiseconds, rounded.
int centiseconds(uint64_t ns) { return int((ns + kNsPerCentisecond / 2) / kNsPerCentisecond); }

}  // namespace

GifWriter::GifWriter(const std::filesystem::path& path, const GifRecorderOptions& options)
    : path_(path),
      options_(options),
      height_(shape_height(options.shape)),
      file_(path, FailureKind::bad_input, "cannot write the recording") {
  int error = 0;
  gif_ = EGifOpen(this, &GifWriter::write_bytes, &error);
  if (!gif_) fail(error);
  EGifSetGifVersion(gif_, true);
}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::picture(Image& pixels, const PictureLines& changed, uint64_t, uint64_t until_ns) {
  changed_.add(changed);
  // A picture that would last less than the shortest delay gives way to the
  // next one; the very first always stands, and the frames after it catch
  // up with the clock.
  const int delay = centiseconds(until_ns) - emitted_cs_;
  if (delay >= kMinDelayCs || (!held_ && frames_written_ == 0)) {
    emit(pixels, changed_, std::max(delay, kMinDelayCs));
    changed_ = {};
  }
}

void GifWriter::emit(Image& pixels, const PictureLines& changed, int delay_cs) {
  HeldFrame next{{}, changed, delay_cs, std::nullopt};
  next.image.swap(pixels);
  if (held_) {
    if (!screen_written_) {
      // The second frame is coded before the first is written, so that its
      // colours can be the file's global table.
      next.code.emplace();
      code(next, &held_->image, *next.code);
      write_screen(&*next.code);
    }
    write(*held_);
    pixels.swap(held_->image);  // its buffer goes back for another picture
  }
  held_ = std::move(next);
  emitted_cs_ += delay_cs;
}

void GifWriter::last_picture(Image& pixels, const PictureLines& changed, uint64_t, uint64_t until_ns) {
  changed_.add(changed);
  const int delay = centiseconds(until_ns) - emitted_cs_;
  if (delay >= kMinDelayCs || !held_) {
    emit(pixels, changed_, std::max(delay, kMinDelayCs));
  } else if (held_->delay_cs + delay >= 2 * kMinDelayCs) {
    held_->delay_cs -= kMinDelayCs - delay;  // lend the last frame its shortest delay
    emitted_cs_ -= kMinDelayCs - delay;
    emit(pixels, changed_, kMinDelayCs);
  } else {
    held_->image.swap(pixels);  // too little time for two: the last picture takes it all
    held_->changed.add(changed_);
    held_->code.reset();
    held_->delay_cs = std::max(held_->delay_cs + delay, kMinDelayCs);
  }
  changed_ = {};
  held_->delay_cs += options_.hold_cs;
  write(*held_);
  held_.reset();
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) fail(error);
  flush();
  file_.commit();
}

void GifWriter::code(const HeldFrame& frame, const Image* shown, FrameCode& into) const {
  const PictureView picture{frame.image, pc98::kScreenWidth};
  if (!shown) code_whole_picture(picture, into);
  else code_change(picture, {*shown, pc98::kScreenWidth}, frame.changed.first, frame.changed.end, into);
}

// The screen descriptor, with the second frame's colours as the global
// colour table: a recording usually goes on changing to the same colours
// (an eraser to colour 0), and each frame that needs no others then carries
// no table of its own.
void GifWriter::write_screen(const FrameCode* second) {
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
bool GifWriter::use_global_colours(FrameCode& coded) const {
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

void GifWriter::write(HeldFrame& frame) {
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
  GifFreeMapObject(map);
  // The image data compressed here, as giflib would (media/gif_lzw.hpp); giflib writes its code size.
  blocks_.clear();
  lzw_.compress(coded.indices, std::max(2, table_bits(global ? global_colours_.size() : coded.colours.size())), blocks_);
  for (size_t at = 0; ok && at < blocks_.size(); at += blocks_[at] + 1u)
    ok = (at == 0 ? EGifPutCode(gif_, 0, &blocks_[at]) : EGifPutCodeNext(gif_, &blocks_[at])) != GIF_ERROR;
  if (!ok || EGifPutCodeNext(gif_, nullptr) == GIF_ERROR) fail(gif_->Error);
  if (buffered_.size() >= kWriteBytes) flush();
  // The frame's picture differed from the canvas only within the rectangle
  // coded, so it is the canvas now: the buffers change places.
  canvas_.swap(frame.image);
  ++frames_written_;
}

// The NETSCAPE2.0 block: how often the animation repeats after its first
// play, 0 for ever. Without it a GIF plays once.
void GifWriter::write_loop_extension() {
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const int repeats = options_.plays == 0 ? 0 : options_.plays - 1;
  const GifByteType loop[] = {1, GifByteType(repeats & 0xFF), GifByteType(repeats >> 8)};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    fail(gif_->Error);
}

// giflib's many small writes are gathered, and reach the file a few tens of
// KiB at a time.
int GifWriter::write_bytes(GifFileType* gif, const uint8_t* bytes, int size) {
  auto* writer = static_cast<GifWriter*>(gif->UserData);
  try {
    writer->buffered_.insert(writer->buffered_.end(), bytes, bytes + size);
    return size;
  } catch (...) {
    return 0;
  }
}

void GifWriter::flush() {
  file_.write(buffered_);
  buffered_.clear();
}

void GifWriter::fail(int error) {
  throw Failure(FailureKind::bad_input, display_name(path_) + ": cannot write the recording: " + GifErrorString(error));
}

}  // namespace frontend
