// A program of the machine as a command of its own (`wipeplay`, `wipemake`):
// it runs on the user's default machine with exactly the arguments given.
#pragma once

namespace frontend {

int run_program_command(const char* program, int argc, char** argv);

}  // namespace frontend
