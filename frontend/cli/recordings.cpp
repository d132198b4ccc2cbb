#include "cli/recordings.hpp"

#include <cctype>
#include <string>

#include "animation/video_loader.hpp"
#include "animation/webp_writer.hpp"
#include "cli/commands.hpp"
#include "files/failure.hpp"
#include "media/gif_recorder.hpp"

namespace frontend {
namespace {

enum class Format { gif, webp, webm, mp4 };

Format format_of(const std::filesystem::path& path) {
  if (path == "-") return Format::gif;
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".gif") return Format::gif;
  if (extension == ".webp") return Format::webp;
  if (extension == ".webm") return Format::webm;
  if (extension == ".mp4") return Format::mp4;
  throw Failure(FailureKind::usage, path.string() + ": a recording is written as .gif, .webp, .webm or .mp4, as its "
                                                    "name says; name the file so (or - for a GIF on standard output)");
}

}  // namespace

void add_rate_option(CLI::App& command, std::optional<VideoRate>& rate) {
  command
      .add_option_function<std::string>(
          "--rate",
          [&rate](const std::string& value) { rate = value == "machine" ? VideoRate::machine : VideoRate::sixty; },
          "A video's frame rate: 60 a second (default, which every editor takes and which shows every retrace's "
          "picture), or machine: a frame at each of the machine's retraces, 56.42 a second, at its exact time")
      ->option_text("60|machine")
      ->check(CLI::IsMember({"60", "machine"}));
}

void check_recording_name(const std::filesystem::path& path) {
  if (path == "-") check_output_name(path, ".gif", "GIF");
  format_of(path);
}

bool is_video_recording(const std::filesystem::path& path) {
  const Format format = format_of(path);
  return format == Format::webm || format == Format::mp4;
}

RecordingWriter recording_writer(const std::filesystem::path& path, const RecordingSettings& settings) {
  const Format format = format_of(path);
  if (settings.rate && (format == Format::gif || format == Format::webp))
    throw Failure(FailureKind::usage, "--rate is for videos (.webm, .mp4); a GIF or WebP keeps the run's own times");
  if (settings.plays_given && settings.plays != 1 && (format == Format::webm || format == Format::mp4))
    throw Failure(FailureKind::usage, "--loop is for a GIF or WebP; a video plays once, and players loop it themselves");
  switch (format) {
    case Format::gif:
      return [=](PictureShape shape) -> std::unique_ptr<RecordingSink> {
        return std::make_unique<GifWriter>(
            path, GifRecorderOptions{.plays = settings.plays, .hold_cs = settings.hold_cs, .shape = shape});
      };
    case Format::webp:
      return [=](PictureShape shape) {
        return make_webp_writer(path, shape, WebpOptions{.plays = settings.plays, .hold_cs = settings.hold_cs});
      };
    case Format::webm:
    case Format::mp4:
      return [=](PictureShape shape) {
        return open_video_writer(path, format == Format::webm ? VideoContainer::webm : VideoContainer::mp4, shape,
                                 VideoOptions{.rate = settings.rate.value_or(VideoRate::sixty), .hold_cs = settings.hold_cs});
      };
  }
  return {};
}

}  // namespace frontend
