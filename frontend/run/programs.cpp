#include "run/programs.hpp"

#include <array>
#include <utility>

#include "editor/wipemake.hpp"
#include "eraser/wipeplay.hpp"

namespace frontend {
namespace {

const std::array<std::pair<std::string_view, ProgramMain>, 2> kPrograms = {{
    {"wipemake", wipemake_main},
    {"wipeplay", eraser::wipeplay_main},
}};

}  // namespace

ProgramMain find_program(std::string_view name) {
  for (const auto& [program, entry] : kPrograms)
    if (program == name) return entry;
  return nullptr;
}

std::vector<std::string> program_names() {
  std::vector<std::string> names;
  for (const auto& program : kPrograms) names.emplace_back(program.first);
  return names;
}

std::vector<std::string> dos_argument_vector(std::string_view program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{std::string(program)};
  for (const std::string& argument : arguments) {
    std::string word;
    for (const char c : argument) {
      if (c == ' ' || c == '\t') {
        if (!word.empty()) argv.push_back(std::move(word));
        word.clear();
      } else {
        word.push_back(c);
      }
    }
    if (!word.empty()) argv.push_back(std::move(word));
  }
  return argv;
}

uint64_t expected_frames(std::string_view program, std::vector<std::string>& words, bool colour256) {
  if (program != "wipeplay" || words.size() < 2) return 0;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int waits = eraser::wait_count_from_arguments(static_cast<int>(words.size()), argv.data()) + (colour256 ? 1 : 0);
  return waits > 0 ? uint64_t{256} * static_cast<uint64_t>(waits) : 0;
}

int call_program(ProgramMain entry, std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return entry(static_cast<int>(words.size()), argv.data()) & 0xFF;
}

}  // namespace frontend
