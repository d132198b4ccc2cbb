// What `wipeplay --help` and `wipemake --help` say on the Linux command line,
// before anything reaches the DOS program.
#pragma once
#include <string>

namespace frontend {

// The help text of an installed program, or empty for one without.
std::string program_help(const std::string& program);

}  // namespace frontend
