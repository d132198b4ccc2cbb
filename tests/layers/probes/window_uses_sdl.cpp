// The window's own library.
#include <SDL.h>
