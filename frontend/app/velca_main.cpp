// velca: the machine's front panel: run programs on it, reset it, look inside.
#include "cli/velca_command.hpp"

int main(int argc, char** argv) { return frontend::velca_command(argc, argv); }
