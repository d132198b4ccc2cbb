// velca_docs README.md OUT_DIR: writes the manual pages (OUT_DIR/man/*.1)
// and the bash completion (OUT_DIR/completion/velca) at build time, from
// the programs' own definitions and the README, so that neither is edited
// by hand and both say what the programs do.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/program_help.hpp"
#include "cli/docs/completion_script.hpp"
#include "cli/docs/manual_page.hpp"
#include "cli/docs/readme_sections.hpp"
#include "cli/velca_commands.hpp"
#include "files/data_directory.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/whole_file.hpp"
#include "run/programs.hpp"

namespace {

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  frontend::write_whole_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<std::string> bundled_pattern_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(frontend::bundled_patterns()))
    if (entry.path().extension() == ".wpt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

int write_docs(const std::filesystem::path& readme_path, const std::filesystem::path& out) {
  const frontend::Readme readme = frontend::read_readme(
      frontend::read_whole_file(readme_path, {.max_bytes = 1 << 20, .kind = frontend::FailureKind::bad_input,
                                              .what = "the README"}));
  frontend::CommandOutcome outcome;
  const std::unique_ptr<CLI::App> velca = frontend::make_velca_app(outcome);
  write_text(out / "man" / "velca.1", frontend::velca_manual_page(*velca, readme));
  std::vector<frontend::ProgramUsage> usages;
  for (const std::string& program : frontend::program_names()) {
    const std::string help = frontend::program_help(program);
    write_text(out / "man" / (program + ".1"), frontend::program_manual_page(program, help, readme));
    const std::string usage = help.substr(0, help.find('\n'));
    usages.push_back({program, usage.substr(usage.find(": ") + 2)});
  }
  write_text(out / "completion" / "velca", frontend::completion_script(*velca, bundled_pattern_names(), usages));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velca_docs README.md OUT_DIR\n", stderr);
    return 2;
  }
  try {
    return write_docs(argv[1], argv[2]);
  } catch (...) {
    return frontend::report_failure(frontend::current_failure());
  }
}
