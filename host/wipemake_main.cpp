// wipemake: the pattern editor on the user's machine.
#include "program_command.hpp"

int main(int argc, char** argv) { return host::run_program_command("wipemake", argc, argv); }
