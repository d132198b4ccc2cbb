// What the manual pages take from the README, so that the README stays the
// one place where these facts are written: its tables (exit statuses, files,
// environment variables), each found by the heading of its first column,
// and the command lines of its examples. Read line by line by hand: only
// pipe tables and ```sh blocks are wanted, which a Markdown library
// (cmark-gfm) would parse into a whole tree for two patterns of lines.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace frontend {

struct TableRow {
  std::string term, meaning;  // the first two cells, as Markdown
};

struct Readme {
  // Each table's rows, keyed by its first column's heading ("status", "file", …).
  std::vector<std::pair<std::string, std::vector<TableRow>>> tables;
  std::vector<std::string> example_lines;  // every line of the shell examples, in the README's order
};

Readme read_readme(const std::string& markdown);

// The rows of the table whose first column is headed `heading`; throws
// std::runtime_error when the README has none, so that a page is never
// written without its section.
const std::vector<TableRow>& readme_table(const Readme& readme, const std::string& heading);

// The example lines that run `command` (first word, or after a pipe), with their comments.
std::vector<std::string> examples_of(const Readme& readme, const std::string& command);

}  // namespace frontend
