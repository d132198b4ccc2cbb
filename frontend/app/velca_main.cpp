// velca: the machine's front panel: run programs on it, reset it, look inside.
#include "app/interruptions.hpp"
#include "cli/velca_command.hpp"

int main(int argc, char** argv) {
  frontend::handle_interruptions();
  return frontend::velca_command(argc, argv);
}
