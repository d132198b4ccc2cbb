// bash completion for velca, wipeplay and wipemake, written from velca's
// tree of commands and the programs' usage lines: every command, option and
// operand is offered as the definitions give it, so a command added there
// completes without anyone editing the script.
//
// What a value is comes from how it is defined: an option's value named FILE
// or DIR completes files or folders, NAME a pattern, one with choices (`a|b`, or a check
// that the value is one of a set) completes the choices; an operand with
// choices completes them (pattern kinds, dump targets), one named NAME a
// pattern (the bundled patterns and the *.wpt files), COMMAND the commands
// below what is typed (velca help), anything else files. After run's
// PROGRAM the words are the program's own, completed from its usage line.
#pragma once
#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace frontend {

struct ProgramUsage {
  std::string program;  // "wipeplay"
  std::string usage;    // its usage line: "wipeplay NAME [N]"
};

std::string completion_script(CLI::App& velca, const std::vector<std::string>& bundled_patterns,
                              const std::vector<ProgramUsage>& programs);

}  // namespace frontend
