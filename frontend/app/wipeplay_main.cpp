// wipeplay: the eraser on the user's machine.
#include "app/program_command.hpp"

int main(int argc, char** argv) { return frontend::run_program_command("wipeplay", argc, argv); }
