// velca: the machine's front panel: run programs on it, reset it, look inside.
#include "cli/velca_command.hpp"
#include "files/interruptions.hpp"
#include "files/standard_output.hpp"

int main(int argc, char** argv) {
  frontend::hold_closed_standard_descriptors();
  frontend::handle_interruptions();
  return frontend::finish_standard_output(frontend::velca_command(argc, argv));
}
