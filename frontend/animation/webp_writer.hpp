// Recordings as animated WebP pictures (libwebp): true colour, lossless, each
// picture of the run a frame of its own at its own time in milliseconds.
#pragma once
#include <filesystem>
#include <memory>

#include "media/monitor_shape.hpp"
#include "media/recording_frames.hpp"

namespace frontend {

// WebP counts the plays in 16 bits.
inline constexpr int kMaxWebpPlays = 65535;

struct WebpOptions {
  int plays = 1;    // how many times a viewer plays it; 0: for ever
  int hold_cs = 0;  // the first and the last picture stand this much longer
};

// The writer of `path` for pictures of the shape given: the file is opened
// now and takes its name once the last picture is in. Each picture keeps its
// emulated time to the millisecond, none lasting less than 11 ms (browsers
// show shorter frames for 100 ms); every picture is kept, so each step of a
// dissolve shows. Throws Failure (bad input) when the file cannot be written
// or `plays` is more than WebP counts.
std::unique_ptr<RecordingSink> make_webp_writer(const std::filesystem::path& path, PictureShape shape,
                                                const WebpOptions& options);

}  // namespace frontend
