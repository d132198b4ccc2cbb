// Recordings in the format their name says: .gif (giflib), .webp (libwebp),
// .webm (VP9) and .mp4 (H.264) through the video module; standard output
// takes a GIF.
#pragma once
#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>

#include "animation/video_writer.hpp"
#include "run/run.hpp"

namespace frontend {

struct RecordingSettings {
  int plays = 1;    // how many times a viewer plays it (a GIF or WebP); 0: for ever
  bool plays_given = false;  // --loop or --once was given: a video, played once, refuses any other number
  int hold_cs = 0;  // the first and the last picture stand this much longer
  std::optional<VideoRate> rate;  // a video's frame rate; none: 60 a second
};

// --rate 60|machine, for the commands that write recordings.
void add_rate_option(CLI::App& command, std::optional<VideoRate>& rate);

// A recording's name: one of the formats above, or "-" when standard output
// is no terminal; anything else is refused (usage) before any work is done.
void check_recording_name(const std::filesystem::path& path);

// Whether the recording at `path` (checked as above) is a video (.webm, .mp4).
bool is_video_recording(const std::filesystem::path& path);

// The writer of the recording at `path` (checked as above), for RunOptions.
// A rate given for a GIF or WebP, which keep the run's own times, and a number
// of plays other than one given for a video, which players loop themselves,
// are refused (usage).
RecordingWriter recording_writer(const std::filesystem::path& path, const RecordingSettings& settings);

}  // namespace frontend
