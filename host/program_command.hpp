// A program of the machine as a command of its own (`wipeplay`, `wipemake`):
// it runs on the user's default machine with exactly the arguments given.
#pragma once

namespace host {

int run_program_command(const char* program, int argc, char** argv);

}  // namespace host
