// The programs that can run on the machine, and how DOS hands them their
// command line.
#pragma once
#include <cstdint>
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

// How many retraces a run of the program takes, where that is known before it
// starts: wipeplay waits its count after each of its 256 steps (one more in
// the 256-colour mode). 0 where it is not known (the editor waits for the user).
uint64_t expected_frames(std::string_view program, std::vector<std::string>& words, bool colour256);

// Calls the program's entry with those words as its argc and argv (argv[argc]
// null, as C promises) and gives its exit code, the 8 bits DOS keeps.
int call_program(ProgramMain entry, std::vector<std::string>& words);

}  // namespace frontend
