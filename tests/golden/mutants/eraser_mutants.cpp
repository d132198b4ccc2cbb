// The eraser replaced by one of its mutants (eraser_mutants.cmake), for the
// golden cases' mutation check. Linked into a copy of velca, this file defines
// every symbol of the eraser's own object (its copy of the eraser's code
// gives all but the entry), so the linker never takes that object from the
// eraser library; its eraser::wipeplay_main runs the mutant that
// VELCA_ERASER_MUTANT names. Only this test executable has it; velca,
// wipeplay and the page run the eraser as it is.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eraser/wipeplay.hpp"

namespace {

struct EraserMutant {
  const char* name;
  int (*main)(int argc, char* argv[]);
};

}  // namespace

#include "eraser_mutant_copies.inc"

namespace eraser {

int wipeplay_main(int argc, char* argv[]) {
  const char* chosen = std::getenv("VELCA_ERASER_MUTANT");
  for (const EraserMutant& mutant : kEraserMutants)
    if (chosen && std::strcmp(chosen, mutant.name) == 0) return mutant.main(argc, argv);
  std::fprintf(stderr, "velca_eraser_mutants: VELCA_ERASER_MUTANT names none of the mutants:");
  for (const EraserMutant& mutant : kEraserMutants) std::fprintf(stderr, " %s", mutant.name);
  std::fprintf(stderr, "\n");
  return 3;
}

}  // namespace eraser
