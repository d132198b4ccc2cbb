// wipeplay: the eraser on the user's machine.
#include "program_command.hpp"

int main(int argc, char** argv) { return host::run_program_command("wipeplay", argc, argv); }
