// The eraser reaching the screen library along a path that climbs out of its folder.
#include "../../../programs/screen/text.hpp"
