// GIF through giflib, record by record from the bytes in memory: only the
// first picture is decoded (of an animation, the first frame), onto the
// logical screen that the header gives (widened to the frame where a frame
// stands outside it, as browsers do), its transparent and uncovered pixels
// black. The screen's size is checked before it is allocated, and the
// records before the first picture are counted, so that a file of nothing
// but extensions is refused instead of read to its end.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

constexpr int kMostRecordsFirst = 1000;  // extensions before the first picture; a real GIF has a handful

struct Reading {
  std::string_view bytes;
  size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* into, int count) {
  Reading& reading = *static_cast<Reading*>(gif->UserData);
  const size_t taken = std::min(size_t(std::max(count, 0)), reading.bytes.size() - reading.at);
  std::memcpy(into, reading.bytes.data() + reading.at, taken);
  reading.at += taken;
  return int(taken);
}

struct GifClose {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifClose>;

// An open file and where it reads from (the reading must outlive the file).
struct OpenGif {
  Reading reading;
  Gif gif;
};

[[noreturn]] void fail(const PictureFile& file, int error) {
  if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON)
    throw Failure(FailureKind::bad_input, file.name + ": the GIF picture is cut short");
  damaged(file, "GIF", GifErrorString(error) ? GifErrorString(error) : "unknown error");
}

void open(const PictureFile& file, OpenGif& open) {
  open.reading.bytes = file.view();
  int error = 0;
  open.gif.reset(DGifOpen(&open.reading, read_bytes, &error));
  if (!open.gif) fail(file, error);
}

// The extensions before the first picture, skipped, but for the graphic
// control's transparent colour; then the first picture's descriptor.
int to_first_picture(const PictureFile& file, GifFileType* gif) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (int records = 0;; ++records) {
    if (records > kMostRecordsFirst)
      damaged(file, "GIF", "more than " + std::to_string(kMostRecordsFirst) + " records before its first picture");
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) fail(file, gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) fail(file, gif->Error);
      return transparent;
    }
    if (type == TERMINATE_RECORD_TYPE) damaged(file, "GIF", "it holds no picture");
    if (type != EXTENSION_RECORD_TYPE) damaged(file, "GIF", "an unknown record");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) fail(file, gif->Error);
    GraphicsControlBlock control{};
    if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
      transparent = control.TransparentColor;
    while (block)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) fail(file, gif->Error);
  }
}

PictureSize canvas_of(const GifFileType* gif) {
  const GifImageDesc& frame = gif->Image;
  return {std::max(gif->SWidth, frame.Left + frame.Width), std::max(gif->SHeight, frame.Top + frame.Height)};
}

}  // namespace

PictureSize gif_size(const PictureFile& file) {
  OpenGif opened;
  open(file, opened);
  check_picture_size(file.name, opened.gif->SWidth, opened.gif->SHeight);
  to_first_picture(file, opened.gif.get());
  return canvas_of(opened.gif.get());
}

RgbImage decode_gif(const PictureFile& file) {
  OpenGif opened;
  open(file, opened);
  GifFileType* gif = opened.gif.get();
  check_picture_size(file.name, gif->SWidth, gif->SHeight);
  const int transparent = to_first_picture(file, gif);
  const GifImageDesc& frame = gif->Image;
  const PictureSize canvas = canvas_of(gif);
  check_picture_size(file.name, canvas.width, canvas.height);
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours) damaged(file, "GIF", "it has no colour table");

  RgbImage picture{canvas.width, canvas.height, PixelBytes(size_t(canvas.width) * canvas.height * 3)};
  std::vector<GifPixelType> line(size_t(std::max(frame.Width, 1)));
  // An interlaced picture comes in four passes: every 8th line from 0, every
  // 8th from 4, every 4th from 2, every 2nd from 1.
  const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (frame.Interlace ? 4 : 1); ++pass)
    for (int y = frame.Interlace ? starts[pass] : 0; y < frame.Height; y += frame.Interlace ? steps[pass] : 1) {
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) fail(file, gif->Error);
      uint8_t* row = &picture.rgb[(size_t(frame.Top + y) * canvas.width + frame.Left) * 3];
      for (int x = 0; x < frame.Width; ++x) {
        const int index = line[x];
        if (index == transparent || index >= colours->ColorCount) continue;  // black
        const GifColorType& colour = colours->Colors[index];
        row[3 * x] = colour.Red, row[3 * x + 1] = colour.Green, row[3 * x + 2] = colour.Blue;
      }
    }
  return picture;
}

}  // namespace frontend
