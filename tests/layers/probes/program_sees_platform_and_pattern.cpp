// What the eraser may include: the platform layer and the pattern library it links.
#include "pattern/pattern.hpp"
#include "pc98/platform.hpp"
