// The command line reading a picture format itself.
#include <spng.h>
