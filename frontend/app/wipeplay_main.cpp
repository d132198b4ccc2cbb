// wipeplay: the eraser on the user's machine.
#include "app/program_command.hpp"
#include "files/interruptions.hpp"
#include "files/standard_output.hpp"

int main(int argc, char** argv) {
  frontend::hold_closed_standard_descriptors();
  frontend::handle_interruptions();
  return frontend::finish_standard_output(frontend::run_program_command("wipeplay", argc, argv));
}
