// A preview: a pattern played by wipeplay over a picture on a machine of its
// own, in virtual time, recorded as a GIF made to be watched. The one recipe
// that `velca pattern preview` (each preview of a batch too) and the page
// follow, with its defaults.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "media/monitor_shape.hpp"
#include "media/picture_reduce.hpp"
#include "media/recording_frames.hpp"
#include "pattern/pattern.hpp"

namespace frontend {

// How a recording made to be watched plays unless told otherwise: for ever,
// its first and its last picture standing a second longer.
inline constexpr int kWatchedPlays = 0;
inline constexpr int kWatchedHoldCs = 100;

struct PreviewOptions {
  int wait = 1;  // wipeplay's wait digit: retraces after each step
  PictureMode mode = PictureMode::colour16;
  PictureShape shape = PictureShape::screen;
  std::FILE* progress = nullptr;  // where a progress line goes (a terminal), or none
  std::function<void(uint64_t now_ns)> on_retrace = nullptr;  // told the emulated clock at each retrace, or none
};

// What a preview dissolves: the picture file fitted for the monitor (as
// velca picture fits it) and reduced with dithering, or the demo picture.
IndexedPicture preview_picture(const std::optional<std::filesystem::path>& picture, PictureMode mode);

// Plays `pattern` over `picture` on a freshly booted machine that has no
// disk but the pattern, recorded by the writer that `recording` makes (for
// a GIF made to be watched: kWatchedPlays, kWatchedHoldCs). Returns
// wipeplay's exit status; a recording that cannot be written throws Failure
// of the machine kind, as a run's file does.
int record_preview(const ErasePattern& pattern, const IndexedPicture& picture, const PreviewOptions& options,
                   const RecordingWriter& recording);

}  // namespace frontend
