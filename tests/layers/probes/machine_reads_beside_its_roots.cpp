// The machine reading a front-end header through an include path of its own (-I frontend/).
#include "files/failure.hpp"
