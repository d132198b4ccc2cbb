// The state file reading the pictures' library.
#include <png.h>
