#include "cli/recordings.hpp"

#include <cctype>
#include <string>

#include "animation/webp_writer.hpp"
#include "cli/commands.hpp"
#include "files/failure.hpp"
#include "media/gif_recorder.hpp"

namespace frontend {
namespace {

enum class Format { gif, webp };

Format format_of(const std::filesystem::path& path) {
  if (path == "-") return Format::gif;
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".gif") return Format::gif;
  if (extension == ".webp") return Format::webp;
  throw Failure(FailureKind::usage, path.string() + ": a recording is written as .gif or .webp, as its name says; "
                                                    "name the file so (or - for a GIF on standard output)");
}

}  // namespace

void check_recording_name(const std::filesystem::path& path) {
  if (path == "-") check_output_name(path, ".gif", "GIF");
  format_of(path);
}

RecordingWriter recording_writer(const std::filesystem::path& path, const RecordingSettings& settings) {
  switch (format_of(path)) {
    case Format::gif:
      return [=](PictureShape shape) -> std::unique_ptr<RecordingSink> {
        return std::make_unique<GifWriter>(
            path, GifRecorderOptions{.plays = settings.plays, .hold_cs = settings.hold_cs, .shape = shape});
      };
    case Format::webp:
      return [=](PictureShape shape) {
        return make_webp_writer(path, shape, WebpOptions{.plays = settings.plays, .hold_cs = settings.hold_cs});
      };
  }
  return {};
}

}  // namespace frontend
