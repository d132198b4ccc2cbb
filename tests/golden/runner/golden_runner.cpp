// velca_golden VELCA CASE SCRATCH: runs one golden case (see golden_case.hpp)
// in SCRATCH and compares what it produced with what the case expects,
// printing each difference readably; exits 1 when anything differs (or, in a
// case with expected/fails, when nothing does). With VELCA_REBASELINE=1 in the
// environment it writes what the run produced into the case's expected/
// folder instead, printing what that changes; with VELCA_REBASELINE=new it
// does so only for a case that has no expected outputs yet, and compares the others.
//
// velca_golden --same-screens PICTURE...: names each two of the pictures
// that hold the same pixels, and exits 1 when any do.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "golden_case.hpp"
#include "kit/files.hpp"
#include "screen_difference.hpp"
#include "text_difference.hpp"

namespace {

namespace fs = std::filesystem;
using golden::text_difference;
using testing_support::read_file;
using testing_support::write_file;

// Trace heads are this long unless the expected one says otherwise.
constexpr long kTraceHeadLines = 40;

std::string head(const std::string& text, long lines) {
  size_t at = 0;
  for (long i = 0; i < lines && at < text.size(); ++i) {
    const size_t end = text.find('\n', at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return text.substr(0, at);
}

long line_count(const std::string& text) {
  long lines = 0;
  for (const char byte : text) lines += byte == '\n';
  return lines;
}

std::map<std::string, std::string> expected_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = read_file(entry.path());
  return files;
}

// Every difference between the expected/ folder and the outcome; empty when none.
std::string differences(const fs::path& expected, const golden::Outcome& outcome, const fs::path& scratch) {
  std::string report;
  report += text_difference("status", read_file(expected / "status"), std::to_string(outcome.status) + "\n");
  report += text_difference("stdout", read_file(expected / "stdout"), outcome.standard_output);
  if (fs::exists(expected / "stderr"))
    report += text_difference("stderr", read_file(expected / "stderr"), outcome.standard_error);
  if (fs::exists(expected / "trace-head")) {
    const std::string want = read_file(expected / "trace-head");
    report += text_difference("trace-head", want, head(outcome.trace, want.empty() ? kTraceHeadLines : line_count(want)));
  }
  for (const auto& [what, dump] : outcome.dumps)
    report += text_difference("dump-" + what, read_file(expected / ("dump-" + what)), dump);
  const std::map<std::string, std::string> want = expected_files(expected / "files");
  for (const auto& [path, bytes] : want) {
    const auto got = outcome.written.find(path);
    if (got == outcome.written.end()) report += "files/" + path + ": expected to be written, but was not\n";
    else report += text_difference("files/" + path, bytes, got->second);
  }
  for (const auto& [path, bytes] : outcome.written)
    if (!want.count(path)) report += "files/" + path + ": written (" + std::to_string(bytes.size()) + " bytes), but not expected\n";
  for (const std::string& path : outcome.removed) report += "files/" + path + ": removed\n";
  for (const auto& [name, screen] : outcome.screens)
    report += golden::screen_difference(expected / name, screen,
                                        scratch / (fs::path(name).stem().string() + "-diff.png"));
  return report;
}

void rebaseline(const fs::path& expected, const golden::Outcome& outcome, const fs::path& scratch) {
  write_file(expected / "status", std::to_string(outcome.status) + "\n");
  write_file(expected / "stdout", outcome.standard_output);
  if (fs::exists(expected / "stderr")) write_file(expected / "stderr", outcome.standard_error);
  if (fs::exists(expected / "trace-head")) {
    const std::string want = read_file(expected / "trace-head");
    write_file(expected / "trace-head", head(outcome.trace, want.empty() ? kTraceHeadLines : line_count(want)));
  }
  for (const auto& [what, dump] : outcome.dumps) write_file(expected / ("dump-" + what), dump);
  fs::remove_all(expected / "files");
  for (const auto& [path, bytes] : outcome.written) {
    fs::create_directories((expected / "files" / path).parent_path());
    write_file(expected / "files" / path, bytes);
  }
  // A screen is compared by its pixels, so one that shows the same keeps its bytes.
  for (const auto& [name, screen] : outcome.screens)
    if (!golden::screen_difference(expected / name, screen, scratch / "rebaselined-diff.png").empty())
      fs::copy_file(screen, expected / name, fs::copy_options::overwrite_existing);
}

int same_screens(int count, char** pictures) {
  int same = 0;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (golden::same_pixels(pictures[i], pictures[j])) {
        std::printf("%s and %s show the same\n", pictures[i], pictures[j]);
        ++same;
      }
  return same == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--same-screens") {
    try {
      return same_screens(argc - 2, argv + 2);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "velca_golden: %s\n", error.what());
      return 2;
    }
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: velca_golden VELCA CASE SCRATCH, or velca_golden --same-screens PICTURE...\n");
    return 2;
  }
  // Headless whatever desktop the tests run on.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const fs::path velca = argv[1], folder = argv[2], scratch = argv[3];
  try {
    const golden::GoldenCase golden_case = golden::read_golden_case(folder);
    const golden::Outcome outcome = golden::run_golden_case(golden_case, velca, scratch);
    const std::string report = differences(folder / "expected", outcome, scratch);
    const char* switch_value = std::getenv("VELCA_REBASELINE");
    const std::string rebaseline_switch = switch_value ? switch_value : "";
    if (rebaseline_switch == "1" || (rebaseline_switch == "new" && golden_case.fresh)) {
      rebaseline(folder / "expected", outcome, scratch);
      std::printf("%s: %s", folder.filename().c_str(), report.empty() ? "unchanged\n" : ("re-baselined\n" + report).c_str());
      return 0;
    }
    if (golden_case.fresh) {
      std::printf("%s: no expected outputs yet (VELCA_REBASELINE=new to write them)\n", folder.filename().c_str());
      return 1;
    }
    if (golden_case.known_failure) {
      if (report.empty()) {
        std::printf("%s: the run now matches expected/, which says it is known to fail (%s); remove expected/fails\n",
                    folder.filename().c_str(), golden_case.known_failure->c_str());
        return 1;
      }
      std::printf("%s: differs, as known (%s)\n%s", folder.filename().c_str(), golden_case.known_failure->c_str(),
                  report.c_str());
      return 0;
    }
    if (report.empty()) return 0;
    std::printf("%s: the run differs from expected/ (VELCA_REBASELINE=1 to accept it)\n%s", folder.filename().c_str(),
                report.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velca_golden: %s: %s\n", folder.c_str(), error.what());
    return 1;
  }
}
