// The window as the rest of the front end links it: no SDL.
#include <SDL2/SDL.h>
