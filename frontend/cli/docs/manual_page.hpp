// The manual pages, written from what the programs themselves say: velca's
// from its tree of commands (every command and subcommand, with every
// option and operand and its help), wipeplay's and wipemake's from their
// --help; each with EXIT STATUS, FILES, ENVIRONMENT and EXAMPLES from the
// README's tables and examples. In UTF-8, marked so for preconv.
#pragma once
#include <CLI/CLI.hpp>
#include <string>

#include "cli/docs/readme_sections.hpp"

namespace frontend {

std::string velca_manual_page(CLI::App& velca, const Readme& readme);

// `help` is the program's --help text: "Usage: …", paragraphs, and headed
// lists ("Keys in the window:", "Options…:", "Exit status:") of "  TERM  TEXT" lines.
std::string program_manual_page(const std::string& program, const std::string& help, const Readme& readme);

}  // namespace frontend
