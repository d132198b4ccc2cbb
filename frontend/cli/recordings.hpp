// Recordings in the format their name says: .gif (giflib), .webp (libwebp),
// and standard output a GIF.
#pragma once
#include <filesystem>

#include "run/run.hpp"

namespace frontend {

struct RecordingSettings {
  int plays = 1;    // how many times a viewer plays it; 0: for ever
  int hold_cs = 0;  // the first and the last picture stand this much longer
};

// A recording's name: one of the formats above, or "-" when standard output
// is no terminal; anything else is refused (usage) before any work is done.
void check_recording_name(const std::filesystem::path& path);

// The writer of the recording at `path` (checked as above), for RunOptions.
RecordingWriter recording_writer(const std::filesystem::path& path, const RecordingSettings& settings);

}  // namespace frontend
