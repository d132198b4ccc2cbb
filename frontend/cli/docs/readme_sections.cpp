#include "cli/docs/readme_sections.hpp"

#include <sstream>
#include <stdexcept>

namespace frontend {
namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A table line's cells; `\|` is a bar inside a cell.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(trimmed(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

bool is_table_line(const std::string& line) { return line.size() > 1 && line[0] == '|'; }
bool is_rule_line(const std::string& line) { return line.find_first_not_of("|-: ") == std::string::npos; }

}  // namespace

Readme read_readme(const std::string& markdown) {
  Readme readme;
  std::istringstream lines(markdown);
  std::string line;
  bool in_example = false;
  std::vector<TableRow>* table = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      in_example = !in_example && line == "```sh";
      continue;
    }
    if (in_example) {
      readme.example_lines.push_back(line);
      continue;
    }
    if (!is_table_line(line)) {
      table = nullptr;
      continue;
    }
    const std::vector<std::string> cells = cells_of(line);
    if (cells.size() < 2 || is_rule_line(line)) continue;
    if (!table) {
      readme.tables.emplace_back(cells[0], std::vector<TableRow>{});
      table = &readme.tables.back().second;
      continue;
    }
    table->push_back({cells[0], cells[1]});
  }
  return readme;
}

const std::vector<TableRow>& readme_table(const Readme& readme, const std::string& heading) {
  for (const auto& [first, rows] : readme.tables)
    if (first == heading) return rows;
  throw std::runtime_error("README.md has no table whose first column is headed '" + heading + "'");
}

std::vector<std::string> examples_of(const Readme& readme, const std::string& command) {
  std::vector<std::string> found;
  for (const std::string& line : readme.example_lines)
    if (line.rfind(command + " ", 0) == 0 || line == command || line.find("| " + command + " ") != std::string::npos)
      found.push_back(line);
  return found;
}

}  // namespace frontend
