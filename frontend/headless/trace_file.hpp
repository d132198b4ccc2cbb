// The trace of a run, written through the one writer: buffered lines that
// take the file's name only once the run is over and every line is written.
#pragma once
#include <cstdio>
#include <filesystem>

#include "files/output_file.hpp"

namespace frontend {

class TraceFile {
 public:
  // Throws Failure (machine) when the file cannot be written, or when it is
  // the machine's own state (`state_path`), which a trace would destroy.
  TraceFile(const std::filesystem::path& path, const std::filesystem::path& state_path);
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
