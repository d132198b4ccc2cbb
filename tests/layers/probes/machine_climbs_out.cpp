// The machine reaching the front end along a path that climbs out of its folder.
#include "../../../frontend/files/failure.hpp"
