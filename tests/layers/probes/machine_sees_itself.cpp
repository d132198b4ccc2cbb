// What the machine may read: its own headers and the standard library.
#include <vector>
#include <sys/stat.h>
#include "pc98/platform.hpp"
