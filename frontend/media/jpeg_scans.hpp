// How many scans a JPEG file holds and whether it ends, found by walking its
// markers without decoding: a progressive JPEG may repeat its scans without
// end, each a pass over the whole picture, so a few kilobytes can ask for
// minutes of work; and a decoder fills a file cut short with grey.
#pragma once
#include <string_view>

namespace frontend {

struct JpegLayout {
  int scans = 0;         // start-of-scan markers
  bool complete = false;  // the end-of-image marker was reached: the file is not cut short
};

JpegLayout jpeg_layout(std::string_view bytes);

}  // namespace frontend
