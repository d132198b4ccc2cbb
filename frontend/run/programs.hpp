// The programs that can run on the machine, and how DOS hands them their
// command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

using ProgramMain = int (*)(int argc, char* argv[]);

// The program's entry, or null for a name that is not installed.
ProgramMain find_program(std::string_view name);
std::vector<std::string> program_names();

// The argument vector a DOS program sees: its name, then the arguments split
// again at blanks and tabs, as the DOS command tail is.
std::vector<std::string> dos_argument_vector(std::string_view program, const std::vector<std::string>& arguments);

// Calls the program's entry with those words as its argc and argv (argv[argc]
// null, as C promises) and gives its exit code, the 8 bits DOS keeps.
int call_program(ProgramMain entry, std::vector<std::string>& words);

}  // namespace frontend
