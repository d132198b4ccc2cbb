// The trace of a run, written through the one writer: buffered lines that
// take the file's name only once the run is over and every line is written.
#pragma once
#include <cstdio>
#include <filesystem>

#include "files/output_file.hpp"

namespace frontend {

class TraceFile {
 public:
  // Throws Failure (machine) when the file cannot be written. That it is not
  // the machine's state or another output of the run, the run has checked
  // with the others (check_outputs in run/run.cpp).
  explicit TraceFile(const std::filesystem::path& path);
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  std::FILE* stream() const { return stream_; }
  // Throws Failure (machine) when any line could not be written.
  void finish();

 private:
  OutputFile file_;
  std::FILE* stream_ = nullptr;
};

}  // namespace frontend
