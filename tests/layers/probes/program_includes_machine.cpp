// A DOS program reaching past the platform layer into the machine.
#include "pc98/machine.hpp"
